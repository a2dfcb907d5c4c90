#!/usr/bin/env bash
# The manual renders without a warning; installed into a prefix, it names the
# configured prefix's vocabulary folder, and the installed program runs on the
# installed vocabularies. The Debian packages are 80-packages.sh's.
set -euo pipefail
source .ci/lib.sh
need_packages groff-base

expect_manual_renders build/doc/bardolex.1

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix"
[ -f doc/bardolex-lsp.1 ] && expect_manual_renders doc/bardolex-lsp.1
installed=(bin/bardolex share/man/man1/bardolex.1.gz share/bardolex/poet.txt)
[ -f build/bardolex-lsp ] && installed+=(bin/bardolex-lsp share/man/man1/bardolex-lsp.1.gz)
for file in "${installed[@]}"; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
# The manual names where the build's configured prefix keeps the vocabularies.
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' build/CMakeCache.txt)
if ! zcat "$prefix/share/man/man1/bardolex.1.gz" | grep -qF "$configured/share/bardolex/poet.txt"; then
  echo "the installed manual does not name $configured/share/bardolex/poet.txt"
  exit 1
fi
if zcat "$prefix/share/man/man1/bardolex.1.gz" | grep -q '@[A-Z_]*@'; then
  echo "the installed manual holds a placeholder left unfilled"
  exit 1
fi
shopt -s nullglob
vocabularies=("$prefix"/share/bardolex/poet.txt "$prefix"/share/bardolex/examples/*.txt)
[ ${#vocabularies[@]} -ge 3 ] || { echo "fewer than two example vocabularies installed"; exit 1; }
for vocabulary in "${vocabularies[@]}"; do
  # The exit status is 1 after a poem too; the output tells. Trailing line
  # feeds are lost to the command substitution.
  output=$("$prefix/bin/bardolex" "$vocabulary" -S42 || true)
  case "$output" in
    $'\n 42 \n\n'*.) echo "installed bardolex writes a poem from ${vocabulary#"$prefix"/}" ;;
    *) printf 'no poem from %s:\n%s\n' "$vocabulary" "$output"; exit 1 ;;
  esac
done
