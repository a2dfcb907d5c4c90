#!/usr/bin/env bash
# libbardolex as its users get it: its manual renders cleanly; installed into
# a prefix, the C example builds against it through find_package and through
# pkg-config, and both write what the installed bardolex writes.
set -euo pipefail
source .ci/lib.sh
need_packages groff-base pkg-config gcc

expect_manual_renders doc/libbardolex.3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install build --prefix "$prefix" >/dev/null
libdir=$(find "$prefix" -name 'libbardolex.so.1' -printf '%h\n' | head -1)
for file in include/bardolex/bardolex.h share/man/man3/libbardolex.3.gz; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
[ -f "$libdir/libbardolex.a" ] || { echo "not installed: libbardolex.a"; exit 1; }
exported=$(nm -D --defined-only "$libdir/libbardolex.so.1" | awk '$2 == "T" { print $3 }' | sed 's/@.*//' | sort)
unexpected=$(grep -v '^bardolex_' <<<"$exported" || true)
[ -z "$unexpected" ] || { echo "libbardolex exports more than its interface:"; echo "$unexpected"; exit 1; }

vocabulary=$prefix/share/bardolex/poet.txt
expected=$("$prefix/bin/bardolex" "$vocabulary" -S77 || true; "$prefix/bin/bardolex" "$vocabulary" -S4242 || true)

cmake -S examples/c -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
cc -std=c99 -Wall -Wextra -pedantic -Werror examples/c/poem.c -o "$work/poem-pkg-config" \
  $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs bardolex)

# The README's own example, as a reader would paste it.
sed -n '/^```c$/,/^```$/p' README.md | sed '1d;$d' >"$work/readme.c"
cc -std=c99 -Wall -Wextra -pedantic -Werror "$work/readme.c" -o "$work/readme" \
  $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs bardolex)
cp "$vocabulary" "$work/poet.txt"
readme=$(cd "$work" && LD_LIBRARY_PATH="$libdir" ./readme)
# The poem alone: the command's lines after the header, up to the blank line.
poem77=$("$prefix/bin/bardolex" "$vocabulary" -S77 | sed -n '4,$p' | sed '/^$/,$d' || true)
[ "$readme" = "$poem77" ] || {
  echo "the README's example writes another poem than bardolex poet.txt -S77:"
  echo "$readme"
  exit 1
}
echo "the README's example writes the poem of bardolex poet.txt -S77"
# The README's rpath form starts without LD_LIBRARY_PATH.
cc -std=c99 "$work/readme.c" -o "$work/readme-rpath" $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs bardolex) \
  -Wl,-rpath,"$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --variable=libdir bardolex)"
[ "$(cd "$work" && env -u LD_LIBRARY_PATH ./readme-rpath)" = "$poem77" ] || { echo "the rpath build does not start alone"; exit 1; }

for poem in "$work/cmake/poem" "$work/poem-pkg-config"; do
  got=$(cd "$work" && LD_LIBRARY_PATH="$libdir" "$poem" "$vocabulary" 77 4242)
  if [ "$got" != "$expected" ]; then
    echo "$poem writes other poems than bardolex:"
    diff <(echo "$expected") <(echo "$got") || true
    exit 1
  fi
  echo "the C example built by $(basename "$poem") writes bardolex's poems"
done
