"""Generated poet files, mostly valid ones, and settings: the package gives
the command's bytes, or raises BardolexError whose output is the command's
bytes. lint() agrees with bardolex-lint on the same files."""

from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import bardolex
from conftest import BARDOLEX, BARDOLEX_LINT, command, command_poem, framed

TYPES = st.sampled_from(["person", "thing", "beast", "place", "x"])
GENDERS = st.sampled_from(["(he)", "(she)", "(it)", "(they)", "(i)", "(we)"])
WORDS = st.sampled_from(["the king", "the rose", "a fox", "the grey sea", "you", "Anna", "é"])
TEMPLATES = st.sampled_from(
    [
        "*sub loves *obj",
        "*sub weeps for *pobj sorrow and *obj",
        "*sub hides *ref from *obj",
        "*psub heart breaks for *obj",
        "weeps",
        "*sub waits for *obj by the water.",
        "*sub *sub *obj *obj *psub *pobj *ref",
    ]
)
# A line of anything, for the files that are not quite right.
NOISE = st.binary(max_size=12) | st.sampled_from(
    [b"&NOUNS", b"&ENDVERBS", b"/", b"//", b"(he)", b" ", b"*sub", b"\r", b"\0"]
)


def tags(types):
    return " ".join(f"/{name}/" for name in types)


@st.composite
def noun_lines(draw):
    gender = draw(GENDERS) if draw(st.integers(0, 39)) else ""
    return draw(WORDS) + gender + " " + tags(draw(st.lists(TYPES, min_size=1, max_size=3)))


@st.composite
def sections(draw):
    exclamations = draw(
        st.lists(st.sampled_from(["O", "Alas", "Listen,", "Hark"]), min_size=1, max_size=3)
    )
    nouns = draw(st.lists(noun_lines(), min_size=1, max_size=6))
    verbs = []
    for _ in range(draw(st.integers(1, 4))):
        verbs.append(f"/{draw(TYPES)}/{draw(TYPES)}/")
        verbs += draw(st.lists(TEMPLATES, min_size=1, max_size=3))
    qualities = []
    for _ in range(draw(st.sampled_from([1, 1, 2, 3, 0]))):
        qualities.append(f"/{draw(TYPES)}/")
        qualities += draw(st.lists(noun_lines(), min_size=1, max_size=3))
    parts = [
        ["&EXCLAMATIONS", *exclamations, "&ENDEXCLAMATIONS"],
        ["&NOUNS", *nouns, "&ENDNOUNS"],
        ["&VERBS", *verbs, "&ENDVERBS"],
        ["&QUALITIES", *qualities, "&ENDQUALITIES"],
    ]
    parts = draw(st.permutations(parts))
    lines = [line.encode() for part in parts for line in part]
    if draw(st.booleans()):
        lines.insert(0, b"; a comment")
    # One in four files is bent: a line lost, or one of noise put in.
    for _ in range(draw(st.integers(0, 3)) // 3 * draw(st.integers(1, 3))):
        where = draw(st.integers(0, len(lines) - 1))
        if draw(st.booleans()):
            del lines[where]
        else:
            lines.insert(where, draw(NOISE))
    end = b"\r\n" if draw(st.integers(0, 9)) == 0 else b"\n"
    return end.join(lines) + end


# One folder serves every example of a test, and a busy machine may
# generate slowly: neither is a fault.
TOLERATED = [HealthCheck.function_scoped_fixture, HealthCheck.too_slow]

SEEDS = st.integers(0, 2**32 - 1)
LINES = st.integers(-3, 14) | st.sampled_from([0, -1, -(2**31), 40])
WIDTHS = st.integers(-3, 90) | st.sampled_from([2**31 - 1, -(2**31), 0])


@settings(suppress_health_check=TOLERATED)
@given(data=sections(), seed=SEEDS, lines=LINES, width=WIDTHS)
def test_generated_vocabularies_give_the_commands_bytes(data, seed, lines, width, tmp_path):
    (tmp_path / "poet.txt").write_bytes(data)
    status, expected = command_poem(tmp_path / "poet.txt", seed, lines, width, tmp_path)
    assert status == 1
    try:
        with bardolex.load(data) as poet:
            got = framed(poet.poem(seed=seed, lines=lines, width=width))
    except bardolex.BardolexError as error:
        got = error.output
        assert str(error) == error.output.decode("utf-8", "surrogateescape").rstrip("\n")
    assert got == expected


@settings(max_examples=100, suppress_health_check=TOLERATED)
@given(data=sections())
def test_generated_vocabularies_lint_as_bardolex_lint(data, tmp_path):
    status, text = command(BARDOLEX_LINT, ["poet.txt"], tmp_path, {"poet.txt": data})
    report = bardolex.lint(data)
    assert (report.status, report.text) == (status, text.decode("utf-8", "surrogateescape"))
    assert report.errors + report.warnings == len(report.findings)
    assert (report.status == 2) == (report.errors > 0)
    # An error is exactly what stops bardolex loading the file.
    try:
        bardolex.load(data).close()
        loads = True
    except bardolex.BardolexError:
        loads = False
    assert loads == (report.errors == 0)
