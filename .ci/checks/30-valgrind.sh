#!/usr/bin/env bash
# The end-to-end cases of the test suite with the program under valgrind's
# memcheck (a poem, the help, each loader error, bad input, refused requests):
# each run must end with no error and every heap block freed.
set -euo pipefail
source .ci/lib.sh
need_packages valgrind

build=build-valgrind
# valgrind follows the heap through the shared C library, but only a shared
# libstdc++ gives back its exception pool (72 KB, taken at start-up) when
# valgrind asks at exit: this build links the C++ runtime shared too.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBARDOLEX_STATIC_RUNTIME=OFF >/dev/null
cmake --build "$build"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# An error, or a block of any kind still allocated at the end, changes the
# exit status from 1 to 99, which the tests take as a failure.
export BARDOLEX_TEST_LAUNCHER="valgrind --tool=memcheck --leak-check=full --show-leak-kinds=all
  --errors-for-leak-kinds=all --error-exitcode=99 --log-file=$logs/run-%p.log"
# The bundled vocabularies' many seeds and the timing rows would take too long
# under valgrind; both run in the other builds.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -R '^(RunTest|BadInputTest|RefusedAllocationTest)\.'

shopt -s nullglob
runs=("$logs"/run-*.log)
[ ${#runs[@]} -ge 50 ] || { echo "only ${#runs[@]} runs under valgrind"; exit 1; }
status=0
for log in "${runs[@]}"; do
  if ! grep -q 'All heap blocks were freed' "$log" || ! grep -q 'ERROR SUMMARY: 0 errors' "$log"; then
    echo "== $(basename "$log")"
    cat "$log"
    status=1
  fi
done
[ $status -eq 0 ] && echo "${#runs[@]} runs under valgrind: no error, all heap blocks freed"

# The library in process: every allocation of a load and of a poem refused
# in turn, each call giving back all it took.
unset BARDOLEX_TEST_LAUNCHER
if ! valgrind --tool=memcheck --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
  --error-exitcode=99 --log-file="$logs/library.log" "$build/tests/bardolex_tests" \
  --gtest_filter='LibraryMemoryTest.*:LibraryTest.MisuseAndNullsAreHandled' >/dev/null; then
  cat "$logs/library.log"
  status=1
else
  echo "the library's refused allocations under valgrind: no error, all heap blocks freed"
fi
exit $status
