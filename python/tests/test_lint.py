"""lint(): what bardolex-lint prints and its status, and its findings as
bardolex-lint --format=json gives them."""

import json

import pytest

import bardolex
from conftest import BARDOLEX_LINT, SOURCE, VOCABULARIES, command

FIXTURES = sorted((SOURCE / "tests" / "fixtures").iterdir())
SMALL = (SOURCE / "tests" / "fixtures" / "sweep-poem.txt").read_bytes()


def variants_of(data):
    """The small vocabulary with each line left out, indented, doubled or cut
    short: most of the problems lint knows, one at a time."""
    lines = data.split(b"\n")
    for i, line in enumerate(lines):
        yield f"line {i + 1} removed", b"\n".join(lines[:i] + lines[i + 1 :])
        yield f"line {i + 1} indented", b"\n".join(lines[:i] + [b" " + line] + lines[i + 1 :])
        yield f"line {i + 1} doubled", b"\n".join(lines[:i] + [line, line] + lines[i + 1 :])
        yield f"line {i + 1} halved", b"\n".join(
            lines[:i] + [line[: len(line) // 2]] + lines[i + 1 :]
        )


CASES = {path.name: path.read_bytes() for path in VOCABULARIES + FIXTURES}
CASES.update(variants_of(SMALL))
CASES.update(
    {
        "empty": b"",
        "not UTF-8": SMALL.replace(b"the rose(it)", b"the r\xffse"),
        "a verb for no noun": SMALL.replace(
            b"&ENDVERBS", b"/beast/beast/\n*sub bites *obj\n&ENDVERBS"
        ),
        "NUL inside": SMALL.replace(b"&VERBS", b"&VE\0RBS"),
    }
)


def expected_findings(document):
    return tuple(
        (
            finding["line"],
            finding["severity"],
            finding["message"],
            tuple((note["line"], note["message"]) for note in finding["notes"]),
        )
        for finding in document["findings"]
    )


@pytest.mark.parametrize("data", CASES.values(), ids=CASES.keys())
def test_lint_agrees_with_bardolex_lint(data, folder):
    status, text = command(BARDOLEX_LINT, ["poet.txt"], folder, {"poet.txt": data})
    json_status, document = command(BARDOLEX_LINT, ["--format=json", "poet.txt"], folder)
    parsed = json.loads(document)
    report = bardolex.lint(data)
    assert (report.status, report.text) == (status, text.decode("utf-8", "surrogateescape"))
    assert json_status == status
    assert (report.errors, report.warnings) == (parsed["errors"], parsed["warnings"])
    assert report.findings == expected_findings(parsed)
    for finding in report.findings:
        assert finding.severity in ("error", "warning") and finding.line >= 0
        assert all(isinstance(note, bardolex.Note) for note in finding.notes)


def test_the_name_is_the_reports_only(folder):
    data = CASES["line 7 removed"]
    name = "my vocabulary.txt"
    status, text = command(BARDOLEX_LINT, [name], folder, {name: data})
    report = bardolex.lint(data.decode("utf-8", "surrogateescape"), name="my vocabulary.txt")
    assert (report.status, report.text) == (status, text.decode())
    assert report.text.startswith("my vocabulary.txt:")
    assert bardolex.lint(data, name=folder / "x.txt").text.startswith(str(folder / "x.txt"))


def test_a_finding_has_named_fields():
    report = bardolex.lint(SMALL.replace(b"the rose(it)", b"the rose"))
    error, warning = report.findings
    assert (error.line, error.severity, error.notes) == (8, "error", ())
    assert "Couldnt find genda of noun" in error.message
    assert (warning.line, warning.severity) == (13, "warning")
    assert (report.status, report.errors, report.warnings) == (2, 1, 1)
