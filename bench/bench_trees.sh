#!/usr/bin/env bash
# A tree listed with folder sections, beside the tools a user would pick instead, in the same run:
# 1,000,000 files in 50,000 folders, walked with two folders' names left out, each folder's
# section showing its tree's size (%tree_sizeKB, from the count's record of every folder). find(1)
# prunes the same names and prints name and size; fd leaves them out with -E. Each figure is the
# median of alternating rounds; peak memory comes from /usr/bin/time. The machine's load
# (uptime) is printed before and after, as other work falls on every tool alike but still counts.
# Usage: bench/bench_trees.sh [build-dir] [fixtures-dir]
# QUORVA_BENCH_TINY=1 makes the tree a thousandth of its size and runs one round.
set -euo pipefail
rounds=5
# shellcheck source=bench/fixtures.sh
source "$(dirname "$0")/fixtures.sh"
fd_program="$(command -v fdfind || command -v fd || true)"

make_tree tree 50000 20
dir="$fixtures/tree"
# Two exclusions: one top folder (50 folders below it) and the folders whose names begin so.
first='group_0007'
second='part_00001*'

echo "load before: $(uptime)"
find "$dir" >/dev/null # warm the directory cache for all
tools=(find quorva quorva-flat)
[[ -n "$fd_program" ]] && tools+=(fd)
: >"$work/rounds"
for ((round = 1; round <= rounds; ++round)); do
    for tool in "${tools[@]}"; do
        case "$tool" in
        find) read -r t m < <(measure find "$dir" \( -name "$first" -o -name "$second" \) -prune -o \
            -type f -printf '%P %s\n') ;;
        quorva) read -r t m < <(measure "$program" --create-list --quiet --dir "$dir/" --output "$work/list.txt" \
            --option chkInsertHeader=0 --option chkInsertFooter=0 --option chkRecurseDirectories=1 \
            --option "txtExclude=$first;$second" \
            --option "txtFolderHeader=%folder_relativepath (%tree_files files, %tree_sizeKB)") ;;
        # The same walk without sections, to show what the sections cost.
        quorva-flat) read -r t m < <(measure "$program" --create-list --quiet --dir "$dir/" --output "$work/flat.txt" \
            --option chkInsertHeader=0 --option chkInsertFooter=0 --option chkRecurseDirectories=1 \
            --option "txtExclude=$first;$second") ;;
        fd) read -r t m < <(measure "$fd_program" --unrestricted --type f -E "$first" -E "$second" . "$dir") ;;
        esac
        echo "$tool $t $m" >>"$work/rounds"
    done
done
echo "load after:  $(uptime)"

found="$(find "$dir" \( -name "$first" -o -name "$second" \) -prune -o -type f -print | wc -l)"
sections="$(grep -c ' files, ' "$work/list.txt" || true)"
printf '%s files in the tree, %s left after the exclusions; quorva: %d lines, %d folder sections\n' \
    "$(find "$dir" -type f | wc -l)" "$found" "$(wc -l <"$work/list.txt")" "$sections"
q="$(awk '$1 == "quorva" { print $2 }' "$work/rounds" | median)"
for tool in "${tools[@]}"; do
    t="$(awk -v x="$tool" '$1 == x { print $2 }' "$work/rounds" | median)"
    m="$(awk -v x="$tool" '$1 == x && $3 > m { m = $3 } END { print m + 0 }' "$work/rounds")"
    printf '  %-11s %7.2f s  peak %5d MiB  quorva/%s %.2f\n' "$tool" "$t" $((m / 1024)) "$tool" \
        "$(echo "$q / ($t + 0.0001)" | bc -l)"
done
