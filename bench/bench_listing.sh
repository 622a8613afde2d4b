#!/usr/bin/env bash
# Listing at scale, through the command line with the shipped default theme (header and footer
# off), beside the tools a user would pick instead, in the same run: find(1) printing name and
# size, fd listing names only, and for one folder the floor (bench_floor_listing: getdents64 and
# one statx a file on four threads, nothing else). Each figure is the median of alternating
# rounds; peak memory comes from /usr/bin/time -v.
#   one folder of 1,000,000 empty files (and 3,000,000, and 10,000,000 names of hard links, with
#   QUORVA_BENCH_HUGE=1)
#   a tree of 1,000,000 files in 50,000 folders
#   50,000 and 300,000 folders of one file each
# Usage: bench/bench_listing.sh [build-dir] [fixtures-dir]
# The fixtures are made in fixtures-dir (default: a new folder in /tmp, removed afterwards);
# an existing fixtures-dir is reused. QUORVA_BENCH_TINY=1 makes every fixture a thousandth of its
# size and runs one round: a smoke run that shows the script still works.
set -euo pipefail
rounds=5
# shellcheck source=bench/fixtures.sh
source "$(dirname "$0")/fixtures.sh"
floor="$build/bench/bench_floor_listing"
fd_program="$(command -v fdfind || command -v fd || true)"

# compare TITLE RECURSE DIR FIND-ARGUMENTS...
# Rounds alternate between the tools, so whatever else the machine does falls on all of them.
compare() {
    local title="$1" recurse="$2" dir="$3"
    shift 3
    find "$dir" "$@" >/dev/null # warm the directory cache for all
    local tools=(find quorva)
    [[ -n "$fd_program" ]] && tools+=(fd)
    ((recurse)) || tools+=(floor)
    : >"$work/rounds"
    for ((round = 1; round <= rounds; ++round)); do
        for tool in "${tools[@]}"; do
            case "$tool" in
            find) read -r t m < <(measure find "$dir" "$@") ;;
            quorva) read -r t m < <(measure "$program" --create-list --quiet --dir "$dir/" --output "$work/list.txt" \
                --option chkInsertHeader=0 --option chkInsertFooter=0 --option "chkRecurseDirectories=$recurse") ;;
            fd) read -r t m < <(measure "$fd_program" --unrestricted --type f . "$dir") ;;
            floor) read -r t m < <(measure "$floor" "$dir" 4) ;;
            esac
            echo "$tool $t $m" >>"$work/rounds"
        done
    done
    local q
    q="$(awk '$1 == "quorva" { print $2 }' "$work/rounds" | median)"
    printf '%s (%d files listed):\n' "$title" "$(wc -l <"$work/list.txt")"
    for tool in "${tools[@]}"; do
        local t m
        t="$(awk -v x="$tool" '$1 == x { print $2 }' "$work/rounds" | median)"
        m="$(awk -v x="$tool" '$1 == x && $3 > m { m = $3 } END { print m + 0 }' "$work/rounds")"
        printf '  %-7s %7.2f s  peak %5d MiB  quorva/%s %.2f\n' "$tool" "$t" $((m / 1024)) "$tool" \
            "$(echo "$q / ($t + 0.0001)" | bc -l)"
    done
}

# make_linked_folder NAME FILES: one folder of empty files, each 60,000 names one file (hard
# links), so that ten million names fit a file system with fewer free inodes.
make_linked_folder() {
    local dir="$fixtures/$1" count=$(($2 / scale))
    [[ -e "$dir.complete" ]] && return
    echo "making $count names of empty files in one folder..."
    mkdir -p "$dir"
    (cd "$dir" && perl -e 'my ($n) = @ARGV; my $first;
        for my $i (1 .. $n) { my $name = sprintf("file_%08d.txt", $i);
            if (($i - 1) % 60000 == 0) { open(my $f, ">", $name) or die; close($f); $first = $name }
            else { link($first, $name) or die "$name: $!" } }' "$count") && touch "$dir.complete"
}

make_folder one 1000000
make_tree tree 50000 20
make_tree folders50k 50000 1
make_tree folders300k 300000 1
compare "1,000,000 files, one folder" 0 "$fixtures/one" -maxdepth 1 -type f -printf '%f %s\n'
if [[ "${QUORVA_BENCH_HUGE:-0}" == 1 ]]; then
    make_folder three 3000000
    compare "3,000,000 files, one folder" 0 "$fixtures/three" -maxdepth 1 -type f -printf '%f %s\n'
    make_linked_folder ten 10000000
    compare "10,000,000 files, one folder" 0 "$fixtures/ten" -maxdepth 1 -type f -printf '%f %s\n'
fi
compare "1,000,000 files in 50,000 folders, walked" 1 "$fixtures/tree" -type f -printf '%P %s\n'
compare "50,000 folders of one file, walked" 1 "$fixtures/folders50k" -type f -printf '%P %s\n'
compare "300,000 folders of one file, walked" 1 "$fixtures/folders300k" -type f -printf '%P %s\n'
