#!/usr/bin/python3
"""bardolex-lsp through the protocol: a client that speaks it to the built
server over pipes, on the bundled vocabularies and on lint's fixtures, and
holds its answers to the built bardolex-lint and bardolex.

Usage: protocol_test.py --server BIN --lint BIN --bardolex BIN
                        --fixtures BIN --source DIR [unittest arguments]
"""

import argparse
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

ARGS = None
TIMEOUT = 20  # seconds for any one answer: a server that hangs fails the test

KEYWORDS = ["&EXCLAMATIONS", "&ENDEXCLAMATIONS", "&NOUNS", "&ENDNOUNS", "&VERBS", "&ENDVERBS",
            "&QUALITIES", "&ENDQUALITIES"]
MARKERS = ["(he)", "(she)", "(it)", "(they)", "(i)", "(we)"]
PLACEHOLDERS = ["*sub", "*obj", "*psub", "*ref", "*pobj"]


def frame(body):
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


class Client:
    """One server process, its messages read on a thread of their own."""

    def __init__(self, encodings=("utf-16",), hierarchical=True, initialize=True):
        self.process = subprocess.Popen([ARGS.server, "--stdio"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.messages = queue.Queue()
        self.notifications = []
        self.next_id = 0
        threading.Thread(target=self._read, daemon=True).start()
        if initialize:
            self.capabilities = self.request("initialize", {
                "processId": os.getpid(),
                "rootUri": None,
                "capabilities": {
                    "general": {"positionEncodings": list(encodings)},
                    "textDocument": {"documentSymbol": {
                        "hierarchicalDocumentSymbolSupport": hierarchical}},
                },
            })["result"]["capabilities"]
            self.notify("initialized", {})

    def _read(self):
        stream = self.process.stdout
        while True:
            header = b""
            while not header.endswith(b"\r\n\r\n"):
                byte = stream.read(1)
                if not byte:
                    self.messages.put(None)
                    return
                header += byte
            length = int(re.search(rb"Content-Length: (\d+)", header).group(1))
            self.messages.put(json.loads(stream.read(length)))

    def send_bytes(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def send(self, message):
        self.send_bytes(frame(json.dumps(message).encode()))

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def wait(self, test):
        """The first message that passes `test`; notifications before it are kept."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no answer within %d seconds" % TIMEOUT)
            try:
                message = self.messages.get(timeout=left)
            except queue.Empty:
                raise AssertionError("no answer within %d seconds" % TIMEOUT) from None
            if message is None:
                raise AssertionError("the server closed its output")
            if test(message):
                return message
            if "method" in message:
                self.notifications.append(message)

    def request(self, method, params=None, id=None):
        if id is None:
            self.next_id += 1
            id = self.next_id
        message = {"jsonrpc": "2.0", "id": id, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        return self.wait(lambda m: m.get("id") == id and "method" not in m)

    def result(self, method, params=None):
        answer = self.request(method, params)
        if "error" in answer:
            raise AssertionError("%s: %s" % (method, answer["error"]))
        return answer["result"]

    def diagnostics(self, uri):
        """The next diagnostics published for `uri`, or those already received."""
        for message in reversed(self.notifications):
            if message["method"] == "textDocument/publishDiagnostics" and \
                    message["params"]["uri"] == uri:
                self.notifications.remove(message)
                return message["params"]
        return self.wait(lambda m: m.get("method") == "textDocument/publishDiagnostics" and
                         m["params"]["uri"] == uri)["params"]

    def open(self, uri, text, version=1):
        self.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "poet", "version": version, "text": text}})
        return self.diagnostics(uri)

    def finish(self, shutdown=True):
        if shutdown:
            self.result("shutdown")
        self.notify("exit", None)
        try:
            status = self.process.wait(timeout=TIMEOUT)
        finally:
            self.process.kill()
            self.process.stdin.close()
            self.process.stdout.close()
            self.process.stderr.close()
        return status


def run(binary, arguments, cwd):
    result = subprocess.run([binary] + arguments, cwd=cwd, capture_output=True, timeout=TIMEOUT)
    return result.stdout, result.returncode


def editor_lines(text):
    """For each line as lint counts them (LF only, from 1), the editor's line
    (LF, CR LF and a lone CR end one, from 0) where it begins."""
    starts = [0]
    editor = 0
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\n" or c == "\r":
            if c == "\r" and i + 1 < len(text) and text[i + 1] == "\n":
                i += 1
            editor += 1
            if text[i] == "\n":
                starts.append(editor)
        i += 1
    return starts


def expected_diagnostics(text, lint_json, uri):
    starts = editor_lines(text)

    def line(n):
        return 0 if n <= 1 else starts[min(n - 1, len(starts) - 1)]

    result = []
    for finding in json.loads(lint_json)["findings"]:
        result.append({
            "line": line(finding["line"]),
            "severity": 1 if finding["severity"] == "error" else 2,
            "source": "bardolex-lint",
            "message": finding["message"],
            "related": [(uri, line(note["line"]), note["message"]) for note in finding["notes"]],
        })
    return result


def received(diagnostics):
    return [{
        "line": d["range"]["start"]["line"],
        "severity": d["severity"],
        "source": d["source"],
        "message": d["message"],
        "related": [(r["location"]["uri"], r["location"]["range"]["start"]["line"], r["message"])
                    for r in d.get("relatedInformation", [])],
    } for d in diagnostics]


def units(text, encoding):
    return len(text.encode("utf-16-le")) // 2 if encoding == "utf-16" else len(text.encode())


def position(text, offset, encoding="utf-16"):
    """The protocol's position of character `offset` of `text`."""
    before = text[:offset]
    lines = re.split(r"\r\n|\r|\n", before)
    return {"line": len(lines) - 1, "character": units(lines[-1], encoding)}


def lines_of(text):
    return re.split(r"\r\n|\r|\n", text)


def type_names(text):
    """Every type name written on a line that is no comment, as the loader finds them."""
    names = []
    for line in text.split("\n"):
        line = line.replace("\r", "")
        if line.startswith(";"):
            continue
        slashes = [i for i, c in enumerate(line) if c == "/"]
        names += [line[a:b + 1] for a, b in zip(slashes, slashes[1:])]
    return names


def apply_edits(text, edits, encoding="utf-16"):
    """`text` with the protocol's text edits made, the last first."""
    def offset(pos):
        lines = re.split(r"(\r\n|\r|\n)", text)
        at = 0
        for i in range(pos["line"]):
            at += len(lines[2 * i]) + len(lines[2 * i + 1])
        line = lines[2 * pos["line"]] if 2 * pos["line"] < len(lines) else ""
        n = 0
        while n < len(line) and units(line[:n + 1], encoding) <= pos["character"]:
            n += 1
        return at + n

    spans = sorted(((offset(e["range"]["start"]), offset(e["range"]["end"]), e["newText"])
                    for e in edits), reverse=True)
    for begin, end, new in spans:
        text = text[:begin] + new + text[end:]
    return text


class Corpus:
    """Lint's fixtures and the bundled vocabularies as text, with what the
    built bardolex-lint says of each."""
    files = None

    @classmethod
    def load(cls):
        if cls.files is not None:
            return cls.files
        cls.work = tempfile.mkdtemp(prefix="bardolex-lsp-")
        folder = Path(cls.work) / "fixtures"
        subprocess.run([ARGS.fixtures, str(folder)], check=True, timeout=TIMEOUT)
        files = []
        for entry in json.loads((folder / "index.json").read_text()):
            files.append((entry["name"], (folder / entry["file"]).read_bytes()))
        source = Path(ARGS.source)
        for path in [source / "poet.txt"] + sorted((source / "examples").glob("*.txt")):
            files.append((path.name, path.read_bytes()))
        cls.files = []
        for n, (name, data) in enumerate(files):
            # What an editor holds is text: a fixture that is no UTF-8 has no document.
            text = data.decode("utf-8")
            folder = Path(cls.work) / ("%03d" % n)
            folder.mkdir()
            (folder / "poet.txt").write_bytes(data)
            lint, status = run(ARGS.lint, ["--format=json", "poet.txt"], folder)
            uri = (folder / "poet.txt").as_uri()
            cls.files.append({"name": name, "text": text, "folder": folder, "uri": uri,
                              "lint": lint.decode(), "status": status})
        return cls.files


def setUpModule():
    Corpus.load()


def tearDownModule():
    shutil.rmtree(Corpus.work, ignore_errors=True)


class Lifecycle(unittest.TestCase):
    def test_initialize_announces_every_capability(self):
        for offered, chosen in [(["utf-8", "utf-16"], "utf-8"), (["utf-16"], "utf-16"),
                                (["utf-32"], "utf-16"), ([], "utf-16")]:
            with self.subTest(offered=offered):
                client = Client(encodings=offered)
                caps = client.capabilities
                self.assertEqual(caps["positionEncoding"], chosen)
                self.assertEqual(caps["textDocumentSync"], {"openClose": True, "change": 2})
                self.assertEqual(sorted(caps["completionProvider"]["triggerCharacters"]),
                                 ["&", "*", "/"])
                for key in ["hoverProvider", "definitionProvider", "referencesProvider",
                            "documentSymbolProvider", "foldingRangeProvider"]:
                    self.assertTrue(caps[key], key)
                self.assertEqual(caps["renameProvider"], {"prepareProvider": True})
                self.assertEqual(caps["codeActionProvider"]["codeActionKinds"], ["quickfix"])
                self.assertTrue(caps["semanticTokensProvider"]["full"])
                self.assertEqual(caps["semanticTokensProvider"]["legend"]["tokenTypes"],
                                 ["comment", "keyword", "type", "parameter", "enumMember"])
                self.assertEqual(caps["executeCommandProvider"]["commands"], ["bardolex.poem"])
                self.assertEqual(client.finish(), 0)

    def test_exit_status(self):
        client = Client()
        self.assertEqual(client.finish(shutdown=True), 0)
        client = Client()
        self.assertEqual(client.finish(shutdown=False), 1)
        # The input ending without exit.
        client = Client()
        client.process.stdin.close()
        self.assertEqual(client.process.wait(timeout=TIMEOUT), 1)
        client.process.stdout.close()
        client.process.stderr.close()

    def test_command_line(self):
        for arguments, status, output in [(["--version"], 0, b"bardolex-lsp "),
                                          (["--help"], 0, b"usage: bardolex-lsp [--stdio]"),
                                          (["--tcp"], 2, b"")]:
            with self.subTest(arguments=arguments):
                result = subprocess.run([ARGS.server] + arguments, capture_output=True,
                                        stdin=subprocess.DEVNULL, timeout=TIMEOUT)
                self.assertEqual(result.returncode, status)
                self.assertTrue(result.stdout.startswith(output), result.stdout)
                if status == 2:
                    self.assertIn(b"unknown option --tcp", result.stderr)

    def test_errors_and_the_server_goes_on(self):
        client = Client(initialize=False)
        uri = "file:///nowhere/poet.txt"
        position = {"textDocument": {"uri": uri}, "position": {"line": 0, "character": 0}}
        # Before initialize, a request gets "not initialized".
        self.assertEqual(client.request("textDocument/hover", position)["error"]["code"], -32002)
        client.result("initialize", {"capabilities": {}})
        client.notify("initialized", {})
        served = "file:///served/poet.txt"
        client.open(served, Corpus.load()[0]["text"])
        cases = [
            ("malformed JSON", frame(b'{"jsonrpc": "2.0", "id": 1, "method": '), -32700),
            ("bytes that are no UTF-8", frame(b'{"id": 1, "method": "x\xff"}'), -32700),
            ("a header without Content-Length", b"Content-Type: x\r\n\r\n", -32700),
            ("not an object", frame(b"[1, 2]"), -32600),
            ("no method", frame(b'{"jsonrpc": "2.0", "id": 7}'), -32600),
            ("an unknown request", frame(b'{"jsonrpc": "2.0", "id": 8, "method": "poet/rhyme"}'),
             -32601),
            ("a document not open", frame(json.dumps({
                "jsonrpc": "2.0", "id": 9, "method": "textDocument/hover",
                "params": position}).encode()), -32602),
            ("parameters of the wrong kind", frame(json.dumps({
                "jsonrpc": "2.0", "id": 10, "method": "textDocument/hover",
                "params": {"textDocument": 5}}).encode()), -32602),
            ("initialize twice", frame(b'{"jsonrpc": "2.0", "id": 11, "method": "initialize", '
                                       b'"params": {"capabilities": {}}}'), -32600),
            ("the poem of a document not open", frame(json.dumps({
                "jsonrpc": "2.0", "id": 12, "method": "workspace/executeCommand",
                "params": {"command": "bardolex.poem", "arguments": [uri, {}]}}).encode()),
             -32602),
            ("an unknown command", frame(json.dumps({
                "jsonrpc": "2.0", "id": 13, "method": "workspace/executeCommand",
                "params": {"command": "bardolex.rhyme", "arguments": []}}).encode()), -32602),
        ]
        for name, data, code in cases:
            with self.subTest(name):
                client.send_bytes(data)
                answer = client.wait(lambda m: "error" in m or "result" in m)
                self.assertEqual(answer["error"]["code"], code)
                # Still serving: a notification for nothing is ignored, a request answered.
                client.notify("textDocument/didChange", {"textDocument": {"uri": uri},
                                                         "contentChanges": []})
                self.assertEqual(len([r for r in client.result("textDocument/foldingRange",
                                                               {"textDocument": {"uri": served}}) if r.get("kind") == "region"]), 4)
        # A message cut into pieces across writes.
        body = json.dumps({"jsonrpc": "2.0", "id": 99, "method": "poet/none"}).encode()
        for piece in [frame(body)[:5], frame(body)[5:30], frame(body)[30:]]:
            client.send_bytes(piece)
            time.sleep(0.05)
        self.assertEqual(client.wait(lambda m: m.get("id") == 99)["error"]["code"], -32601)
        # After shutdown, requests are refused; exit still ends with 0.
        client.result("shutdown")
        self.assertEqual(client.request("textDocument/hover", position)["error"]["code"], -32600)
        self.assertEqual(client.finish(shutdown=False), 0)


class Diagnostics(unittest.TestCase):
    def test_every_file_gets_lints_findings(self):
        client = Client()
        for file in Corpus.load():
            with self.subTest(file["name"]):
                published = client.open(file["uri"], file["text"])
                self.assertEqual(published["version"], 1)
                self.assertEqual(received(published["diagnostics"]),
                                 expected_diagnostics(file["text"], file["lint"], file["uri"]))
                for d in published["diagnostics"]:
                    line = lines_of(file["text"])[d["range"]["start"]["line"]]
                    self.assertEqual(d["range"]["end"]["character"], units(line, "utf-16"))
                client.notify("textDocument/didClose", {"textDocument": {"uri": file["uri"]}})
                self.assertEqual(client.diagnostics(file["uri"])["diagnostics"], [])
        self.assertEqual(client.finish(), 0)

    def test_incremental_edits_give_the_diagnostics_of_the_whole_text(self):
        """From the clean fixture to every other one in three edits (the middle
        taken out, then put in as two halves, the second first), in both
        position encodings; and once through text of characters beyond ASCII."""
        files = Corpus.load()
        clean = files[0]["text"]
        for encoding in ["utf-16", "utf-8"]:
            client = Client(encodings=[encoding])
            for n, file in enumerate(files[1:]):
                target = file["text"]
                with self.subTest(file["name"], encoding=encoding):
                    uri = "file:///edits/%d/poet.txt" % n
                    client.open(uri, clean)
                    text = clean
                    prefix = 0
                    while prefix < min(len(text), len(target)) and text[prefix] == target[prefix]:
                        prefix += 1
                    suffix = 0
                    while suffix < min(len(text), len(target)) - prefix and \
                            text[-1 - suffix] == target[-1 - suffix]:
                        suffix += 1
                    # A position falls between lines, never inside a CR LF.
                    while prefix > 0 and text[prefix - 1] == "\r":
                        prefix -= 1
                    while suffix > 0 and text[len(text) - suffix] == "\n":
                        suffix -= 1
                    middle = target[prefix:len(target) - suffix]
                    half = len(middle) // 2
                    steps = [(prefix, len(text) - suffix, ""),
                             (prefix, prefix, middle[half:]),
                             (prefix, prefix, middle[:half])]
                    changes = []
                    for begin, end, new in steps:
                        changes.append({"range": {"start": position(text, begin, encoding),
                                                  "end": position(text, end, encoding)},
                                        "text": new})
                        text = text[:begin] + new + text[end:]
                    self.assertEqual(text, target)
                    # The first change alone, then the other two in one message.
                    client.notify("textDocument/didChange", {
                        "textDocument": {"uri": uri, "version": 2}, "contentChanges": changes[:1]})
                    client.diagnostics(uri)
                    client.notify("textDocument/didChange", {
                        "textDocument": {"uri": uri, "version": 3}, "contentChanges": changes[1:]})
                    published = client.diagnostics(uri)
                    self.assertEqual(published["version"], 3)
                    self.assertEqual(received(published["diagnostics"]),
                                     expected_diagnostics(target, file["lint"], uri))
                    client.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
                    client.diagnostics(uri)

            with self.subTest("characters beyond ASCII", encoding=encoding):
                uri = "file:///edits/wide/poet.txt"
                text = clean.replace("the rose(it)", "the rosé 🌹(it)")
                client.open(uri, text)
                # "é" and the rose before the marker: the marker's position
                # counts them in the encoding agreed on.
                at = text.index("(it)")
                changes = [{"range": {"start": position(text, at, encoding),
                                      "end": position(text, at + 4, encoding)}, "text": "(It)"}]
                client.notify("textDocument/didChange", {
                    "textDocument": {"uri": uri, "version": 2}, "contentChanges": changes})
                published = client.diagnostics(uri)
                messages = [d["message"] for d in published["diagnostics"]]
                self.assertEqual(len(messages), 1, messages)
                self.assertIn('"(It)" is none', messages[0])
            self.assertEqual(client.finish(), 0)

    def test_a_change_that_keeps_the_findings_moves_their_ranges(self):
        file = next(f for f in Corpus.load() if f["name"] == "a type tag written twice")
        client = Client()
        uri = "file:///kept/poet.txt"
        before = client.open(uri, file["text"])["diagnostics"]
        line = next(n for n, l in enumerate(lines_of(file["text"])) if "/thing/thing/" in l)
        for version, (column, text) in enumerate([(4, "red "), (0, "\n")], start=2):
            client.notify("textDocument/didChange", {
                "textDocument": {"uri": uri, "version": version},
                "contentChanges": [{"range": {"start": {"line": line, "character": column},
                                              "end": {"line": line, "character": column}},
                                    "text": text}]})
            after = client.diagnostics(uri)["diagnostics"]
            self.assertEqual([d["message"] for d in after], [d["message"] for d in before])
            if text == "\n":
                line += 1
            self.assertEqual(after[0]["range"], {
                "start": {"line": line, "character": 0},
                "end": {"line": line, "character": len("the red rose(it) /thing/thing/")}})
        client.finish()

    def test_full_text_change(self):
        client = Client()
        files = Corpus.load()
        uri = "file:///full/poet.txt"
        client.open(uri, files[0]["text"])
        client.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 5},
                                                 "contentChanges": [{"text": files[1]["text"]}]})
        published = client.diagnostics(uri)
        self.assertEqual(published["version"], 5)
        self.assertEqual(received(published["diagnostics"]),
                         expected_diagnostics(files[1]["text"], files[1]["lint"], uri))
        client.finish()


