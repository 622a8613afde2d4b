#!/usr/bin/env bash
# The HTML Catalog page of a tree of 1,000,000 files in 50,000 folders (each file 48,213 bytes,
# sparse): the page's size per file, the time to write it beside find(1) printing the same fields
# (relative path, bytes, modification time with offset) as the same JSON rows, with peak memory;
# then in Chromium headless the time from load to the tree shown, to a search's results, and the
# tab's memory (bench/catalog_browser.mjs). Figures are medians of alternating rounds.
# Usage: bench/bench_catalog.sh [build-dir] [fixtures-dir]
# QUORVA_BENCH_TINY=1 makes the tree a thousandth of its size and runs one round.
set -euo pipefail
rounds=3
# shellcheck source=bench/fixtures.sh
source "$(dirname "$0")/fixtures.sh"

make_tree catalog 50000 20
tree="$fixtures/catalog"
if [[ ! -e "$tree.sized" ]]; then
    find "$tree" -type f -print0 | xargs -0 -P 8 -n 2000 truncate -s 48213 && touch "$tree.sized"
fi
files="$(find "$tree" -type f | wc -l)"

rows_by_find() { find "$tree" -type f -printf '["%P","%s","%TY-%Tm-%TdT%TH:%TM:%.2TS%Tz"],\n' >"$work/find.txt"; }

find "$tree" -type f >/dev/null # warm the directory cache
: >"$work/rounds"
for ((round = 1; round <= rounds; ++round)); do
    read -r t m < <(measure bash -c "$(declare -f rows_by_find); tree='$tree' work='$work' rows_by_find")
    echo "find $t $m" >>"$work/rounds"
    # With TZ unset the C library looks at /etc/localtime again for every time find prints;
    # "find-tz" is find with the zone named, which reads it once.
    read -r t m < <(TZ=:/etc/localtime measure bash -c "$(declare -f rows_by_find); tree='$tree' work='$work' rows_by_find")
    echo "find-tz $t $m" >>"$work/rounds"
    read -r t m < <(measure "$program" --create-list --quiet --theme "HTML Catalog" --dir "$tree/" \
        --output "$work/catalog.html")
    echo "quorva $t $m" >>"$work/rounds"
done
bytes="$(stat -c %s "$work/catalog.html")"
rows="$(grep -c '^\["' "$work/catalog.html" || true)"
printf 'HTML Catalog of %d files in %d folders: page %.1f MB, %.1f bytes per file (%d rows)\n' "$files" \
    "$(find "$tree" -mindepth 1 -type d | wc -l)" "$(echo "$bytes / 1000000" | bc -l)" \
    "$(echo "$bytes / $files" | bc -l)" "$rows"
q="$(awk '$1 == "quorva" { print $2 }' "$work/rounds" | median)"
for tool in find find-tz quorva; do
    t="$(awk -v x="$tool" '$1 == x { print $2 }' "$work/rounds" | median)"
    m="$(awk -v x="$tool" '$1 == x && $3 > m { m = $3 } END { print m + 0 }' "$work/rounds")"
    printf '  write %-7s %7.2f s  peak %5d MiB  quorva/%s %.2f\n' "$tool" "$t" $((m / 1024)) "$tool" \
        "$(echo "$q / ($t + 0.0001)" | bc -l)"
done
# Where no browser starts (exit 77, said on the way) the figures above stand alone.
node "$(dirname "$0")/catalog_browser.mjs" "$work/catalog.html" "$rounds" || [[ $? == 77 ]]
