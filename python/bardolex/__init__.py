"""Short random poems from a plain-text vocabulary, byte for byte as the
bardolex command writes them.

    import bardolex

    with bardolex.load_file("poet.txt") as poet:
        poem = poet.poem(seed=77, lines=6, width=60)
        print(poem.number)        # 77: the header's number, which brings it back
        print(poem)               # the poem's text

A vocabulary (a "poet file") is loaded once and gives as many poems as you
like, from as many threads as you like: Poet.poem() releases the GIL while
it composes. Every poem and message is what the command writes for the same
file and options. A file that does not load, and a poem the command cannot
write, raise BardolexError, whose output is exactly what the command writes;
memory refused to the engine raises BardolexMemoryError, a MemoryError too.

run() runs the whole command in process, lint() lints a vocabulary as
bardolex-lint does, and `python3 -m bardolex ARGS...` is the command itself.
"""

from __future__ import annotations

import json as _json
import os as _os
from typing import List, NamedTuple, Optional, Sequence, Tuple, Union

from . import _bardolex
from ._errors import BardolexError, BardolexMemoryError
from ._bardolex import Poem, Poet

__all__ = [
    "BardolexError",
    "BardolexMemoryError",
    "Finding",
    "LintReport",
    "Note",
    "Poem",
    "Poet",
    "RunResult",
    "__version__",
    "lint",
    "load",
    "load_file",
    "number",
    "run",
]

__version__: str = _bardolex.__version__
"""The version of the engine inside, the project's version: "1.0.0"."""

BardolexError.__module__ = BardolexMemoryError.__module__ = __name__

Text = Union[str, bytes, bytearray, memoryview]
"""A vocabulary's text: a str (encoded as UTF-8) or any bytes-like object."""

StrPath = Union[str, bytes, "_os.PathLike[str]", "_os.PathLike[bytes]"]
"""A path: a str, bytes or os.PathLike."""


def _text_bytes(text: object, function: str) -> bytes:
    """The bytes of a vocabulary given as text: a str is encoded as UTF-8, with
    "surrogateescape" so that a str decoded that way gives its bytes back."""
    if isinstance(text, bytes):
        return text
    if isinstance(text, str):
        return text.encode("utf-8", "surrogateescape")
    try:
        view = memoryview(text)  # type: ignore[arg-type]
    except TypeError:
        raise TypeError(
            f"{function}() takes a str or a bytes-like object, not {type(text).__name__}"
        ) from None
    with view:
        return view.tobytes()


def _describe(data: bytes) -> str:
    return "1 byte" if len(data) == 1 else f"{len(data):,} bytes"


def load(text: Text) -> Poet:
    """Loads a vocabulary from its text, read as the command reads a file.

    text is a str (encoded as UTF-8) or a bytes-like object (bytes,
    bytearray, memoryview...), taken byte for byte; like a file, it ends at
    its first NUL byte. Raises BardolexError when the command would not load
    it: str(e) is the message, e.output what `bardolex FILE` writes, such as
    b"Couldnt find &NOUNS\\nCouldnt load poet\\n".
    """
    data = _text_bytes(text, "load")
    return _bardolex.load(data, _describe(data))


def load_file(path: StrPath) -> Poet:
    """Loads the vocabulary in the file at path, read as the command reads it.

    path is a str, bytes or os.PathLike. A file that cannot be opened raises
    BardolexError("Unable to open poet file\\nCouldnt load poet"), one that
    cannot be read whole by seeking (a directory, a pipe)
    BardolexError("Trouble reading poet file\\nCouldnt load poet").
    """
    name = _os.fspath(path)
    encoded = _os.fsencode(name)
    if b"\0" in encoded:
        raise ValueError("embedded null byte")
    return _bardolex.load_file(encoded, repr(name))


def number(seed: int) -> int:
    """The number the command's header shows for seed (0..2**32-1): the seed
    with its top bit cleared. Given as the seed, it brings the same poem back."""
    return _bardolex.number(seed)


def _document_fields(record: type, **docs: str) -> None:
    """Gives the fields of a NamedTuple their docstrings, for help()."""
    for field, doc in docs.items():
        getattr(record, field).__doc__ = doc


