#!/usr/bin/env bash
# The zsh and fish completions, installed: both are read by their shells without an error, and
# complete options, controls, values, theme names and folders from the installed program in
# those shells, writing nothing.
#   completion-shells.sh STAGE   (a tree laid by cmake --install)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=$1
zsh_completion=$stage/share/zsh/vendor-completions/_quorva
fish_completion=$stage/share/fish/vendor_completions.d/quorva.fish
zsh -n "$zsh_completion"
fish -n "$fish_completion"
grep -qx '#compdef quorva' "$zsh_completion" || { echo "_quorva does not say which command it completes"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd "$work"
mkdir -p "some folder" sorted
export XDG_CONFIG_HOME=$work/config HOME=$work PATH=$stage/bin:$PATH
failed=0
while IFS='|' read -r what expected line; do
    got=$(fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$fish_completion" "$line" | cut -f1)
    if [[ $got != "$(printf -- "$expected")" ]]; then
        printf 'FAIL %s\n  expected: %q\n  got:      %q\n' "$what" "$(printf -- "$expected")" "$got"
        failed=1
    fi
done <<'TABLE'
long options|--sort=|quorva --so
the values of --sort|--sort=Name\n--sort=Natural name|quorva --sort=Na
the value of --sort as its own word|Size|quorva --sort Si
control names of --option|cboSortOrder=|quorva --option cboSo
the entries of a drop-down list|cboLineEnds=Unix (LF)|quorva --option cboLineEnds=U
a text control offers nothing||quorva --option txtBody=
theme names|Markdown List|quorva -t Mark
theme names after --theme=|--theme=M3U Playlist|quorva --theme=M3
folders as plain arguments|some folder/\nsorted/|quorva so
folders for --dir|some folder/|quorva --dir som
TABLE
# Zsh completes on a terminal only: each line is completed in an interactive zsh on a
# pseudo-terminal, with one Tab.
zsh_lines=("quorva --sort=Nat" "quorva --option cboLineEnds=U" "quorva -t Mark" "quorva --so" "quorva som"
    "quorva --option cboSo" "quorva --escape J")
zsh_expected=("quorva --sort=Natural name" "quorva --option cboLineEnds=Unix (LF)" "quorva -t Markdown List"
    "quorva --sort=" "quorva some folder" "quorva --option cboSortOrder=" "quorva --escape JSON")
mapfile -t zsh_got < <(timeout 60 zsh -f "$here/zsh-complete.zsh" "$(dirname "$zsh_completion")" \
    "${zsh_lines[@]}")
for i in "${!zsh_lines[@]}"; do
    if [[ ${zsh_got[i]-} != "${zsh_expected[i]}" ]]; then
        printf 'FAIL zsh: %s\n  expected: %q\n  got:      %q\n' "${zsh_lines[i]}" "${zsh_expected[i]}" "${zsh_got[i]-}"
        failed=1
    fi
done

if [[ -e $XDG_CONFIG_HOME/quorva ]]; then
    echo "FAIL completing wrote into $XDG_CONFIG_HOME/quorva"
    failed=1
fi
exit $failed
