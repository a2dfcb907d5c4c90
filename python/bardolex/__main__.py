"""python3 -m bardolex ARGS...: the bardolex command, its very bytes and status."""

import sys

from . import run


def main() -> int:
    result = run(sys.argv[1:])
    sys.stdout.buffer.write(result.output)
    sys.stdout.buffer.flush()
    return result.status


if __name__ == "__main__":
    sys.exit(main())
