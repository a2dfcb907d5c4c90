#!/usr/bin/env bash
# The library's tests under ThreadSanitizer (the tsan preset), eight threads
# sharing one poet among them: the first report fails the run.
set -euo pipefail
source .ci/lib.sh
need_packages clang libclang-rt-14-dev

cmake --preset tsan -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --workflow --preset tsan
