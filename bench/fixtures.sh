# The folders that the benchmarks list, made in $fixtures, each a thousandth of its size when
# $scale is 1000. Sourced by the bench scripts; a fixture already complete is kept.

# make_folder NAME FILES: one folder of empty files.
make_folder() {
    local dir="$fixtures/$1" count=$(($2 / scale))
    [[ -e "$dir.complete" ]] && return
    echo "making $count empty files in one folder..."
    mkdir -p "$dir"
    (cd "$dir" && seq -f "file_%08g.txt" 1 "$count" | xargs touch) && touch "$dir.complete"
}

# make_tree NAME FOLDERS FILES-PER-FOLDER: folders of files, 50 below each of the top folders.
make_tree() {
    local dir="$fixtures/$1" folders=$(($2 / scale)) per="$3"
    ((folders > 0)) || folders=1
    [[ -e "$dir.complete" ]] && return
    echo "making $folders folders of $per files each..."
    mkdir -p "$dir"
    (cd "$dir" &&
        seq -f "%07g" 1 "$folders" | awk '{ printf "group_%04d/part_%s\n", int($1 / 50), $1 }' | xargs mkdir -p &&
        find . -mindepth 2 -type d -print0 |
        xargs -0 -P 8 -n 500 sh -c 'for d; do (cd "$d" && seq -f "item_%03g.dat" 1 '"$per"' | xargs touch); done' sh) &&
        touch "$dir.complete"
}
