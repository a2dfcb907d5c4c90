# fish completion for bardolex-poem: its options, the format names, and the
# vocabularies that `bardolex-poem --list` finds besides files.
# Installed as /usr/share/fish/vendor_completions.d/bardolex-poem.fish.

complete -c bardolex-poem -s s -l seed -x -d 'The seed (0 to 4294967295)'
complete -c bardolex-poem -s l -l lines -x -d 'Lines per poem'
complete -c bardolex-poem -s w -l width -x -d 'Characters per line'
complete -c bardolex-poem -s n -l count -x -d 'The number of poems'
complete -c bardolex-poem -s f -l format -x -a 'text json ndjson markdown' -d 'The output format'
complete -c bardolex-poem -l list -d 'List the vocabularies on the search path'
complete -c bardolex-poem -s h -l help -d 'Show the help'
complete -c bardolex-poem -s V -l version -d 'Show the version'
# Each vocabulary with its description: --list writes NAME, PATH and it apart by tabs.
complete -c bardolex-poem -a '(bardolex-poem --list 2>/dev/null | string replace -r "\t.*\t" "\t")'
