#!/usr/bin/env bash
# Thirty seconds of bardolex-poem's fuzz target (fuzz/poem_fuzzer.cpp): random
# command lines run in process against good and bad vocabularies. Any crash,
# sanitizer report, failed check or input over two seconds fails it; see
# build-fuzz/poem-findings/.
set -euo pipefail
source .ci/lib.sh
need_packages clang libclang-rt-14-dev

build=$PWD/build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBARDOLEX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target bardolex_poem_fuzz

corpus=$build/poem-corpus seeds=$build/poem-seeds findings=$build/poem-findings
rm -rf "$corpus" "$seeds" "$findings"
mkdir -p "$corpus" "$seeds" "$findings"
i=0
for line in '-s5|-n3|-fjson' '--list' 'sea|-fmarkdown|-w20' 'bad' '-|-n2' 'nofit|-l0' '--l=3' \
  'odd|--format=ndjson|-n4' '-s4294967295|-n3|--count=2' 'folder.txt' '--|-x' 'se'; do
  printf '%s' "$line" | tr '|' '\0' >"$seeds/seed-$((i++))"
done
log=$build/poem-fuzz.log
status=0
# The target works in a folder of its own, so every path given is absolute.
"$build/fuzz/bardolex_poem_fuzz" "$corpus" "$seeds" -dict="$PWD/fuzz/poem.dict" -max_len=512 \
  -timeout=2 -rss_limit_mb=2048 -max_total_time=30 -artifact_prefix="$findings/" \
  -print_final_stats=1 >"$log" 2>&1 || status=$?
grep -E '^#[0-9]+.*cov:' "$log" | tail -1
if [ $status -ne 0 ] || ls "$findings" | grep -q .; then
  tail -60 "$log"
  echo "the fuzzer found a fault (exit status $status); the inputs are in $findings/"
  exit 1
fi
echo "no fault found in 30 seconds"
