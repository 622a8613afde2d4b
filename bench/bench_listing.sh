#!/usr/bin/env bash
# Listing at scale, through the command line with the shipped default theme (header and footer
# off), beside find(1) over the same files in the same run: time ratio and peak memory
# (/usr/bin/time -v) of both.
#   one folder of 1,000,000 empty files   vs  find DIR -maxdepth 1 -type f -printf '%f %s\n'
#   200,000 files in 2,000 folders walked vs  find DIR -type f -printf '%P %s\n'
# Usage: bench/bench_listing.sh [build-dir] [fixtures-dir]
# The fixtures are made in fixtures-dir (default: a new folder in /tmp, removed afterwards);
# an existing fixtures-dir is reused.
set -euo pipefail
build="${1:-build}"
program="$build/quorva/quorva"
fixtures="${2:-}"
own_fixtures=0
if [[ -z "$fixtures" ]]; then
    fixtures="$(mktemp -d)"
    own_fixtures=1
fi
work="$(mktemp -d)"
cleanup() {
    rm -rf "$work"
    if ((own_fixtures)); then rm -rf "$fixtures"; fi
}
trap cleanup EXIT

if [[ ! -e "$fixtures/one.complete" ]]; then
    echo "making 1,000,000 empty files in one folder..."
    mkdir -p "$fixtures/one"
    (cd "$fixtures/one" && seq -f "file_%07g.txt" 1 1000000 | xargs touch) && touch "$fixtures/one.complete"
fi
if [[ ! -e "$fixtures/tree.complete" ]]; then
    echo "making 200,000 files in 2,000 folders..."
    mkdir -p "$fixtures/tree"
    (cd "$fixtures/tree" &&
        for top in $(seq -w 1 20); do for sub in $(seq -w 1 100); do echo "group_$top/part_$sub"; done; done |
        xargs mkdir -p &&
        find . -mindepth 2 -type d | xargs -P 8 -I{} sh -c 'cd "{}" && seq -f "item_%03g.dat" 1 100 | xargs touch') &&
        touch "$fixtures/tree.complete"
fi

# Prints "seconds peak-KiB" of one command, its output thrown away.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
    cat "$work/time"
}

# compare TITLE RECURSE DIR FIND-ARGUMENTS...
# Five rounds, find and quorva one after the other in each; the best of each is the figure
# least disturbed by whatever else the machine does.
compare() {
    local title="$1" recurse="$2" dir="$3"
    shift 3
    find "$dir" "$@" >/dev/null # warm the directory cache for both
    local best_f=999999 best_q=999999 mem_f=0 mem_q=0
    for round in 1 2 3 4 5; do
        read -r ft fm < <(measure find "$dir" "$@")
        read -r qt qm < <(measure "$program" --create-list --quiet --dir "$dir/" --output "$work/list.txt" \
            --option chkInsertHeader=0 --option chkInsertFooter=0 --option "chkRecurseDirectories=$recurse")
        printf '  round %d: find %.2f s %d MiB | quorva %.2f s %d MiB | ratio %.2f\n' "$round" "$ft" $((fm / 1024)) \
            "$qt" $((qm / 1024)) "$(echo "$qt / $ft" | bc -l)"
        best_f=$(echo "if ($ft < $best_f) $ft else $best_f" | bc -l)
        best_q=$(echo "if ($qt < $best_q) $qt else $best_q" | bc -l)
        ((fm > mem_f)) && mem_f=$fm
        ((qm > mem_q)) && mem_q=$qm
    done
    printf '%s: best find %.2f s, best quorva %.2f s, ratio %.2f; peak memory find %d MiB, quorva %d MiB\n' \
        "$title" "$best_f" "$best_q" "$(echo "$best_q / $best_f" | bc -l)" $((mem_f / 1024)) $((mem_q / 1024))
    echo "  list: $(wc -l <"$work/list.txt") lines, first: $(head -1 "$work/list.txt" | tr -d '\r')"
}

compare "1,000,000 files, one folder" 0 "$fixtures/one" -maxdepth 1 -type f -printf '%f %s\n'
compare "200,000 files, 2,000 folders, walked" 1 "$fixtures/tree" -type f -printf '%P %s\n'
