#!/usr/bin/env bash
# The man page renders without a single warning from groff, with every section it should have.
#   manpage.sh PAGE
set -euo pipefail
page=$1
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
if [[ -n $warnings ]]; then
    printf 'groff warns:\n%s\n' "$warnings"
    exit 1
fi
text=$(MANWIDTH=80 MANPAGER=cat man -l "$page" | col -b)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES ENVIRONMENT EXAMPLES; do
    grep -qx "$section" <<<"$text" || { echo "no section $section"; exit 1; }
done
for option in --create-list --theme --output --dir --option --quiet --list-themes XDG_CONFIG_HOME; do
    grep -q -- "$option" <<<"$text" || { echo "$option is not explained"; exit 1; }
done
