#!/usr/bin/env bash
# The instruction budgets: bench/budget counts a fixed set of loads, poems and
# one run of the command under callgrind and fails when a count is more than
# 2% over its budget in bench/budgets.json. Counts repeat exactly where times
# vary by a third, so this can be held on any machine.
set -euo pipefail
source .ci/lib.sh
need_packages valgrind python3 cmake ninja-build g++

bench/budget
