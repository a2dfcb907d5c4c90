#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (the asan preset): the first report aborts its process and fails its test.
set -euo pipefail
source .ci/lib.sh
need_packages clang libclang-rt-14-dev

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset asan -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --workflow --preset asan
