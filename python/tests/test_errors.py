"""Failures as values: the command's messages as BardolexError, wrong
settings as ValueError and TypeError, and a closed poet."""

import pickle
import re
import subprocess
import sys

import pytest

import bardolex
from conftest import BARDOLEX, SOURCE, VOCABULARIES, command

GOOD = (SOURCE / "tests" / "fixtures" / "sweep-poem.txt").read_bytes()

# Vocabularies the command refuses, each for another of its messages.
BAD_VOCABULARIES = {
    "empty": b"",
    "comments only": b"; nothing\n\n",
    "no nouns keyword": GOOD.replace(b"&NOUNS\n", b""),
    "indented keyword": GOOD.replace(b"&VERBS\n", b" &VERBS\n"),
    "no exclamation": GOOD.replace(b"O\nAlas\n", b""),
    "no nouns": GOOD.replace(b"the king(he) /person/\nthe rose(it) /thing/\n", b""),
    "no verbs": GOOD.replace(b"*sub loves *obj\nweeps\n", b""),
    "template before header": GOOD.replace(b"/person/thing/\n*sub", b"*sub"),
    "header of one type": GOOD.replace(b"/person/thing/\n", b"/person/\n"),
    "quality header with (": GOOD.replace(b"&QUALITIES\n/person/", b"&QUALITIES\n/per(son/"),
    "quality header no type": GOOD.replace(b"&QUALITIES\n/person/", b"&QUALITIES\nperson"),
    "quality header without quality": GOOD.replace(b"heart(it) /thing/\n", b""),
    "no gender marker": GOOD.replace(b"the rose(it)", b"the rose"),
    "too few slashes": GOOD.replace(b"the rose(it) /thing/", b"the rose(it) thing/"),
    "not UTF-8 in a bad line": GOOD.replace(b"the rose(it)", b"the r\xffse"),
    "CR line ends": GOOD.replace(b"\n", b"\r"),
    "binary": (SOURCE / "tests" / "fixtures" / "binary.bin").read_bytes(),
    "load error fixture": (SOURCE / "tests" / "fixtures" / "sweep-load-error.txt").read_bytes(),
}

NO_FIT = GOOD.replace(b"/person/thing/\n", b"/beast/beast/\n")


@pytest.mark.parametrize("data", BAD_VOCABULARIES.values(), ids=BAD_VOCABULARIES.keys())
def test_a_vocabulary_the_command_refuses_raises_its_message(data, folder):
    status, expected = command(BARDOLEX, ["poet.txt", "-S1"], folder, {"poet.txt": data})
    assert status == 1 and expected
    with pytest.raises(bardolex.BardolexError) as raised:
        bardolex.load(data)
    assert raised.value.output == expected
    assert str(raised.value) == expected.decode("utf-8", "surrogateescape").rstrip("\n")
    with pytest.raises(bardolex.BardolexError) as from_file:
        bardolex.load_file(folder / "poet.txt")
    assert from_file.value.output == expected


def test_files_that_cannot_be_read_raise_the_commands_messages(folder):
    (folder / "folder").mkdir()
    for name, message in [
        ("missing.txt", b"Unable to open poet file\nCouldnt load poet\n"),
        ("folder", b"Trouble reading poet file\nCouldnt load poet\n"),
    ]:
        assert command(BARDOLEX, [name], folder) == (1, message)
        with pytest.raises(bardolex.BardolexError) as raised:
            bardolex.load_file(folder / name)
        assert raised.value.output == message
        assert str(raised.value) == message.decode().rstrip("\n")


def test_no_nouns_to_fit_a_verb_is_a_poem_error_with_the_commands_bytes(folder):
    poet = bardolex.load(NO_FIT)
    for lines in [1, 6]:
        status, expected = command(
            BARDOLEX, ["poet.txt", "-S77", f"-L{lines}"], folder, {"poet.txt": NO_FIT}
        )
        assert (status, expected) == (1, b"Couldnt find nouns to fit any verb\n")
        with pytest.raises(bardolex.BardolexError) as raised:
            poet.poem(seed=77, lines=lines)
        assert raised.value.output == expected
        assert str(raised.value) == "Couldnt find nouns to fit any verb"
        with pytest.raises(bardolex.BardolexError):
            poet.poems([1, 2], lines=lines)
    # The empty poem needs no verb.
    assert command(BARDOLEX, ["poet.txt", "-S77", "-L0"], folder)[1] == b"\n 77 \n\n\n\n"
    assert poet.poem(seed=77, lines=0).data == b""


