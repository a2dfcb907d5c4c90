#!/usr/bin/env bash
# Sixty seconds of each fuzz target (fuzz/: the whole run, lint, the C
# library) on every core under AddressSanitizer and UBSan, through the fuzz
# workflow, seeded with the test fixtures and the bundled vocabularies. Any
# crash, report, failed check, slow input or memory over the limit fails it;
# the inputs are then in build-fuzz/fuzz/TARGET/findings/.
set -euo pipefail
source .ci/lib.sh
need_packages clang libclang-rt-14-dev nlohmann-json3-dev libgtest-dev

BARDOLEX_FUZZ_SECONDS=60 cmake --workflow --preset fuzz
