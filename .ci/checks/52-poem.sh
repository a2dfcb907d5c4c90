#!/usr/bin/env bash
# bardolex-poem as installed: its manual renders and names the configured
# vocabulary folder; installed into a prefix, with its completions, it finds
# the installed vocabularies by name from another folder, and still does
# once the whole prefix has been moved. The Debian package is 80-packages.sh's.
set -euo pipefail
source .ci/lib.sh
need_packages groff-base

expect_manual_renders build/doc/bardolex-poem.1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install build --prefix "$prefix" >/dev/null
for file in bin/bardolex-poem share/man/man1/bardolex-poem.1.gz \
  share/bash-completion/completions/bardolex-poem share/zsh/vendor-completions/_bardolex-poem \
  share/fish/vendor_completions.d/bardolex-poem.fish; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' build/CMakeCache.txt)
zcat "$prefix/share/man/man1/bardolex-poem.1.gz" | grep -qF "$configured/share/bardolex/poet.txt" ||
  { echo "the installed manual does not name $configured/share/bardolex/poet.txt"; exit 1; }

# The poem of a name, from a folder that holds no vocabulary, against the
# classic command's for the installed file.
mkdir "$work/elsewhere"
expect_found() {
  local bin=$1 data=$2 name
  for name in sea city poet; do
    local file=$data/$name.txt
    [ -f "$file" ] || file=$data/examples/$name.txt
    got=$(cd "$work/elsewhere" && env -u BARDOLEX_PATH "$bin/bardolex-poem" "$name" -s 42 -l 8; echo x)
    want=$(build/bardolex "$file" -S42 -L8 | tail -n +4; echo x)
    # The classic command's two closing line feeds against the last poem line's one.
    if [ "${got%x}" != "${want%$'\n\nx'}" ]; then
      echo "$bin/bardolex-poem $name does not write the poem of $file:"
      diff <(echo "$want") <(echo "$got") || true
      exit 1
    fi
  done
}
expect_found "$prefix/bin" "$prefix/share/bardolex"
echo "the installed bardolex-poem finds the installed vocabularies by name from another folder"
mv "$prefix" "$work/moved"
expect_found "$work/moved/bin" "$work/moved/share/bardolex"
echo "and so it does once the installation has been moved"
