# bash completion for bardolex-poem: its options, the format names, and the
# vocabularies that `bardolex-poem --list` finds besides files.
# Installed as /usr/share/bash-completion/completions/bardolex-poem.

_bardolex_poem() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local option= prefix=
    ((COMP_CWORD > 0)) && option=${COMP_WORDS[COMP_CWORD - 1]}
    # "--format=js" arrives as three words where "=" breaks words (bash's
    # default), and as one where it does not.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $option == = ]] && ((COMP_CWORD > 1)); then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        option=${cur%%=*}
        prefix=$option=
        cur=${cur#*=}
    fi
    case $option in
        -f | --format)
            COMPREPLY=($(compgen -P "$prefix" -W 'text json ndjson markdown' -- "$cur"))
            return
            ;;
        -s | --seed | -l | --lines | -w | --width | -n | --count)
            COMPREPLY=()
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--seed= --lines= --width= --count= --format= --list --help
            --version -s -l -w -n -f -h -V --' -- "$cur"))
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && { compopt -o nospace 2>/dev/null || true; }
        return
    fi
    local names
    names=$("${COMP_WORDS[0]}" --list 2>/dev/null | cut -f1)
    compopt -o filenames 2>/dev/null || true
    COMPREPLY=($(compgen -W "$names" -- "$cur") $(compgen -f -- "$cur"))
}
complete -F _bardolex_poem bardolex-poem
