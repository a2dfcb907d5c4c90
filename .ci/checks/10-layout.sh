#!/usr/bin/env bash
# The floors: no include in a folder names a folder above it, and the tree is
# formatted as .clang-format says.
set -euo pipefail
source .ci/lib.sh
need_packages clang-format

# What each folder may include besides itself.
declare -A allowed=(
  [base]=""
  [poet]="base"
  [composer]="poet base"
  [driver]="composer poet base"
  [lint]="poet base"
  [library]="driver lint composer poet base"
  [wasm]="library"
)
status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$text")
    [ "$target" = "$folder" ] && continue
    [ "$target" = "bardolex" ] && continue  # the public header
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file:$line: $folder/ may not include $target/: $text"
      status=1
    fi
  done < <(grep -n -E '#include "[^/"]+/' -r "$folder" --include='*.h' --include='*.cpp' || true)
done
[ $status -eq 0 ] && echo "every include points down or sideways within its floor"

unformatted=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -c warning || true)
if [ "$unformatted" -ne 0 ]; then
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep warning | head -20
  echo "$unformatted lines are not formatted as .clang-format says: run clang-format -i on them"
  status=1
else
  echo "the tree is formatted"
fi
exit $status
