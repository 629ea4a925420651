#compdef glidectl
# zsh completion for glidectl: what `glidectl complete` lists for the words typed so far (the
# commands, their verbs and the values of the mouse in use). Installed as
# share/zsh/vendor-completions/_glidectl.
_glidectl() {
    case ${words[CURRENT-1]} in
        --data) _files -/; return ;;
        --wait) return ;;
    esac
    local -a candidates
    candidates=(${(f)"$(${words[1]} complete -- ${words[2,CURRENT-1]} 2>/dev/null)"})
    if (( ${#candidates} == 0 )) && [[ ${words[CURRENT-1]} == (export|import) ]]; then
        _files
        return
    fi
    compadd -a candidates
}
_glidectl "$@"
