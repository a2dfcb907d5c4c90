#!/usr/bin/env bash
# The benchmark still works: bench/run on its smallest poet file only, with
# the program the test step built. Its targets are judged from a full run,
# not here, since CI machines time too unevenly.
set -euo pipefail
source .ci/lib.sh
need_packages hyperfine time python3

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
BENCH_DATA=$data bench/run --smoke build/bardolex
# bardolex-poem's poems per second, with the tested build; the figure is
# printed, not judged, for the same reason.
bench/poem build/bardolex-poem
