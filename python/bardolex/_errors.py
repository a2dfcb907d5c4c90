"""The exception the engine's messages come as."""

__all__ = ["BardolexError"]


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
