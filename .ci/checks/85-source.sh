#!/usr/bin/env bash
# The source archive holds what a build needs and nothing of this clone's own:
# unpacked elsewhere, it builds and passes every test, and builds the Python
# wheel, without the network (where this machine lets a command go without
# one).
set -euo pipefail
source .ci/lib.sh

rm -f build/bardolex-*.tar.gz
(cd build && cpack --config CPackSourceConfig.cmake >/dev/null)
archive=$(ls build/bardolex-*.tar.gz)
listing=$(tar -tzf "$archive")
if grep -E '^[^/]+/(\.git|build|build-[^/]*|out|python/build|python/dist)(/|$)|/node_modules/|/__pycache__/|\.egg-info/' <<<"$listing"; then
  echo "$archive holds the files above, which are no source"
  exit 1
fi
for file in CMakeLists.txt CMakePresets.json LICENSE poet.txt packaging/copyright tests/CMakeLists.txt; do
  grep -qx "[^/]*/$file" <<<"$listing" || { echo "$archive lacks $file"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -xzf "$archive" -C "$work"
cd "$work"/bardolex-*
offline=()
unshare --net true 2>/dev/null && offline=(unshare --net)
"${offline[@]}" cmake --workflow --preset test >"$work/test.log" 2>&1 || {
  tail -40 "$work/test.log"
  echo "the unpacked source archive does not build and pass its tests"
  exit 1
}
grep -E 'tests passed' "$work/test.log"
echo "$(basename "$archive") builds and passes its tests${offline:+ without the network}"
# The Python wheel too, where Debian's Python packages for it are installed
# (the python check installs them).
if /usr/bin/python3 -c 'import build, setuptools, wheel' 2>/dev/null; then
  # setuptools alone, as the package's page says; the python check builds
  # it through CMake.
  (cd python && "${offline[@]}" /usr/bin/python3 -m build --wheel --no-isolation) \
    >"$work/python.log" 2>&1 || {
    tail -40 "$work/python.log"
    echo "the unpacked source archive does not build the Python wheel"
    exit 1
  }
  echo "it builds $(basename python/dist/bardolex-*.whl)${offline:+ without the network}"
fi
