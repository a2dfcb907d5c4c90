#!/usr/bin/env bash
# Runs one fuzz target on every core for SECONDS (the environment's
# BARDOLEX_FUZZ_SECONDS wins; BARDOLEX_FUZZ_JOBS sets the processes), seeded
# with the test fixtures and the bundled vocabularies. Any crash, report,
# failed check, slow input (slow again when run alone) or memory over the
# limit fails it; the inputs are kept in WORKDIR/findings/, the corpus grown
# so far in WORKDIR/corpus/.
# Usage: fuzz/run.sh run|lint|library FUZZER WORKDIR [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: $0 run|lint|library FUZZER WORKDIR [SECONDS]}
fuzzer=${2:?usage: $0 run|lint|library FUZZER WORKDIR [SECONDS]}
work=${3:?usage: $0 run|lint|library FUZZER WORKDIR [SECONDS]}
seconds=${BARDOLEX_FUZZ_SECONDS:-${4:-60}}
jobs=${BARDOLEX_FUZZ_JOBS:-$(nproc)}
case $target in
  run) timeout=1 ;;
  lint) timeout=2 ;;
  library) timeout=3 ;;
  *) echo "no fuzz target $target" >&2; exit 2 ;;
esac

rm -rf "$work/seeds" "$work/findings" "$work/tmp"
mkdir -p "$work/corpus" "$work/findings" "$work/tmp"
bash fuzz/seed_corpus.sh "$target" "$work/seeds" >/dev/null
# The words of a poet file, and those of the target's own input.
cat fuzz/bardolex.dict >"$work/dict"
[ -f "fuzz/$target.dict" ] && cat "fuzz/$target.dict" >>"$work/dict"
# Each fuzzing process writes its poet file there; one killed at the end
# leaves it behind.
export TMPDIR="$PWD/$work/tmp"
[[ $work = /* ]] && export TMPDIR="$work/tmp"
log="$work/fuzz.log"
status=0
"$fuzzer" "$work/corpus" "$work/seeds" -fork="$jobs" -dict="$work/dict" -max_len=65536 \
  -timeout="$timeout" -timeout_exitcode=70 -rss_limit_mb=2048 -max_total_time="$seconds" \
  -artifact_prefix="$work/findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
# A slow input is run again alone: one that is quick then was slowed by the
# machine (every process of a shared machine stalls at once), not by itself.
for slow in "$work"/findings/timeout-*; do
  [ -e "$slow" ] || continue
  if "$fuzzer" -timeout="$timeout" -rss_limit_mb=2048 "$slow" >>"$log" 2>&1; then
    echo "$(basename "$slow"): quick when run again alone, so the machine was slow" >>"$log"
    rm "$slow"
  fi
done
# libFuzzer ends with its timeout status (70) after a slow input; when every
# slow input was the machine's, that is no fault.
if [ $status -eq 70 ] && ! ls "$work/findings" | grep -q .; then
  echo "every slow input was quick alone: the fuzzer's timeout status is not a fault" >>"$log"
  status=0
fi
last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1 || true)
echo "$target: ${last:-no statistics} (${jobs} processes, ${seconds} s)"
if [ $status -ne 0 ] || ls "$work/findings" | grep -q .; then
  tail -60 "$log"
  echo "the $target fuzzer found a fault (exit status $status); the inputs are in $work/findings/"
  exit 1
fi
echo "no fault found by the $target fuzzer in $seconds seconds"
