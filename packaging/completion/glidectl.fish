# fish completion for glidectl: what `glidectl complete` lists for the words typed so far (the
# commands, their verbs and the values of the mouse in use). Installed as
# share/fish/vendor_completions.d/glidectl.fish.
function __glidectl_complete
    set -l words (commandline -opc)
    switch $words[-1]
        case --data
            __fish_complete_directories (commandline -ct)
            return
        case --wait
            return
    end
    set -l candidates ($words[1] complete -- $words[2..-1] 2>/dev/null)
    if test (count $candidates) -eq 0; and contains -- $words[-1] export import
        __fish_complete_path (commandline -ct)
        return
    end
    printf '%s\n' $candidates
end
complete -c glidectl -f -a '(__glidectl_complete)'
