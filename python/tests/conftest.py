"""What the tests share: the built commands they hold the package to, run in
a fresh folder, and the vocabularies of the repository.

The tests import bardolex as installed (CI installs the wheel into a fresh
venv); BARDOLEX_BINARY and BARDOLEX_LINT_BINARY name the commands, by default
those of the default preset's build/.
"""

import os
import subprocess
from pathlib import Path

import pytest
from hypothesis import settings

SOURCE = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("BARDOLEX_NATIVE_BUILD", SOURCE / "build"))
BARDOLEX = Path(os.environ.get("BARDOLEX_BINARY", BUILD / "bardolex"))
BARDOLEX_LINT = Path(os.environ.get("BARDOLEX_LINT_BINARY", BUILD / "bardolex-lint"))
VOCABULARIES = [SOURCE / "poet.txt"] + sorted((SOURCE / "examples").glob("*.txt"))

for binary in (BARDOLEX, BARDOLEX_LINT):
    if not binary.is_file():
        raise RuntimeError(f"{binary} is missing: build the default preset first")

# Generated poet files: enough of them to find a disagreement, no example
# database left in the source tree, and no deadline, since each example runs
# the command.
settings.register_profile("bardolex", max_examples=300, deadline=None, database=None)
settings.load_profile(os.environ.get("HYPOTHESIS_PROFILE", "bardolex"))


def command(binary, args, cwd, files=None):
    """Runs binary with args in cwd, after writing files ({name: bytes}) there;
    returns (exit status, standard output)."""
    for name, data in (files or {}).items():
        (Path(cwd) / name).write_bytes(data)
    result = subprocess.run([str(binary), *args], cwd=cwd, stdout=subprocess.PIPE, check=False)
    return result.returncode, result.stdout


def command_poem(poem_bytes_file, seed, lines, width, cwd):
    """What `bardolex FILE -SSEED -LLINES -WWIDTH` writes, and its status."""
    return command(BARDOLEX, [str(poem_bytes_file), f"-S{seed}", f"-L{lines}", f"-W{width}"], cwd)


def framed(poem):
    """The command's whole output for a poem: its header line, the poem and
    the closing blank line."""
    return b"\n " + str(poem.number).encode() + b" \n\n" + poem.data + b"\n\n"


@pytest.fixture
def folder(tmp_path):
    return tmp_path


@pytest.fixture(params=VOCABULARIES, ids=lambda path: path.name)
def vocabulary(request):
    return request.param
