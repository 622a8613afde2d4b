#!/usr/bin/env bash
# The command line over one folder of empty files with the default Body, beside find(1) over the
# same folder, in the same run; then the JSON starter theme (escaped values, path, byte size and ISO
# time of every file) beside find printing the same facts, and its peak memory.
# Usage: bench/bench_cli.sh [build-dir] [files=100000]
# With QUORVA_BENCH_TINY set (the tests' smoke run), 20 files and one round of each.
set -euo pipefail
build="${1:-build}"
tiny=${QUORVA_BENCH_TINY:+1}
files="${2:-$([[ -n $tiny ]] && echo 20 || echo 100000)}"
rounds=$([[ -n $tiny ]] && echo 1 || echo 5)
program="$build/quorva/quorva"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
(cd "$work/files" && seq -f 'file_%06g.txt' 1 "$files" | xargs touch)

seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); echo "$end - $start" | bc -l; }
find "$work/files" -maxdepth 1 -type f -printf '%f %s\n' >/dev/null # warm the directory cache
for round in $(seq "$rounds"); do
    f=$(seconds find "$work/files" -maxdepth 1 -type f -printf '%f %s\n')
    q=$(seconds "$program" --create-list --quiet --dir "$work/files/" --output "$work/list.txt" \
        --option "txtBody=%filenumber %filename %filesizeKB" --option chkInsertHeader=0 --option chkInsertFooter=0)
    printf '%d files: find %.3f s, quorva --create-list %.3f s, ratio %.2f\n' "$files" "$f" "$q" \
        "$(echo "$q / $f" | bc -l)"
done

printf_json='{"name": "%f", "path": "%p", "size": %s, "modified": "%TY-%Tm-%TdT%TH:%TM:%TS"},\n'
for round in $(seq "$((rounds < 3 ? rounds : 3))"); do
    f=$(seconds find "$work/files" -maxdepth 1 -type f -printf "$printf_json")
    r=$(seconds find "$work/files" -maxdepth 1 -type f -printf '%p %s %T@\n')
    q=$(seconds "$program" --create-list --quiet --theme JSON --dir "$work/files/" --output "$work/list.json")
    printf '%d files: JSON theme %.3f s; find with the same fields %.3f s (ratio %.2f), raw fields %.3f s (ratio %.2f)\n' \
        "$files" "$q" "$f" "$(echo "$q / $f" | bc -l)" "$r" "$(echo "$q / $r" | bc -l)"
done
/usr/bin/time -v "$program" --create-list --quiet --theme JSON --dir "$work/files/" --output "$work/list.json" 2>&1 |
    grep 'Maximum resident'
