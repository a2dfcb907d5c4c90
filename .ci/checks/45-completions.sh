#!/usr/bin/env bash
# bardolex-poem's completion scripts: each parses in its shell; the bash one,
# sourced, registers itself and completes options, format names and the
# vocabularies that --list finds; the fish one completes the same.
set -euo pipefail
source .ci/lib.sh
need_packages bash zsh fish

scripts=poem/completions
bash -n "$scripts/bardolex-poem.bash"
zsh -n "$scripts/_bardolex-poem"
fish --no-execute "$scripts/bardolex-poem.fish"
echo "the bash, zsh and fish completions parse"

export PATH="$PWD/build:$PATH" BARDOLEX_PATH="$PWD/examples"
bash -c '
  source "$1/bardolex-poem.bash"
  [ "$(complete -p bardolex-poem)" = "complete -F _bardolex_poem bardolex-poem" ] ||
    { echo "sourcing the bash completion registers no completion for bardolex-poem"; exit 1; }
  completes() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _bardolex_poem
    if [ "${COMPREPLY[*]}" != "$want" ]; then
      echo "bash completes [$*] as [${COMPREPLY[*]}], not [$want]"
      exit 1
    fi
  }
  completes "--format=" bardolex-poem --form
  completes "text json ndjson markdown" bardolex-poem --format =
  completes "json" bardolex-poem --format = j
  completes "--format=ndjson" bardolex-poem --format=nd
  completes "markdown" bardolex-poem -f m
  completes "" bardolex-poem --seed ""
  completes "sea" bardolex-poem se
  completes "city" bardolex-poem cit
' bash "$scripts"
echo "bash completes options, formats and vocabularies after sourcing: $(bash -c \
  "source $scripts/bardolex-poem.bash; complete -p bardolex-poem")"

got=$(fish -c "source $scripts/bardolex-poem.fish; complete -C 'bardolex-poem --format=n'; complete -C 'bardolex-poem se'")
want=$(printf '%s\t%s\n' --format=ndjson 'The output format' sea 'sea.txt : a vocabulary for Bardolex')
if [ "$got" != "$want" ]; then
  echo "fish completes otherwise:"
  diff <(echo "$want") <(echo "$got") || true
  exit 1
fi
echo "fish completes formats and vocabularies"
