#!/usr/bin/env bash
# The bash completion, installed, in a real bash: options, the controls of --option and their
# values, theme names as the installed program lists them, whole with their blanks and never
# expanded by the shell, and folders; completing writes nothing.
#   completion.sh STAGE   (a tree laid by cmake --install)
set -euo pipefail
stage=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
export XDG_CONFIG_HOME=$work/config HOME=$work
cd "$work"
# shellcheck source=/dev/null
source "$stage/share/bash-completion/completions/quorva"
failed=0

# Completes the words given, the last one being the word under the cursor. Bash breaks words at
# "=", so "--sort=Na" reaches the completion as the words "--sort" "=" "Na".
complete_words() {
    COMP_WORDS=("$stage/bin/quorva" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _quorva
    printf '%s\n' "${COMPREPLY[@]}"
}

expect() {
    local what=$1 expected=$2 got=$3
    if [[ $got != "$expected" ]]; then
        printf 'FAIL %s\n  expected: %q\n  got:      %q\n' "$what" "$expected" "$got"
        failed=1
    fi
}

mkdir -p "some folder/inner" "sorted"
while IFS='|' read -r what expected words; do
    read -r -a argv <<<"$words"
    for i in "${!argv[@]}"; do argv[i]=${argv[i]//@/ }; done
    # shellcheck disable=SC2059
    expect "$what" "$(printf -- "$expected")" "$(complete_words "${argv[@]}")"
done <<'TABLE'
theme names with a blank|M3U Playlist|--theme M3
theme names after -t|Markdown List|-t Mark
a quoted start|Basic List|--theme "Ba
long options|--theme=|--th
an option spelling a control|--sort=|--so
the values of --sort after its =|Name\nNatural name|--sort = N
every value right after the =|<None>\nCSV\nHTML/XML\nJSON\nJSON in HTML\nMarkdown\nM3U\nSpreadsheet|--escape =
a word bash did not break|--sort=Natural name|--sort=Nat
the value of --sort as its own word|Size|--sort Si
control names of --option|cboSortOrder=|--option cboSo
the entries of a drop-down list|JSON\nJSON in HTML|--option cboEscapeValues = J
the entries with a blank|Unix (LF)|--option cboLineEnds = U
a check box's states|0\n1\n2|--option chkRecurseDirectories =
a text control offers nothing||--option txtBody =
--option=CONTROL=VALUE|Natural name|--option = cboSortOrder = Nat
folders for --dir|some folder|--dir som
folders as plain arguments|some folder\nsorted|so
folders after options|sorted|-r --sort Name sor
TABLE

# Completing wrote nothing: no settings folder, no copy of the starter themes.
if [[ -e $XDG_CONFIG_HOME ]]; then
    echo "FAIL completing wrote into $XDG_CONFIG_HOME"
    failed=1
fi

# A theme whose name is shell code is offered as a name and never run.
mkdir -p "$XDG_CONFIG_HOME/quorva/Themes"
printf '[Body]\r\nBody Main=x\r\n' >"$XDG_CONFIG_HOME/quorva/Themes/\$(touch pwned).txt"
expect "a name holding shell code" '$(touch pwned)' "$(complete_words --theme '$')"
if [[ -e pwned ]]; then
    echo "FAIL a theme name was run as a command"
    failed=1
fi
exit $failed