def test_memory_refused_to_a_poem_is_a_memory_error_with_the_commands_lines(folder):
    # Within 400 MB of address space, a poem of twenty million lines needs
    # more than its buffer can grow to.
    limited = "import resource; resource.setrlimit(resource.RLIMIT_AS, (400 << 20, 400 << 20)); "
    code = limited + (
        "import sys, bardolex\n"
        "poet = bardolex.load_file(sys.argv[1])\n"
        "try:\n"
        "    poet.poem(seed=1, lines=20_000_000)\n"
        "except MemoryError as error:\n"
        "    assert isinstance(error, bardolex.BardolexError), type(error)\n"
        "    sys.stdout.buffer.write(error.output)\n"
    )
    python = subprocess.run(
        [sys.executable, "-c", code, str(VOCABULARIES[0])], stdout=subprocess.PIPE, check=True
    )
    pattern = (
        rb"Ran out of memory allocating buffer to recieve poems\n"
        rb"Couldnt allocate [0-9]+ bytes\nRan out of memory\n"
    )
    assert re.fullmatch(pattern, python.stdout), python.stdout
    ran = subprocess.run(
        [sys.executable, "-c", limited + "import os, sys; os.execv(sys.argv[1], sys.argv[1:])",
         str(BARDOLEX), str(VOCABULARIES[0]), "-S1", "-L20000000"],
        stdout=subprocess.PIPE,
        check=False,
    )
    assert ran.returncode == 1 and re.fullmatch(pattern, ran.stdout), ran.stdout


def test_the_zero_bytes_of_a_file_without_a_type_name_are_no_memory_error():
    with pytest.raises(bardolex.BardolexError) as raised:
        bardolex.load(b"; only a comment\n")
    assert raised.value.output == b"Couldnt allocate 0 bytes\nRan out of memory\n"
    assert not isinstance(raised.value, MemoryError)


def test_the_error_keeps_its_message_and_output_through_pickle():
    with pytest.raises(bardolex.BardolexError) as raised:
        bardolex.load(b"&NOUNS\n")
    copy = pickle.loads(pickle.dumps(raised.value))
    assert (type(copy), str(copy), copy.output) == (
        bardolex.BardolexError,
        str(raised.value),
        raised.value.output,
    )
    assert repr(raised.value).startswith("BardolexError(")
    assert bardolex.BardolexError.__module__ == "bardolex"


OUT_OF_RANGE = [
    ({"seed": -1}, "seed"),
    ({"seed": 2**32}, "seed"),
    ({"seed": 2**64}, "seed"),
    ({"lines": 2**31}, "lines"),
    ({"lines": -(2**31) - 1}, "lines"),
    ({"width": 2**31}, "width"),
    ({"width": -(2**100)}, "width"),
]


@pytest.mark.parametrize("settings, name", OUT_OF_RANGE)
def test_settings_out_of_range_raise_value_error(settings, name):
    poet = bardolex.load_file(VOCABULARIES[0])
    with pytest.raises(ValueError, match=name):
        poet.poem(**settings)
    with pytest.raises(ValueError, match=name):
        poet.poems([settings.get("seed", 1)], **{k: v for k, v in settings.items() if k != "seed"})
    if name == "seed":
        with pytest.raises(ValueError, match="seed"):
            bardolex.number(settings["seed"])


WRONG_TYPES = [
    {"seed": 1.0},
    {"seed": "1"},
    {"lines": 6.0},
    {"width": "60"},
    {"width": None},
    {"lines": b"6"},
]


@pytest.mark.parametrize("settings", WRONG_TYPES, ids=repr)
def test_settings_of_the_wrong_type_raise_type_error(settings):
    poet = bardolex.load_file(VOCABULARIES[0])
    with pytest.raises(TypeError):
        poet.poem(**settings)


def test_arguments_the_functions_do_not_take_raise_type_error():
    poet = bardolex.load_file(VOCABULARIES[0])
    calls = [
        lambda: poet.poem(77),
        lambda: poet.poem(colour=1),
        lambda: poet.poems(5),
        lambda: poet.poems([1.5]),
        lambda: bardolex.number(1.0),
        lambda: bardolex.load(12),
        lambda: bardolex.load(["text"]),
        lambda: bardolex.load_file(12),
        lambda: bardolex.lint(None),
        lambda: bardolex.run("poet.txt"),
        lambda: bardolex.run([1]),
        lambda: bardolex.Poet(),
        lambda: bardolex.Poem(),
    ]
    for call in calls:
        with pytest.raises(TypeError):
            call()


def test_ints_of_other_types_and_bools_are_ints():
    class Index:
        def __index__(self):
            return 77

    poet = bardolex.load_file(VOCABULARIES[0])
    assert poet.poem(seed=Index(), lines=True).data == poet.poem(seed=77, lines=1).data


def test_a_nul_in_a_path_or_name_raises_value_error():
    for call in [
        lambda: bardolex.load_file("poet\0.txt"),
        lambda: bardolex.run(["poet.txt", "-S\0"]),
        lambda: bardolex.lint(GOOD, name="a\0b"),
    ]:
        with pytest.raises(ValueError):
            call()


def test_a_closed_poet_refuses_poems():
    poet = bardolex.load(GOOD)
    poet.close()
    poet.close()
    assert poet.closed
    for call in [lambda: poet.poem(seed=1), lambda: poet.poems([1])]:
        with pytest.raises(ValueError, match="^this poet is closed$"):
            call()
    with pytest.raises(ValueError, match="closed"):
        with poet:
            pass


def test_with_closes_the_poet_even_after_an_error():
    with pytest.raises(KeyError):
        with bardolex.load(GOOD) as poet:
            assert not poet.closed
            poet.poem(seed=1)
            raise KeyError
    assert poet.closed
