#!/usr/bin/env bash
# The manual renders without a warning; the installed program runs on the
# installed vocabularies; the Debian package carries the right metadata.
set -euo pipefail
source .ci/lib.sh
need_packages groff-base dpkg-dev file

warnings=$(groff -man -ww -z doc/bardolex.1 2>&1)
if [ -n "$warnings" ]; then
  echo "doc/bardolex.1 does not render cleanly:"
  echo "$warnings"
  exit 1
fi

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix"
for file in bin/bardolex share/man/man1/bardolex.1 share/bardolex/poet.txt; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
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

(cd build && cpack -G DEB >/dev/null)
package=$(ls build/bardolex_*.deb)
info=$(dpkg-deb --info "$package")
echo "$info"
for field in "Package: bardolex" "Version: 1.0.0" "Section: games" "Depends: " "Description: writes a short random poem"; do
  grep -qF "$field" <<<"$info" || { echo "package metadata lacks: $field"; exit 1; }
done
contents=$(dpkg-deb --contents "$package")
echo "$contents"
for file in ./usr/bin/bardolex ./usr/share/man/man1/bardolex.1 ./usr/share/bardolex/poet.txt; do
  grep -qF " $file" <<<"$contents" || { echo "package lacks: $file"; exit 1; }
done