class Features(unittest.TestCase):
    """Every request on the bundled vocabularies, and on lint's fixtures
    where they have something of their own to show."""

    @classmethod
    def setUpClass(cls):
        cls.client = Client()
        cls.bundled = [f for f in Corpus.load() if f["status"] == 0 and f["name"].endswith(".txt")]
        for file in Corpus.load():
            cls.client.open(file["uri"], file["text"])

    @classmethod
    def tearDownClass(cls):
        cls.client.finish()

    def at(self, file, line, character):
        return {"textDocument": {"uri": file["uri"]},
                "position": {"line": line, "character": character}}

    def find(self, file, pattern, section=None):
        """The editor position of the first match of `pattern` (a regex with
        one group: the position is at the group's start) on a non-comment line."""
        for n, line in enumerate(lines_of(file["text"])):
            if line.startswith(";"):
                continue
            match = re.search(pattern, line)
            if match:
                return n, units(line[:match.start(1)], "utf-16"), line
        raise AssertionError("no line matches %r" % pattern)

    def test_completion(self):
        for file in self.bundled:
            text = file["text"]
            lines = lines_of(text)
            names = sorted({n[1:-1] for n in type_names(text) if n.strip("/ \t") and
                            " " not in n and "\t" not in n})
            noun = self.find(file, r"^[^(/]*[^ (/](\()")  # a noun line, just before its marker
            template = self.find(file, r"^[^/]*(\*sub)")
            cases = [
                ("the start of a line: the keywords", (0, 0), KEYWORDS, None),
                ("after &", None, KEYWORDS, "&"),
                ("after a slash: the type names", None, names, "/"),
                ("after * in a template: the placeholders", (template[0], template[1] + 1),
                 PLACEHOLDERS, None),
                ("after a noun's text: the gender markers", (noun[0], noun[1]), MARKERS, None),
            ]
            for name, where, labels, typed in cases:
                with self.subTest(file["name"], case=name):
                    uri = file["uri"]
                    if typed is not None:
                        # Typed on a new line at the end of the nouns section.
                        end = lines.index("&ENDNOUNS")
                        self.client.notify("textDocument/didChange", {
                            "textDocument": {"uri": uri, "version": 2},
                            "contentChanges": [{"range": {"start": {"line": end, "character": 0},
                                                          "end": {"line": end, "character": 0}},
                                                "text": "the moon(it) " + typed + "\n"
                                                if typed == "/" else typed + "\n"}]})
                        column = len("the moon(it) /") if typed == "/" else 1
                        where = (end, column)
                    result = self.client.result("textDocument/completion", self.at(file, *where))
                    got = sorted(item["label"] for item in result["items"])
                    self.assertEqual(got, sorted(labels))
                    for item in result["items"]:
                        self.assertEqual(item["textEdit"]["range"]["end"],
                                         {"line": where[0], "character": where[1]})
                    if typed is not None:
                        self.client.notify("textDocument/didChange", {
                            "textDocument": {"uri": uri, "version": 3},
                            "contentChanges": [{"text": text}]})
            with self.subTest(file["name"], case="nothing in a comment"):
                comment = next(n for n, line in enumerate(lines) if line.startswith(";"))
                result = self.client.result("textDocument/completion", self.at(file, comment, 1))
                self.assertEqual(result["items"], [])

    def test_hover(self):
        for file in self.bundled:
            text = file["text"]
            line, column, written = self.find(file, r"^&NOUNS$|^(&NOUNS)")
            with self.subTest(file["name"], case="a keyword"):
                hover = self.client.result("textDocument/hover", self.at(file, line, 2))
                value = hover["contents"]["value"]
                self.assertIn("starts the nouns section", value)
                lines = lines_of(text)
                body = lines[lines.index("&NOUNS") + 1:lines.index("&ENDNOUNS")]
                nouns = sum(1 for l in body if l.strip() and not l.startswith(";"))
                self.assertIn("%d nouns" % nouns, value)
            header, column, written = self.find(file, r"^(/)[^/]+/[^/]+/$")
            name = "/" + written.split("/")[1] + "/"
            with self.subTest(file["name"], case="a type name"):
                hover = self.client.result("textDocument/hover", self.at(file, header, 2))
                value = hover["contents"]["value"]
                self.assertTrue(value.startswith("**%s**" % name), value)
                self.assertIn("written %d times" % type_names(text).count(name), value)
                lines = lines_of(text)

                def body(section, test):
                    start, end = lines.index("&" + section), lines.index("&END" + section)
                    return sum(1 for l in lines[start + 1:end]
                               if not l.startswith(";") and test(l) and name in type_names(l))

                def counted(n, one, many):
                    return "%d %s" % (n, one if n == 1 else many)

                self.assertIn(counted(body("NOUNS", lambda l: True), "noun", "nouns") + ", " +
                              counted(body("QUALITIES", lambda l: "(" in l), "quality", "qualities") +
                              " and " +
                              counted(body("VERBS", lambda l: "/" in l), "verb header", "verb headers"),
                              value)
                first = next(n for n, l in enumerate(lines)
                             if not l.startswith(";") and name in type_names(l))
                self.assertIn("\n- line %d: `%s`" % (first + 1, lines[first].rstrip()), value)
            with self.subTest(file["name"], case="a comment"):
                self.assertIsNone(self.client.result("textDocument/hover", self.at(file, 0, 1)))

    def test_definition_references_rename(self):
        for file in self.bundled:
            text = file["text"]
            lines = lines_of(text)
            line, column, written = self.find(file, r"^[^;(]*\((?:he|she|it|they|i|we)\) */(\w)")
            name = re.search(r"/(\w[^/]*)/", written[column - 1:]).group(0)
            uses = type_names(text).count(name)
            with self.subTest(file["name"], case="definition: the first time it is written"):
                location = self.client.result("textDocument/definition",
                                              self.at(file, line, column + 1))
                first = next(n for n, l in enumerate(lines) if not l.startswith(";") and name in l)
                self.assertEqual(location["range"]["start"]["line"], first)
                start = location["range"]["start"]["character"]
                end = location["range"]["end"]["character"]
                self.assertEqual("/" + lines[first][start:end] + "/", name)
            with self.subTest(file["name"], case="references: every time it is written"):
                every = self.client.result("textDocument/references", {
                    **self.at(file, line, column), "context": {"includeDeclaration": True}})
                self.assertEqual(len(every), uses)
                self.assertTrue(all(lines[r["range"]["start"]["line"]][
                    r["range"]["start"]["character"]:r["range"]["end"]["character"]] ==
                    name[1:-1] for r in every))
                others = self.client.result("textDocument/references", {
                    **self.at(file, line, column), "context": {"includeDeclaration": False}})
                self.assertEqual(len(others), uses - 1)
            with self.subTest(file["name"], case="prepare rename"):
                prepared = self.client.result("textDocument/prepareRename",
                                              self.at(file, line, column))
                self.assertEqual(prepared["placeholder"], name[1:-1])
                self.assertIsNone(self.client.result("textDocument/prepareRename",
                                                     self.at(file, 0, 0)))
            with self.subTest(file["name"], case="rename: the same poems and findings after"):
                edit = self.client.result("textDocument/rename", {
                    **self.at(file, line, column), "newName": "renamed type"})
                changes = edit["changes"][file["uri"]]
                self.assertEqual(len(changes), uses)
                renamed = apply_edits(text, changes)
                self.assertEqual(type_names(renamed).count("/renamed type/"), uses)
                self.assertNotIn(name, type_names(renamed))
                # The order of the type names stays, so the poems do too.
                uri = file["uri"].replace("poet.txt", "renamed.txt")
                self.assertEqual(self.client.open(uri, renamed)["diagnostics"], [])
                poem = self.client.result("workspace/executeCommand", {
                    "command": "bardolex.poem", "arguments": [uri, {"seed": 77}]})
                output, _ = run(ARGS.bardolex, ["poet.txt", "-S77"], file["folder"])
                self.assertEqual("\n %d \n\n%s\n\n" % (poem["number"], poem["text"]),
                                 output.decode())
            refusals = [("a slash in it", "a/b"), ("a gender marker in it", "x(he)"),
                        ("empty", ""), ("blanks at its end", "x "),
                        ("a name taken", next(n for n in type_names(text) if n != name)[1:-1])]
            for why, new in refusals:
                with self.subTest(file["name"], refused=why):
                    answer = self.client.request("textDocument/rename", {
                        **self.at(file, line, column), "newName": new})
                    self.assertEqual(answer["error"]["code"], -32803)
                    self.assertIn('"', answer["error"]["message"])

    def test_symbols_and_folding(self):
        for file in self.bundled:
            text = file["text"]
            lines = lines_of(text)
            starts = {k: lines.index(k) for k in KEYWORDS}
            headers = [n for n in range(starts["&VERBS"] + 1, starts["&ENDVERBS"])
                       if "/" in lines[n] and not lines[n].startswith(";")]
            groups = [n for n in range(starts["&QUALITIES"] + 1, starts["&ENDQUALITIES"])
                      if lines[n].strip() and "(" not in lines[n] and not lines[n].startswith(";")]
            with self.subTest(file["name"], case="symbols"):
                symbols = self.client.result("textDocument/documentSymbol",
                                             {"textDocument": {"uri": file["uri"]}})
                self.assertEqual([s["name"] for s in symbols], KEYWORDS[0::2])
                for symbol, keyword in zip(symbols, KEYWORDS[0::2]):
                    self.assertEqual(symbol["range"]["start"]["line"], starts[keyword])
                    end = KEYWORDS[KEYWORDS.index(keyword) + 1]
                    self.assertEqual(symbol["range"]["end"]["line"], starts[end])
                self.assertEqual([c["selectionRange"]["start"]["line"]
                                  for c in symbols[2]["children"]], headers)
                self.assertEqual([c["selectionRange"]["start"]["line"]
                                  for c in symbols[3]["children"]], groups)
            with self.subTest(file["name"], case="folding"):
                ranges = self.client.result("textDocument/foldingRange",
                                            {"textDocument": {"uri": file["uri"]}})
                regions = [(r["startLine"], r["endLine"]) for r in ranges if r.get("kind") == "region"]
                self.assertEqual(sorted(regions), sorted(
                    (starts[KEYWORDS[i]], starts[KEYWORDS[i + 1]]) for i in range(0, 8, 2)))
                self.assertTrue(any(r.get("kind") == "comment" for r in ranges))

    def test_every_request_on_every_fixture(self):
        """On every file, at every type name written on a line that is no
        comment: hover, definition, references and prepare rename agree on
        the name; symbols, folding and completion answer."""
        for file in Corpus.load():
            lines = lines_of(file["text"])
            uri = file["uri"]
            with self.subTest(file["name"]):
                for request in ["textDocument/documentSymbol", "textDocument/foldingRange"]:
                    self.assertIsInstance(self.client.result(request, {"textDocument": {"uri": uri}}),
                                          list)
                labels = [i["label"] for i in self.client.result(
                    "textDocument/completion", self.at(file, len(lines) - 1, 0))["items"]]
                self.assertEqual(sorted(labels), sorted(KEYWORDS))
                if len(file["text"]) > 5000:
                    continue  # the bundled vocabularies have their own tests
                for n, line in enumerate(lines):
                    if line.startswith(";") or "\x00" in file["text"][:file["text"].find(line)]:
                        continue
                    match = re.search(r"/([^/]+)/", line)
                    if not match:
                        continue
                    name = match.group(0)
                    at = self.at(file, n, units(line[:match.start(1)], "utf-16"))
                    hover = self.client.result("textDocument/hover", at)
                    self.assertTrue(hover["contents"]["value"].startswith("**%s**" % name),
                                    (n, line))
                    definition = self.client.result("textDocument/definition", at)
                    first = definition["range"]["start"]
                    piece = lines[first["line"]].encode("utf-16-le")[
                        2 * first["character"]:2 * definition["range"]["end"]["character"]]
                    self.assertEqual(piece.decode("utf-16-le"), match.group(1))
                    every = self.client.result("textDocument/references",
                                               {**at, "context": {"includeDeclaration": True}})
                    self.assertIn(n, [r["range"]["start"]["line"] for r in every])
                    self.assertEqual(self.client.result("textDocument/prepareRename", at)
                                     ["placeholder"], match.group(1))

    def test_flat_symbols_for_clients_without_hierarchy(self):
        client = Client(hierarchical=False)
        file = self.bundled[0]
        client.open(file["uri"], file["text"])
        symbols = client.result("textDocument/documentSymbol", {"textDocument": {"uri": file["uri"]}})
        self.assertEqual([s["name"] for s in symbols if "containerName" not in s], KEYWORDS[0::2])
        self.assertTrue(all(s["location"]["uri"] == file["uri"] for s in symbols))
        client.finish()

    def test_semantic_tokens(self):
        for file in Corpus.load():
            with self.subTest(file["name"]):
                data = self.client.result("textDocument/semanticTokens/full",
                                          {"textDocument": {"uri": file["uri"]}})["data"]
                self.assertEqual(len(data) % 5, 0)
                lines = lines_of(file["text"])
                line = character = 0
                seen = {0: [], 1: [], 2: [], 3: [], 4: []}
                for i in range(0, len(data), 5):
                    delta_line, delta_start, length, kind, modifiers = data[i:i + 5]
                    line += delta_line
                    character = delta_start if delta_line else character + delta_start
                    self.assertGreater(length, 0)
                    piece = lines[line].encode("utf-16-le")[2 * character:2 * (character + length)]
                    seen[kind].append((line, piece.decode("utf-16-le"), lines[line]))
                for line, piece, whole in seen[0]:
                    self.assertEqual(piece, whole)
                    self.assertTrue(piece.startswith(";"))
                for line, piece, whole in seen[1]:
                    self.assertIn(piece, KEYWORDS)
                for line, piece, whole in seen[2]:
                    self.assertIn("/" + piece + "/", whole)
                for line, piece, whole in seen[3]:
                    self.assertIn(piece, PLACEHOLDERS)
                for line, piece, whole in seen[4]:
                    self.assertIn(piece, MARKERS)
                if file["status"] == 0:
                    self.assertEqual(len(seen[1]), 8)
                    names = [n for n in type_names(file["text"]) if len(n) > 2]
                    self.assertEqual(len(seen[2]), len(names))

    def test_poems_are_bardolexs(self):
        options = [{"seed": 77}, {"seed": 4242, "lines": 9, "width": 50}, {"seed": 1, "lines": 0},
                   {"seed": 5, "lines": 3, "width": -1}, {"seed": 2 ** 32 + 7, "lines": 2},
                   {"seed": 3, "lines": 2, "width": 2}]
        for file in Corpus.load():
            for option in options if file in self.bundled else options[:1]:
                with self.subTest(file["name"], **option):
                    arguments = ["poet.txt", "-S%d" % option["seed"]]
                    if "lines" in option:
                        arguments.append("-L%d" % option["lines"])
                    if "width" in option:
                        arguments.append("-W%d" % option["width"])
                    output, status = run(ARGS.bardolex, arguments, file["folder"])
                    answer = self.client.request("workspace/executeCommand", {
                        "command": "bardolex.poem", "arguments": [file["uri"], option]})
                    if "result" in answer:
                        poem = answer["result"]
                        self.assertEqual("\n %d \n\n%s\n\n" % (poem["number"], poem["text"]),
                                         output.decode())
                    else:
                        # No poem: the command's message, byte for byte.
                        self.assertEqual(answer["error"]["code"], -32803)
                        self.assertEqual(answer["error"]["message"], output.decode())

    def test_quick_fixes_mend_what_their_finding_names(self):
        """Each fix, made, takes its finding away; the table names the fixtures
        that must have one."""
        must = {
            "a byte-order mark before the first keyword": "Remove the byte-order mark",
            "a byte-order mark before a comment": "Remove the byte-order mark",
            "a type name written only once": 'Change "/thng/" to "/thing/"',
            "a misspelt type name, with what it breaks as notes": 'Change "/thnig/" to "/thing/"',
            "a noun line that begins with a tab": "Remove the blanks at the start of the line",
            "a quality line that begins with blanks": "Remove the blanks at the start of the line",
            "a blank between the noun text and its marker":
                "Write the gender marker right after the text",
            "templates that end in punctuation": 'Remove the "." at the end',
            "templates without placeholders": 'Write the template as "*sub weeps *obj"',
            "a line outside every section": "Make the line a comment",
            "an indented keyword, the cause of the missing one": 'Replace the line with "&QUALITIES"',
            "a verb header with a space in front": 'Replace the header with "/person/thing/"',
            "a quality header without its slashes": 'Replace the header with "/person/"',
            "a gender marker in capitals": 'Change "(He)" to "(he)"',
            "a quality header without quality lines": "Remove the quality header",
        }
        seen = set()
        for file in Corpus.load():
            lines = lines_of(file["text"])
            actions = self.client.result("textDocument/codeAction", {
                "textDocument": {"uri": file["uri"]},
                "range": {"start": {"line": 0, "character": 0},
                          "end": {"line": len(lines), "character": 0}},
                "context": {"diagnostics": []}})
            titles = [a["title"] for a in actions]
            if file["name"] in must:
                with self.subTest(file["name"], must=must[file["name"]]):
                    self.assertIn(must[file["name"]], titles)
                    seen.add(file["name"])
            for action in actions:
                with self.subTest(file["name"], fix=action["title"]):
                    self.assertEqual(action["kind"], "quickfix")
                    message = action["diagnostics"][0]["message"]
                    fixed = apply_edits(file["text"], action["edit"]["changes"][file["uri"]])
                    uri = file["uri"].replace("poet.txt", "fixed.txt")
                    after = self.client.open(uri, fixed)["diagnostics"]
                    self.assertNotIn(message, [d["message"] for d in after])
                    self.client.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
                    self.client.diagnostics(uri)
        self.assertEqual(seen, set(must))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ["--server", "--lint", "--bardolex", "--fixtures", "--source"]:
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=1)


if __name__ == "__main__":
    main()
