#!/usr/bin/env bash
# Writes a fuzz target's seed corpus into DIR, one input for each test fixture
# and bundled vocabulary: for `run`, the file behind a 12-byte header (seed,
# width, lines, no flags, no heap request refused), with a few widths and line
# counts among them; for `lint`, the file itself; for `library`, the file
# behind a program of calls that loads it both ways, composes, lints, runs
# and closes (see library_fuzzer.cpp).
# Usage: fuzz/seed_corpus.sh run|lint|library DIR
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: $0 run|lint|library DIR}
out=${2:?usage: $0 run|lint|library DIR}
mkdir -p "$out"
shopt -s nullglob
widths=('\074\000\000\000' '\024\000\000\000' '\005\000\000\000' '\377\377\377\377')
lines=('\006' '\001' '\010' '\000')
# Calls of the library's program, each its operation byte and its arguments.
load_memory='\000\000\000'                                  # slot 0, the whole file
load_file='\001\001\000'                                    # slot 1, the whole file
compose='\002\000\115\000\000\000\006\074\000\000\000'      # slot 0, seed 77, 6 lines, width 60
compose_file='\003\001\014\000\000\000\003\024\000\000\000' # slot 1, seed 12, 3 lines, width 20
lint='\005\001\000'                                         # named poet.txt, the whole file
run_help='\006\000\003\000\002\003\000\007\000\000\000\000\000' # bardolex FILE ? -h
close='\007\000'
program="$load_memory$compose$lint$load_file$compose_file$run_help$close"
program_length=$(printf "$program" | wc -c)
n=0
for file in tests/fixtures/* poet.txt examples/*.txt; do
  [ -f "$file" ] || continue
  case $target in
    run)
      seed=$(printf '\\%03o\\000\\000\\000' $((n % 256)))
      header="$seed${widths[n % 4]}${lines[n / 4 % 4]}\\000\\000\\000"
      ;;
    lint) header='' ;;
    library) header="$(printf '\\%03o\\000' "$program_length")$program" ;;
    *) echo "no fuzz target $target" >&2; exit 2 ;;
  esac
  { printf "$header"; cat "$file"; } >"$out/seed-$n-$(basename "$file")"
  n=$((n + 1))
done
echo "$n seed inputs in $out"
