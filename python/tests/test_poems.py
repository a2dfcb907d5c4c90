"""Poems: byte for byte what the command writes, on every bundled
vocabulary, over many seeds, line counts and widths."""

import os
import pathlib
import time

import pytest

import bardolex
from conftest import SOURCE, VOCABULARIES, command_poem, framed

SEEDS = [0, 1, 2, 77, 4242, 65535, 2**31 - 1, 2**31, 2**31 + 77, 2**32 - 1] + [
    (seed * 2654435761) % 2**32 for seed in range(1, 21)
]
LINES = [6, 0, -1, -7, 1, 2, 13, 40]
WIDTHS = [60, 0, 1, 3, 4, 20, 200, -1, -60, 2**31 - 1, -(2**31)]


def test_every_seed_line_count_and_width_gives_the_commands_bytes(vocabulary, folder):
    poet = bardolex.load_file(vocabulary)
    cases = [(seed, 6, 60) for seed in SEEDS]
    cases += [(seed, lines, width) for seed in SEEDS[:6] for lines in LINES for width in WIDTHS]
    for seed, lines, width in cases:
        status, expected = command_poem(vocabulary, seed, lines, width, folder)
        poem = poet.poem(seed=seed, lines=lines, width=width)
        assert (status, framed(poem)) == (1, expected), (seed, lines, width)
        assert poem.number == bardolex.number(seed) == seed & 0x7FFFFFFF
        assert (poem.seed, poem.lines, poem.width) == (seed, lines, width)


def test_many_poems_at_once_are_the_poems_one_at_a_time(vocabulary):
    poet = bardolex.load_file(vocabulary)
    for lines, width in [(6, 60), (0, 60), (9, 25), (3, -1)]:
        batch = poet.poems(SEEDS, lines=lines, width=width)
        single = [poet.poem(seed=seed, lines=lines, width=width) for seed in SEEDS]
        assert [(poem.seed, poem.data) for poem in batch] == [
            (poem.seed, poem.data) for poem in single
        ]
    assert poet.poems(range(0)) == []
    assert [poem.seed for poem in poet.poems(iter([5, 3]))] == [5, 3]


def test_text_is_the_data_decoded_so_that_every_byte_survives(folder):
    # A noun with bytes that are not UTF-8, and one that is.
    vocabulary = (
        b"&EXCLAMATIONS\nO\n&ENDEXCLAMATIONS\n&NOUNS\nthe k\xffing(he) /person/\n"
        b"the r\xc3\xb6se(it) /thing/\n&ENDNOUNS\n&VERBS\n/person/thing/\n*sub loves *obj\n"
        b"&ENDVERBS\n&QUALITIES\n/person/\nheart(it) /thing/\n&ENDQUALITIES\n"
    )
    (folder / "poet.txt").write_bytes(vocabulary)
    poem = bardolex.load(vocabulary).poem(seed=9)
    assert command_poem(folder / "poet.txt", 9, 6, 60, folder)[1] == framed(poem)
    assert b"\xff" in poem.data and "\udcff" in poem.text and "\u00f6" in poem.text
    assert poem.text.encode("utf-8", "surrogateescape") == poem.data
    assert str(poem) == poem.text and bytes(poem) == poem.data


def test_every_form_of_text_and_path_loads_the_same_vocabulary():
    path = SOURCE / "examples" / "sea.txt"
    data = path.read_bytes()
    forms = [
        bardolex.load(data),
        bardolex.load(bytearray(data)),
        bardolex.load(memoryview(data)),
        bardolex.load(data.decode("utf-8", "surrogateescape")),
        bardolex.load_file(str(path)),
        bardolex.load_file(os.fsencode(path)),
        bardolex.load_file(pathlib.Path(path)),
    ]
    poems = {poet.poem(seed=31337, lines=12).data for poet in forms}
    assert len(poems) == 1


def test_text_ends_at_its_first_nul_as_a_file_does():
    data = (SOURCE / "poet.txt").read_bytes()
    cut = data.rindex(b"&ENDQUALITIES") + len(b"&ENDQUALITIES\n")
    whole = bardolex.load(data[:cut]).poem(seed=5).data
    assert bardolex.load(data[:cut] + b"\0&NOUNS\nrubbish").poem(seed=5).data == whole


def test_the_default_seed_is_the_clock_as_the_command_takes_it(folder):
    poet = bardolex.load_file(VOCABULARIES[0])
    before = int(time.time())
    poem = poet.poem()
    after = int(time.time())
    assert before <= poem.seed <= after
    assert poet.poem(seed=None).seed >= before
    assert command_poem(VOCABULARIES[0], poem.seed, 6, 60, folder)[1] == framed(poem)


def test_number_is_the_seed_without_its_top_bit():
    cases = {0: 0, 77: 77, 2**31 - 1: 2**31 - 1, 2**31: 0, 2**31 + 77: 77, 2**32 - 1: 2**31 - 1}
    assert {seed: bardolex.number(seed) for seed in cases} == cases


def test_a_poem_brought_back_by_its_number_is_the_same():
    poet = bardolex.load_file(VOCABULARIES[0])
    poem = poet.poem(seed=2**31 + 4242)
    assert poet.poem(seed=poem.number).data == poem.data


@pytest.mark.parametrize("lines", [0, -1, -(2**31)])
def test_no_lines_is_the_empty_poem(lines):
    assert bardolex.load_file(VOCABULARIES[0]).poem(seed=1, lines=lines).data == b""


def test_explain_cuts_the_poem_into_its_lines_and_names_their_sources(vocabulary):
    poet = bardolex.load_file(vocabulary)
    kinds = {"template", "header", "exclamation", "subject", "object", "quality", "qualityHeader"}
    for seed in SEEDS[:8]:
        for lines, width in [(6, 60), (0, 60), (9, 25), (-1, -1)]:
            poem = poet.poem(seed=seed, lines=lines, width=width)
            explained = poet.explain(seed=seed, lines=lines, width=width)
            assert explained["number"] == poem.number
            assert "".join(line["text"] for line in explained["lines"]) == poem.text
            assert len(explained["lines"]) == max(lines, 0)
            for line in explained["lines"]:
                assert {entry["kind"] for entry in line["entries"]} <= kinds
                assert all(entry["line"] >= 1 for entry in line["entries"])
    with pytest.raises(TypeError):
        poet.explain(77)
    poet.close()
    with pytest.raises(ValueError, match="this poet is closed"):
        poet.explain(seed=1)


def test_stats_are_the_figures_of_lint(vocabulary, folder):
    import json

    from conftest import BARDOLEX_LINT, command

    _, report = command(BARDOLEX_LINT, ["--format=json", "--stats=300", str(vocabulary)], folder)
    expected = json.loads(report)["stats"]
    del expected["file"]
    for entry in expected["never"]:
        entry.pop("why", None)
    with bardolex.load_file(vocabulary) as poet:
        assert poet.stats(samples=300) == expected
