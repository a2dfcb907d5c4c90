#!/usr/bin/env bash
# The Python package as its users get it: the wheel of the python workflow,
# installed from the wheel alone with pip into a fresh venv of Debian's
# python3, writes the poem and runs the command as build/bardolex does; then
# the package's tests, with that venv, against build/bardolex and
# build/bardolex-lint, every path of the extension under valgrind, and the
# benchmark's smoke run.
set -euo pipefail
source .ci/lib.sh
need_packages python3-dev python3-build python3-setuptools python3-wheel python3-venv \
  python3-pytest python3-hypothesis binutils valgrind

source_dir=$PWD
[ -f build/CMakeCache.txt ] || cmake --preset default -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --workflow --preset python >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/dist"
cp build/python/dist/bardolex-*.whl "$work/dist/"
echo "built: $(basename "$work"/dist/*.whl)"

cd "$work"
/usr/bin/python3 -m venv v >/dev/null
v/bin/pip install --quiet --no-index dist/bardolex-*.whl
cp "$source_dir/poet.txt" .
want=$("$source_dir/build/bardolex" poet.txt -S77; echo "status $?")
got=$(v/bin/python -c '
import sys, bardolex
poem = bardolex.load_file("poet.txt").poem(seed=77)
sys.stdout.buffer.write(b"\n %d \n\n" % poem.number + poem.data + b"\n\n")
print("status 1")')
[ "$got" = "$want" ] || { echo "the installed package writes another poem than bardolex poet.txt -S77:"; echo "$got"; exit 1; }
got=$(v/bin/python -m bardolex poet.txt -S77; echo "status $?")
[ "$got" = "$want" ] || { echo "python -m bardolex writes otherwise than bardolex poet.txt -S77:"; echo "$got"; exit 1; }
echo "installed with pip --no-index in a fresh venv, bardolex writes bardolex poet.txt -S77"

# The venv sees Debian's pytest and hypothesis after its own packages, so
# the bardolex it imports is the one just installed.
site=$(v/bin/python -c 'import sysconfig; print(sysconfig.get_paths()["purelib"])')
echo /usr/lib/python3/dist-packages >"$site/debian-test-tools.pth"
(cd "$source_dir/python/tests" &&
  PYTHONDONTWRITEBYTECODE=1 "$work/v/bin/python" -m pytest -q -p no:cacheprovider)

# Python's own allocator hides blocks from valgrind; the system's does not.
PYTHONMALLOC=malloc valgrind -q --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --error-exitcode=9 \
  "$work/v/bin/python" "$source_dir/python/tests/memcheck.py"
echo "valgrind finds no error and no lost block in the extension's paths"

"$work/v/bin/python" "$source_dir/bench/python_bench.py" --smoke