class RunResult(NamedTuple):
    """What a whole run of the command gives: its exit status and its output."""

    status: int
    output: bytes

    @property
    def text(self) -> str:
        """output decoded as UTF-8 with "surrogateescape"."""
        return self.output.decode("utf-8", "surrogateescape")


_document_fields(
    RunResult,
    status="The command's exit status: 1, after a poem too.",
    output="Exactly what the command writes on its standard output.",
)


def _argument(argument: object) -> bytes:
    if isinstance(argument, (str, bytes)) or hasattr(argument, "__fspath__"):
        encoded = _os.fsencode(argument)  # type: ignore[arg-type]
    else:
        raise TypeError(
            f"run() arguments must be str, bytes or os.PathLike, not {type(argument).__name__}"
        )
    if b"\0" in encoded:
        raise ValueError("embedded null byte")
    return encoded


def run(args: Sequence[StrPath], cwd: Optional[StrPath] = None) -> RunResult:
    """Runs the whole command in this process, its arguments after its name:
    run(["poet.txt", "-S77"]) is `bardolex poet.txt -S77`.

    Returns RunResult(status, output): exactly what the command writes and
    its exit status, 1 on every path. Nothing is written to sys.stdout. The
    poet file, the first argument (poet.txt when there is none), is found in
    cwd when given and relative, else in the current directory; the current
    directory itself is never changed, so other threads are not disturbed.
    """
    if isinstance(args, (str, bytes)):
        raise TypeError("run() takes a sequence of arguments, not a single str or bytes")
    arguments: List[bytes] = [_argument(argument) for argument in args]
    if cwd is not None:
        folder = _os.fsencode(_os.fspath(cwd))
        if not arguments:
            arguments = [b"poet.txt"]
        first = arguments[0]
        # "?" is the help, and an empty name opens nothing wherever it is.
        if first not in (b"?", b"") and not _os.path.isabs(first):
            arguments[0] = _os.path.join(folder, first)
    status, output = _bardolex.run(tuple([b"bardolex"] + arguments))
    return RunResult(status, output)


class Note(NamedTuple):
    """A note under a lint finding: what follows from it, at another line."""

    line: int
    message: str


class Finding(NamedTuple):
    """One problem lint found in a vocabulary."""

    line: int
    severity: str
    message: str
    notes: Tuple[Note, ...]


class LintReport(NamedTuple):
    """What bardolex-lint reports on a vocabulary."""

    status: int
    errors: int
    warnings: int
    findings: Tuple[Finding, ...]
    text: str


_LINE = "The line of the file, from 1; 0 for the file as a whole."
_document_fields(Note, line=_LINE, message="The note's text.")
_document_fields(
    Finding,
    line=_LINE,
    severity='"error" (bardolex would not load the file) or "warning".',
    message="What is wrong, and how to mend it.",
    notes="Notes (Note records) at other lines, of what follows from the finding.",
)
_document_fields(
    LintReport,
    status="bardolex-lint's exit status: 0 clean, 1 warnings only, 2 errors.",
    errors="The number of errors.",
    warnings="The number of warnings.",
    findings="Every finding (Finding records), in the order bardolex-lint prints them.",
    text='Exactly what bardolex-lint NAME prints, decoded as UTF-8 with "surrogateescape".',
)


def lint(text: Text, name: StrPath = "poet.txt") -> LintReport:
    """Lints a vocabulary as `bardolex-lint NAME` lints a file holding text
    (every byte counted): its status, its findings, and what it prints.

    name is used in the report only. text is a str (encoded as UTF-8) or a
    bytes-like object, as for load().
    """
    data = _text_bytes(text, "lint")
    encoded = _os.fsencode(_os.fspath(name))
    if b"\0" in encoded:
        raise ValueError("embedded null byte")
    status, report = _bardolex.lint(data, encoded, False)
    json_status, document = _bardolex.lint(data, encoded, True)
    assert json_status == status
    parsed = _json.loads(document.decode("utf-8", "surrogateescape"))
    findings = tuple(
        Finding(
            finding["line"],
            finding["severity"],
            finding["message"],
            tuple(Note(note["line"], note["message"]) for note in finding["notes"]),
        )
        for finding in parsed["findings"]
    )
    return LintReport(
        status,
        parsed["errors"],
        parsed["warnings"],
        findings,
        report.decode("utf-8", "surrogateescape"),
    )
