"""The whole command: bardolex.run() and python3 -m bardolex against the
built bardolex, byte for byte and status."""

import os
import subprocess
import sys

import pytest

import bardolex
from conftest import BARDOLEX, SOURCE, command

POET = (SOURCE / "poet.txt").read_bytes()

ARGUMENTS = [
    ["poet.txt", "-S77"],
    ["poet.txt", "-s77", "-l3", "-w20"],
    ["poet.txt", "/S4242", "/L9", "/W-1"],
    ["poet.txt", "-S1", "-L0"],
    ["poet.txt", "-S1", "-L4294967295"],
    ["poet.txt", "-S99999999999", "-W4294967295"],
    ["poet.txt", "-S5", "-S6", "-x", "-", ""],
    ["poet.txt", "-?"],
    ["poet.txt", "-H"],
    ["missing.txt", "-?"],
    ["?"],
    ["?", "-S1"],
    ["missing.txt"],
    [""],
    ["-L8"],
    ["sub/poet.txt", "-S3"],
    ["sub"],
    ["empty.txt"],
    ["latin.txt", "-S8"],
]


@pytest.fixture
def files(folder):
    (folder / "sub").mkdir()
    (folder / "poet.txt").write_bytes(POET)
    (folder / "sub" / "poet.txt").write_bytes((SOURCE / "examples" / "sea.txt").read_bytes())
    (folder / "empty.txt").write_bytes(b"")
    (folder / "latin.txt").write_bytes(POET.replace(b"the abbess", b"l'abbesse \xe9"))
    return folder


@pytest.mark.parametrize("args", ARGUMENTS, ids=" ".join)
def test_run_gives_the_commands_bytes_and_status(args, files, monkeypatch):
    expected = command(BARDOLEX, args, files)
    assert bardolex.run(args, cwd=files) == expected
    monkeypatch.chdir(files)
    assert bardolex.run(args) == expected
    assert bardolex.run([os.fsencode(arg) for arg in args]) == expected


def seeded_like(output, folder):
    """What the command writes in folder with -S and the number of output's
    header: the same poem, when output came from the clock's seed."""
    number = output.split(b" ")[1].decode()
    return command(BARDOLEX, ["poet.txt", "-S" + number], folder)


def test_run_without_arguments_reads_poet_txt_where_it_runs(files, monkeypatch):
    got = bardolex.run([], cwd=files)
    assert got == seeded_like(got.output, files)
    monkeypatch.chdir(files / "sub")
    got = bardolex.run([])
    assert got == seeded_like(got.output, files / "sub")


def test_cwd_takes_paths_and_leaves_absolute_names_alone(files, tmp_path_factory):
    elsewhere = tmp_path_factory.mktemp("elsewhere")
    expected = command(BARDOLEX, ["poet.txt", "-S2"], files)
    assert bardolex.run([files / "poet.txt", "-S2"], cwd=elsewhere) == expected
    assert bardolex.run(["poet.txt", "-S2"], cwd=os.fsencode(files)) == expected
    assert bardolex.run(["poet.txt", "-S2"], cwd=elsewhere).output == (
        b"Unable to open poet file\nCouldnt load poet\n"
    )


def test_the_result_has_names_and_a_text():
    result = bardolex.run(["?"])
    assert result.status == 1 and result.output.startswith(b"Bardolex\n")
    assert result.text == result.output.decode()
    assert result == (result.status, result.output)


@pytest.mark.parametrize("args", ARGUMENTS, ids=" ".join)
def test_python_m_bardolex_is_the_command(args, files):
    ran = subprocess.run(
        [sys.executable, "-m", "bardolex", *args], cwd=files, stdout=subprocess.PIPE, check=False
    )
    assert (ran.returncode, ran.stdout) == command(BARDOLEX, args, files)


def test_python_m_bardolex_passes_arguments_that_are_not_utf8(files):
    (files / b"\xe9.txt".decode("utf-8", "surrogateescape")).write_bytes(POET)
    args = [b"\xe9.txt", b"-S12"]
    ran = subprocess.run(
        [sys.executable.encode(), b"-m", b"bardolex", *args],
        cwd=files,
        stdout=subprocess.PIPE,
        check=False,
    )
    expected = command(BARDOLEX, [os.fsdecode(arg) for arg in args], files)
    assert expected[1].startswith(b"\n 12 \n\n")
    assert (ran.returncode, ran.stdout) == expected


def test_python_m_bardolex_ends_as_the_command_when_its_reader_has_gone(files):
    # Both write after their reader closed the pipe: SIGPIPE ends both.
    def ended(program):
        reading, writing = os.pipe()
        os.close(reading)
        try:
            ran = subprocess.run(program + ["poet.txt", "-S1"], cwd=files, stdout=writing)
            return ran.returncode
        finally:
            os.close(writing)

    assert ended([sys.executable, "-m", "bardolex"]) == ended([str(BARDOLEX)]) == -13
