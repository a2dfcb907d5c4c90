#!/usr/bin/env bash
# Thirty seconds of the language server's fuzz target (fuzz/lsp_fuzzer.cpp)
# on every core: random frames, and random edits and requests on the bundled
# vocabularies. Any crash, report, failed check, input over two seconds or
# memory over the limit fails it; see build-fuzz/lsp-findings/.
set -euo pipefail
source .ci/lib.sh
need_packages clang libclang-rt-14-dev nlohmann-json3-dev

build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBARDOLEX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target bardolex_lsp_fuzz

rm -rf "$build/lsp-corpus" "$build/lsp-seeds" "$build/lsp-findings"
mkdir -p "$build/lsp-corpus" "$build/lsp-findings"
bash fuzz/lsp_seed_corpus.sh "$build/lsp-seeds"
log="$build/lsp-fuzz.log"
status=0
"$build/fuzz/bardolex_lsp_fuzz" "$build/lsp-corpus" "$build/lsp-seeds" -fork="$(nproc)" \
  -max_len=65536 -timeout=2 -rss_limit_mb=2048 -max_total_time=30 \
  -artifact_prefix="$build/lsp-findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
grep -E '^#[0-9]+: cov:' "$log" | tail -1
if [ $status -ne 0 ] || ls "$build/lsp-findings" | grep -q .; then
  tail -60 "$log"
  echo "the fuzzer found a fault (exit status $status); the inputs are in $build/lsp-findings/"
  exit 1
fi
echo "no fault found in 30 seconds"
