# bash completion for pendrel-cli
#
# The options and placeholders come from the program's own --help, so that the completion
# follows the program without a second list to keep in step.

_pendrel_cli()
{
    local cur prev words cword
    _init_completion -n := || return

    local help
    help=$(LC_ALL=C.UTF-8 "$1" --help 2>/dev/null) || return
    local optionLines
    optionLines=$(command grep -E '^ {1,8}-' <<<"$help")

    # --content takes two values: a position, then a length.
    if ((cword > 1)) && [[ ${words[cword - 2]} == --content ]]; then
        return
    fi

    case $prev in
        --template)
            local partial=$cur before=""
            local marks=${cur//[^%]/}
            # An odd number of % means the last one opens the placeholder being typed.
            if ((${#marks} % 2 == 1)); then
                before=${cur%\%*}
                partial=%${cur##*%}
            else
                before=$cur
                partial=""
            fi
            local placeholder
            COMPREPLY=()
            while IFS= read -r placeholder; do
                [[ $placeholder == "$partial"* ]] && COMPREPLY+=("$before$placeholder")
            done < <(command grep -oE '%[A-Za-z][A-Za-z0-9:]*%' <<<"$help" | sort -u)
            __ltrim_colon_completions "$cur"
            compopt -o nospace
            return
            ;;
        --apply)
            _filedir
            [[ - == "$cur"* ]] && COMPREPLY+=(-)
            return
            ;;
    esac
    # Any other option that names a value (an upper-case word after it) takes a value that
    # cannot be guessed: offer nothing rather than file names.
    if [[ $prev == --* ]] &&
        command grep -qE -- "(^|[ ,])$prev \[?[A-Z]" <<<"$optionLines"; then
        return
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(command grep -oE -- '--[a-z][a-z0-9-]*' <<<"$optionLines" | sort -u)" \
            -- "$cur"))
        return
    fi
    _filedir '@([pP][dD][fF])'
} &&
    complete -F _pendrel_cli pendrel-cli
