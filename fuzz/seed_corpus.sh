#!/usr/bin/env bash
# Writes the fuzzer's seed corpus into DIR: each test fixture and bundled
# vocabulary behind a 12-byte header (seed, width, lines, no flags, no heap
# request refused), with a few widths and line counts among them.
# Usage: fuzz/seed_corpus.sh DIR
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: $0 DIR}
mkdir -p "$out"
shopt -s nullglob
widths=('\074\000\000\000' '\024\000\000\000' '\005\000\000\000' '\377\377\377\377')
lines=('\006' '\001' '\010' '\000')
n=0
for file in tests/fixtures/* poet.txt examples/*.txt; do
  [ -f "$file" ] || continue
  seed=$(printf '\\%03o\\000\\000\\000' $((n % 256)))
  header="$seed${widths[n % 4]}${lines[n / 4 % 4]}\\000\\000\\000"
  { printf "$header"; cat "$file"; } >"$out/seed-$n-$(basename "$file")"
  n=$((n + 1))
done
echo "$n seed inputs in $out"
