#!/usr/bin/env bash
# How soon SIGTERM and SIGINT end the command line, at moments spread over a run through one
# folder of empty files (counting, sorting, writing), and whether the previous list survives.
# Usage: bench/bench_interrupt.sh [build-dir] [files=1000000]
# With QUORVA_BENCH_TINY set (the tests' smoke run), 100 files and one moment for each signal.
set -euo pipefail
build="${1:-build}"
tiny=${QUORVA_BENCH_TINY:+1}
files="${2:-$([[ -n $tiny ]] && echo 100 || echo 1000000)}"
delays=(0.05 0.15 0.3 0.6 1.0 1.5)
[[ -n $tiny ]] && delays=(0.05)
program="$build/quorva/quorva"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
(cd "$work/files" && seq -f 'file_%07g.txt' 1 "$files" | xargs touch)
find "$work/files" -maxdepth 1 -type f >/dev/null # warm the directory cache

now() { date +%s.%N; }
start=$(now)
"$program" --create-list --quiet --dir "$work/files/" --output "$work/list.txt" >/dev/null 2>&1
printf '%d files: a whole run takes %.3f s\n' "$files" "$(echo "$(now) - $start" | bc -l)"
printf 'previous list\r\n' >"$work/previous"

for signal in TERM INT; do
    for delay in "${delays[@]}"; do
        cp "$work/previous" "$work/list.txt"
        "$program" --create-list --quiet --dir "$work/files/" --output "$work/list.txt" >/dev/null 2>&1 &
        pid=$!
        sleep "$delay"
        phase="counting or sorting"
        compgen -G "$work/.list.txt.*.quorva-tmp" >/dev/null && phase="writing"
        sent=$(now)
        kill -s "$signal" "$pid" 2>/dev/null || phase="already finished"
        status=0
        wait "$pid" || status=$?
        ended=$(now)
        left=$(compgen -G "$work/.list.txt.*.quorva-tmp" | wc -l || true)
        kept=no
        cmp -s "$work/previous" "$work/list.txt" && kept=yes
        printf 'SIG%s after %4.2f s (%s): ended in %6.1f ms, status %d, previous list kept: %s, temporary files left: %d\n' \
            "$signal" "$delay" "$phase" "$(echo "($ended - $sent) * 1000" | bc -l)" "$status" "$kept" "$left"
    done
done
