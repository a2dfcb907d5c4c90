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
  [variety]="lint composer poet base"
  [library]="driver variety lint composer poet base"
  [wasm]="library"
  [poem]="lint"
  [lsp]="library lint"
  [python]=""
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
  done < <(grep -n -E '#include "[^/"]+/' -r "$folder" --include='*.h' --include='*.c' --include='*.cpp' || true)
done
[ $status -eq 0 ] && echo "every include points down or sideways within its floor"

# The program's floors keep every block in tracked memory and let no failure
# be caught on its way to the end of the run: no standard container, no catch.
containers=$(grep -nE 'std::(vector|string|map|set|unordered_[a-z]+|deque|list)\b|\bcatch *\(' \
  -r base poet composer driver --include='*.h' --include='*.cpp' | grep -v 'std::string_view' || true)
if [ -n "$containers" ]; then
  echo "a standard container or a catch in the program's floors:"
  echo "$containers"
  status=1
else
  echo "no standard container and no catch in base/, poet/, composer/, driver/"
fi

# Below the command a failure is a value: nothing there ends the process,
# throws or catches. The exceptions: giving back a block that was never
# tracked, a fault of the program that ends it at once; bardolex-lint's
# entry point, the command's edge, where the heap refusing one of lint's
# standard containers is caught; and the loader's callbacks that record where
# entries come from, which tell such a refusal after the load as a flag.
ends=$(grep -nE '\b(shutdown|exit|_Exit|abort|throw)\b *\(|\bthrow\b|\bcatch *\(' \
  -r base poet composer lint variety --include='*.h' --include='*.cpp' |
  grep -vE '^base/tracked_memory\.cpp:[0-9]+: +std::exit\(1\); +// a fault of the program' |
  grep -vE '^variety/(main|sources)\.cpp:[0-9]+:.*catch \(const std::bad_alloc&\)' || true)
if [ -n "$ends" ]; then
  echo "a failure below the command that is not a value:"
  echo "$ends"
  status=1
else
  echo "below the command, no failure ends the process, throws or is caught"
fi
# The library keeps no state of a thread: each call owns what it uses.
if grep -n 'thread_local' -r library include --include='*.h' --include='*.cpp'; then
  echo "thread_local in the library"
  status=1
else
  echo "no thread_local in the library"
fi

unformatted=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -c warning || true)
if [ "$unformatted" -ne 0 ]; then
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep warning | head -20
  echo "$unformatted lines are not formatted as .clang-format says: run clang-format -i on them"
  status=1
else
  echo "the tree is formatted"
fi
exit $status
