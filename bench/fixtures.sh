# What the bench scripts share, sourced with their arguments ([build-dir] [fixtures-dir]) after
# they set $rounds: the program, a fixtures folder (a new one in /tmp, removed afterwards, unless
# one is given; a fixture already complete there is kept), a work folder, and the tiny mode
# (QUORVA_BENCH_TINY=1: every fixture a thousandth of its size, one round). Then the folders that
# the benchmarks list, made in $fixtures.

build="${1:-build}"
program="$build/quorva/quorva"
fixtures="${2:-}"
tiny="${QUORVA_BENCH_TINY:-0}"
scale=1
if ((tiny)); then
    rounds=1
    scale=1000
fi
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

# Prints "seconds peak-KiB" of one command, its output thrown away.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
    cat "$work/time"
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# make_folder NAME FILES: one folder of empty files.
make_folder() {
    local dir="$fixtures/$1" count=$(($2 / scale))
    [[ -e "$dir.complete" ]] && return
    echo "making $count empty files in one folder..."
    mkdir -p "$dir"
    (cd "$dir" && seq -f "file_%08.0f.txt" 1 "$count" | xargs touch) && touch "$dir.complete"
}

# make_tree NAME FOLDERS FILES-PER-FOLDER: folders of files, 50 below each of the top folders.
make_tree() {
    local dir="$fixtures/$1" folders=$(($2 / scale)) per="$3"
    ((folders > 0)) || folders=1
    [[ -e "$dir.complete" ]] && return
    echo "making $folders folders of $per files each..."
    mkdir -p "$dir"
    (cd "$dir" &&
        seq -f "%07.0f" 1 "$folders" | awk '{ printf "group_%04d/part_%s\n", int($1 / 50), $1 }' | xargs mkdir -p &&
        find . -mindepth 2 -type d -print0 |
        xargs -0 -P 8 -n 500 sh -c 'for d; do (cd "$d" && seq -f "item_%03g.dat" 1 '"$per"' | xargs touch); done' sh) &&
        touch "$dir.complete"
}
