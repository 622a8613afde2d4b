#!/usr/bin/env bash
# The bash completion, installed: options, and theme names as the installed program lists them,
# whole with their blanks and never expanded by the shell.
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

# Completes the words given, the last one being the word under the cursor.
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

expect "theme names with a blank" "$(printf 'M3U Playlist\nMarkdown List\nMusic Catalog')" "$(complete_words --theme M)"
expect "a quoted start" "Basic List" "$(complete_words --theme '"Ba')"
expect "options" "$(printf -- '--theme')" "$(complete_words --th)"

# A theme whose name is shell code is offered as a name and never run.
printf '[Body]\r\nBody Main=x\r\n' >"$XDG_CONFIG_HOME/quorva/Themes/\$(touch pwned).txt"
expect "a name holding shell code" '$(touch pwned)' "$(complete_words --theme '$')"
if [[ -e pwned ]]; then
    echo "FAIL a theme name was run as a command"
    failed=1
fi

mkdir -p "some folder/inner"
expect "folders for --dir" "some folder" "$(complete_words --dir so)"
exit $failed
