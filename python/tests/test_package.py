"""The package as installed: its version, names, documentation and types,
and a module that needs no other file."""

import importlib.metadata
import pathlib
import pydoc
import re
import subprocess
import sys

import bardolex
from conftest import SOURCE, VOCABULARIES

PUBLIC = [
    "BardolexError",
    "BardolexMemoryError",
    "Finding",
    "LintReport",
    "Note",
    "Poem",
    "Poet",
    "RunResult",
    "lint",
    "load",
    "load_file",
    "number",
    "run",
]


def test_the_version_is_the_projects():
    version = re.search(
        r"project\(bardolex VERSION ([0-9.]+)", (SOURCE / "CMakeLists.txt").read_text()
    ).group(1)
    assert bardolex.__version__ == version == importlib.metadata.version("bardolex")
    metadata = importlib.metadata.metadata("bardolex")
    assert metadata["License"] == "MIT"
    assert metadata["Requires-Python"] == ">=3.9"


def test_the_package_is_the_installed_one_not_the_source_tree():
    assert not pathlib.Path(bardolex.__file__).is_relative_to(SOURCE / "python" / "bardolex")


def test_every_public_name_is_documented():
    assert sorted(bardolex.__all__) == sorted(PUBLIC + ["__version__"])
    for name in PUBLIC:
        assert getattr(bardolex, name).__doc__, name
    for cls in (bardolex.Poet, bardolex.Poem):
        for name, member in vars(cls).items():
            if not name.startswith("_"):
                assert member.__doc__, f"{cls.__name__}.{name}"
    text = pydoc.render_doc(bardolex, renderer=pydoc.plaintext)
    phrases = ["poem(self, /, *, seed=None, lines=6, width=60)", "class BardolexError", "load_file("]
    for phrase in phrases:
        assert phrase in text, phrase


def test_types_are_shipped():
    folder = pathlib.Path(bardolex.__file__).parent
    assert (folder / "py.typed").is_file() and (folder / "_bardolex.pyi").is_file()


def test_repr_says_what_things_are():
    poet = bardolex.load_file(VOCABULARIES[0])
    assert repr(poet) == f"<bardolex.Poet loaded from {str(VOCABULARIES[0])!r}>"
    poem = poet.poem(seed=77)
    assert repr(poem) == (
        "<bardolex.Poem number=77 lines=6 width=60 'The ferryman has betrayed the abbess,'...>"
    )
    assert repr(poet.poem(seed=77, lines=0)) == "<bardolex.Poem number=77 lines=0 width=60 ''>"
    poet.close()
    assert repr(poet).endswith(", closed>")
    from_text = bardolex.load(VOCABULARIES[0].read_bytes())
    assert repr(from_text).startswith("<bardolex.Poet loaded from ")


def test_the_module_links_nothing_but_the_c_library():
    module = pathlib.Path(bardolex._bardolex.__file__)
    assert module.name.endswith(".abi3.so")
    needed = subprocess.run(
        ["objdump", "-p", str(module)], stdout=subprocess.PIPE, check=True, text=True
    ).stdout
    libraries = set(re.findall(r"NEEDED\s+(\S+)", needed))
    assert libraries <= {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2"}, libraries


def test_the_module_is_importable_without_the_source_tree():
    code = "import bardolex; print(bardolex.load_file(%r).poem(seed=77).number)" % str(
        VOCABULARIES[0]
    )
    ran = subprocess.run(
        [sys.executable, "-I", "-c", code], cwd="/", stdout=subprocess.PIPE, check=True
    )
    assert ran.stdout == b"77\n"


def python_examples(readme):
    return re.findall(r"```python\n(.*?)```", readme.read_text(), re.S)


def test_the_readmes_examples_run_as_written(folder, monkeypatch, capsys):
    (folder / "poet.txt").write_bytes(VOCABULARIES[0].read_bytes())
    monkeypatch.chdir(folder)
    for readme in (SOURCE / "README.md", SOURCE / "python" / "README.md"):
        (example,) = python_examples(readme)
        exec(compile(example, str(readme), "exec"), {})
        printed = capsys.readouterr().out
        assert printed.startswith("77"), (readme, printed)
        poem = bardolex.load_file("poet.txt").poem(seed=77)
        assert poem.text in printed
