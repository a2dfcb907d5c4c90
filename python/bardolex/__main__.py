"""python3 -m bardolex ARGS...: the bardolex command, its very bytes and status."""

import os
import signal
import sys

from . import run


def main() -> int:
    result = run(sys.argv[1:])
    try:
        sys.stdout.buffer.write(result.output)
        sys.stdout.buffer.flush()
    except BrokenPipeError:
        # The command dies of SIGPIPE when its reader has gone; so does this.
        sys.stdout = None  # type: ignore[assignment]
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)
        os.kill(os.getpid(), signal.SIGPIPE)
    return result.status


if __name__ == "__main__":
    sys.exit(main())
