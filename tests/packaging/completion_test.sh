#!/bin/bash
# Drives the bash completion of pendrel-cli as bash-completion would, in a scratch folder, and
# compares what it offers with a table of cases.
# Arguments: the pendrel-cli program, the completion script.
set -u
program=$1
completion=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir -p "My Scans" notes
touch a.pdf B.PDF c.txt notes/n.pdf notes/n.txt plan.tsv

# complete WORD...: prints each candidate the completion offers for the last WORD, sorted, one a
# line. The words are those bash hands over, quoting included; the cursor is at the end.
complete_words() {
    bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"
        compopt() { :; } # only a real Tab press may set completion options
        program=$2
        shift 2
        COMP_WORDS=("$program" "$@")
        COMP_CWORD=$#
        COMP_LINE="${COMP_WORDS[*]}"
        COMP_POINT=${#COMP_LINE}
        _pendrel_cli "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort
    ' _ "$completion" "$program" "$@"
}

failures=0
# expect EXPECTED WORD...: EXPECTED is the sorted candidates, separated by "|".
expect() {
    local expected=$1 got
    shift
    got=$(complete_words "$@" | paste -sd '|')
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$*' offers '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

# Options come from --help.
expect '--template' --te
expect '--execute' --ex
expect '--help' --he
# Placeholders after --template. Bash splits words at ":", so what follows "%No:" is all that
# replaces the typed text.
expect '%Time%|%Title%' --template %Ti
expect '%Filefullname%|%Filename%|%Filesize%|%Foldername%' --template %F
expect '000%' --template %No:
expect '000%_%Author%' --template %No:000%_%Au
expect '%Author%' --template %A
# PDF files (any case) and folders as paths; other files are left out.
expect 'B.PDF|My Scans|a.pdf|notes' ''
expect 'My Scans' --execute My
expect 'notes/n.pdf' notes/
# A plan may be any file, or "-" for standard input.
expect 'plan.tsv' --apply p
expect '-' --apply -
# The values of --content cannot be guessed.
expect '' --content ''
expect '' --content 1 ''
expect 'B.PDF|My Scans|a.pdf|notes' --content 1 40 ''

if ((failures > 0)); then
    exit 1
fi
echo "completion: every case passed"
