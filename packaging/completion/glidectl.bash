# bash completion for glidectl: the commands, their verbs and the values of the mouse in use
# (DPI levels, buttons, report rates, lighting effects, the advanced values' names), as
# `glidectl complete` lists them. Installed as share/bash-completion/completions/glidectl;
# without installing: source packaging/completion/glidectl.bash
_glidectl() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --data) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --wait) return ;;
    esac
    local IFS=$'\n'
    local words=("${COMP_WORDS[@]:1:COMP_CWORD-1}")
    local candidates
    candidates=$("${COMP_WORDS[0]}" complete -- "${words[@]}" 2>/dev/null)
    COMPREPLY=($(compgen -W "$candidates" -- "$cur"))
    # A file name where the command takes one.
    if [[ ${#COMPREPLY[@]} -eq 0 && ( $prev == export || $prev == import ) ]]; then
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -F _glidectl glidectl
