#!/usr/bin/env bash
# bardolex-lint: its manual renders without a warning; the built command and
# the installed one find every bundled vocabulary clean and refuse a named
# pipe at once.
set -euo pipefail
source .ci/lib.sh
need_packages groff-base

expect_manual_renders build/doc/bardolex-lint.1

shopt -s nullglob
# Exit status 0 and no finding: the summary alone.
expect_clean() {
  local lint=$1
  shift
  local output status=0
  output=$("$lint" "$@") || status=$?
  if [ "$status" -ne 0 ] || [ "$output" != "0 errors, 0 warnings" ]; then
    printf 'bardolex-lint finds problems (status %s):\n%s\n' "$status" "$output"
    exit 1
  fi
  echo "$lint: $# vocabularies clean"
}
expect_clean build/bardolex-lint poet.txt examples/*.txt

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix" >/dev/null
for file in bin/bardolex-lint share/man/man1/bardolex-lint.1.gz; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
expect_clean "$prefix/bin/bardolex-lint" "$prefix"/share/bardolex/poet.txt \
  "$prefix"/share/bardolex/examples/*.txt

# A named pipe is no file bardolex can read: an error at once, not a wait.
mkfifo "$prefix/pipe"
status=0
output=$(timeout 5 "$prefix/bin/bardolex-lint" "$prefix/pipe") || status=$?
if [ "$status" -ne 2 ] || [[ "$output" != "$prefix/pipe: error: "* ]]; then
  printf 'bardolex-lint on a named pipe (status %s):\n%s\n' "$status" "$output"
  exit 1
fi
echo "a named pipe is refused at once"
