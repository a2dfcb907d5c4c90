# Types of the extension module; the package re-exports Poet and Poem.
from types import TracebackType
from typing import Any, Dict, Iterable, List, Optional, Tuple, Type

__version__: str

class Poem:
    """One poem, as Poet.poem() composed it: str(poem) is its text, bytes(poem) its bytes."""

    @property
    def number(self) -> int:
        """The number the command's header line shows, which brings this poem back as the seed."""
    @property
    def data(self) -> bytes:
        """Exactly what the command writes between its header line and the closing blank line."""
    @property
    def text(self) -> str:
        """data decoded as UTF-8 with "surrogateescape", so any byte survives."""
    @property
    def seed(self) -> int:
        """The seed the poem was composed with."""
    @property
    def lines(self) -> int:
        """The line count asked for (the command's -L)."""
    @property
    def width(self) -> int:
        """The line width asked for (the command's -W)."""
    def __bytes__(self) -> bytes: ...

class Poet:
    """A loaded vocabulary, from bardolex.load() or bardolex.load_file()."""

    @property
    def closed(self) -> bool:
        """True once close() has been called."""
    def poem(self, *, seed: Optional[int] = None, lines: int = 6, width: int = 60) -> Poem:
        """Composes one poem, exactly what `bardolex FILE -SSEED -LLINES -WWIDTH` writes."""
    def poems(self, seeds: Iterable[int], *, lines: int = 6, width: int = 60) -> List[Poem]:
        """A poem for each seed, composed in one release of the GIL."""
    def explain(
        self, *, seed: Optional[int] = None, lines: int = 6, width: int = 60
    ) -> Dict[str, Any]:
        """The poem of poem(), line by line, with the vocabulary lines that made each."""
    def stats(self, *, samples: int = 10000, lines: int = 6, width: int = 60) -> Dict[str, Any]:
        """The figures of a sample of poems, as `bardolex-lint --stats` gives them."""
    def close(self) -> None:
        """Gives the vocabulary's memory back; later poem() calls raise ValueError."""
    def __enter__(self) -> "Poet": ...
    def __exit__(
        self,
        exc_type: Optional[Type[BaseException]],
        exc: Optional[BaseException],
        traceback: Optional[TracebackType],
    ) -> None: ...

def load(text: bytes, source: str, /) -> Poet: ...
def load_file(path: bytes, source: str, /) -> Poet: ...
def number(seed: int, /) -> int: ...
def run(argv: Tuple[bytes, ...], /) -> Tuple[int, bytes]: ...
def lint(text: bytes, name: bytes, json: bool, /) -> Tuple[int, bytes]: ...
