"""The exceptions the engine's messages come as."""

import re

__all__ = ["BardolexError", "BardolexMemoryError"]


class BardolexError(Exception):
    """The command would write a message instead of a poem.

    str(error) is the message, its lines joined by line feeds; error.output
    is exactly what the command writes in this case, such as
    b"Couldnt find &NOUNS\\nCouldnt load poet\\n", and error.message the
    message again.
    """

    def __init__(self, message: str, output: bytes) -> None:
        super().__init__(message, output)
        self.message = message
        self.output = output

    def __str__(self) -> str:
        return self.message


class BardolexMemoryError(BardolexError, MemoryError):
    """The engine was refused memory, and says so as the command does
    ("Couldnt allocate N bytes", "Ran out of memory"): caught as a MemoryError
    and as a BardolexError, whose output is the command's bytes."""


# A refusal of N bytes; a file without a type name gets the same lines for
# 0 bytes, which is no refusal but the file's fault.
_REFUSED = re.compile(rb"(?:^|\n)Couldnt allocate [1-9][0-9]* bytes\nRan out of memory\n$")


def _error_for(message: str, output: bytes) -> BardolexError:
    """The exception for a message of the engine (called by the extension)."""
    if _REFUSED.search(output):
        return BardolexMemoryError(message, output)
    return BardolexError(message, output)
