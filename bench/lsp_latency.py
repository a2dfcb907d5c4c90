#!/usr/bin/python3
"""How long bardolex-lsp takes from a change to its diagnostics on a large
document: the time from writing didChange until publishDiagnostics for it
has been read, over pipes as an editor sees it.

Usage: lsp_latency.py SERVER POET_FILE [ROUNDS]"""

import json
import os
import re
import statistics
import subprocess
import sys
import time


def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def read_body(stream):
    header = b""
    while not header.endswith(b"\r\n\r\n"):
        byte = stream.read(1)
        if not byte:
            raise SystemExit("the server closed its output")
        header += byte
    length = int(header.split(b"Content-Length: ")[1].split(b"\r\n")[0])
    return stream.read(length)


def read(stream):
    return json.loads(read_body(stream))


def cpu_seconds(pid):
    """The user and system time the process has had so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    server, path = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    text = open(path, encoding="utf-8").read()
    process = subprocess.Popen([server], stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def send(message):
        process.stdin.write(frame(message))
        process.stdin.flush()

    # The editor's own parsing of the answer is left out: only its version,
    # at the end of the message (the server writes keys in order), is read.
    tail = re.compile(rb'"method":"textDocument/publishDiagnostics","params":.*"version":(\d+)\}\}$',
                      re.S)

    def diagnostics(version):
        while True:
            body = read_body(process.stdout)
            match = tail.search(body[:80] + b" " + body[-80:]) if body.startswith(b'{"jsonrpc"') \
                else None
            if match and int(match.group(1)) == version:
                return body

    send({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}})
    read(process.stdout)
    send({"jsonrpc": "2.0", "method": "initialized", "params": {}})
    uri = "file:///bench/poet.txt"
    start = time.perf_counter()
    send({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
        "uri": uri, "languageId": "poet", "version": 1, "text": text}}})
    diagnostics(1)
    opened = time.perf_counter() - start

    lines = text.split("\n")
    middle = len(lines) // 2
    # Typing in the middle of the file: a letter in, a letter out; then a
    # keyword broken and mended, which takes lint down its error paths.
    nouns = lines.index("&ENDNOUNS")
    edits = []
    for i in range(rounds):
        line = middle + i
        edits.append(("a letter typed", {"start": {"line": line, "character": 0},
                                         "end": {"line": line, "character": 0}}, "x"))
        edits.append(("a letter deleted", {"start": {"line": line, "character": 0},
                                           "end": {"line": line, "character": 1}}, ""))
    for i in range(rounds // 3):
        edits.append(("a keyword broken", {"start": {"line": nouns, "character": 1},
                                           "end": {"line": nouns, "character": 2}}, ""))
        edits.append(("a keyword mended", {"start": {"line": nouns, "character": 1},
                                           "end": {"line": nouns, "character": 1}}, "E"))
    times = {}
    version = 1
    cpu_before = cpu_seconds(process.pid)
    for name, where, new in edits:
        version += 1
        start = time.perf_counter()
        send({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
            "textDocument": {"uri": uri, "version": version},
            "contentChanges": [{"range": where, "text": new}]}})
        diagnostics(version)
        times.setdefault(name, []).append(time.perf_counter() - start)
    cpu = (cpu_seconds(process.pid) - cpu_before) / max(len(edits), 1)
    send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"})
    read(process.stdout)
    send({"jsonrpc": "2.0", "method": "exit"})
    process.wait()

    size = len(text.encode())
    print("document: %s, %.2f MB, %d lines" % (path, size / 1e6, len(lines)))
    print("didOpen to diagnostics: %.1f ms" % (opened * 1000))
    if not times:
        return
    worst = 0
    for name, values in times.items():
        worst = max(worst, max(values))
        print("%-18s median %6.1f ms, slowest %6.1f ms (%d changes)" % (
            name + ":", statistics.median(values) * 1000, max(values) * 1000, len(values)))
    print("server CPU time per change: %.1f ms (of user and system time)" % (cpu * 1000))
    print("target: diagnostics within 100 ms of a change: %s (slowest %.1f ms)" % (
        "met" if worst < 0.1 else "NOT met", worst * 1000))


if __name__ == "__main__":
    main()
