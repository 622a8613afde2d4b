#!/usr/bin/env bash
# The man page renders without a single warning from groff, with every section it should have,
# and lists every tag the installed program knows with what it gives.
#   manpage.sh PAGE PROGRAM
set -euo pipefail
page=$1
program=$2
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
if [[ -n $warnings ]]; then
    printf 'groff warns:\n%s\n' "$warnings"
    exit 1
fi
text=$(MANWIDTH=80 MANPAGER=cat man -l "$page" | col -b)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS TAGS "EXIT STATUS" FILES ENVIRONMENT EXAMPLES; do
    grep -qx "$section" <<<"$text" || { echo "no section $section"; exit 1; }
done
for option in --create-list --theme --output --dir --option --quiet --list-themes --list-tags --list-options \
    --list-controls XDG_CONFIG_HOME; do
    grep -q -- "$option" <<<"$text" || { echo "$option is not explained"; exit 1; }
done

# Every tag, on a line of its own, followed by its description as the program gives it. The page
# is rendered wide, so that no description is broken over lines.
declare -A described=()
previous=
while IFS= read -r line; do
    line=${line#"${line%%[![:space:]]*}"}
    [[ $previous == %* ]] && described[$previous]=$line
    previous=$line
done < <(MANWIDTH=400 MANPAGER=cat man -l "$page" | col -b | sed -n '/^TAGS$/,/^EXIT STATUS$/p')
count=0
while IFS=$'\t' read -r tag description; do
    count=$((count + 1))
    if [[ ${described[$tag]-} != "$description" ]]; then
        printf 'the page does not describe %s as the program does\n  program: %s\n  page:    %s\n' \
            "$tag" "$description" "${described[$tag]-(missing)}"
        exit 1
    fi
done < <(XDG_CONFIG_HOME=$(mktemp -d) "$program" --list-tags)
((count > 50)) || { echo "the program lists only $count tags"; exit 1; }
((${#described[@]} == count)) || { echo "the page lists ${#described[@]} tags, the program $count"; exit 1; }
