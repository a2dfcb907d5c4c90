#!/usr/bin/env bash
# Sixty seconds of the fuzz target (fuzz/) on every core, seeded with the test
# fixtures and the bundled vocabularies. Any crash, report, failed check, input
# over a second or memory over the limit fails it; see build-fuzz/findings/.
set -euo pipefail
source .ci/lib.sh
need_packages clang libclang-rt-14-dev

build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBARDOLEX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target bardolex_fuzz

rm -rf "$build/corpus" "$build/seeds" "$build/findings" "$build/tmp"
mkdir -p "$build/corpus" "$build/findings"
bash fuzz/seed_corpus.sh "$build/seeds"
log="$build/fuzz.log"
# Each fuzzing process writes its poet file there; one killed at the end
# leaves it behind.
mkdir -p "$build/tmp"
export TMPDIR="$PWD/$build/tmp"
status=0
"$build/fuzz/bardolex_fuzz" "$build/corpus" "$build/seeds" -fork="$(nproc)" \
  -dict=fuzz/bardolex.dict -max_len=65536 -timeout=1 -rss_limit_mb=2048 \
  -max_total_time=60 -artifact_prefix="$build/findings/" -print_final_stats=1 \
  >"$log" 2>&1 || status=$?
grep -E '^#[0-9]+: cov:' "$log" | tail -1
if [ $status -ne 0 ] || ls "$build/findings" | grep -q .; then
  tail -60 "$log"
  echo "the fuzzer found a fault (exit status $status); the inputs are in $build/findings/"
  exit 1
fi
echo "no fault found in 60 seconds"
