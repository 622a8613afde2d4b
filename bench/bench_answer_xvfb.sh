#!/usr/bin/env bash
# The main window's answer time during a count and a run of a large tree, under Xvfb and openbox
# with real pointer input (XTest, as xdotool sends it): see bench_answer.cpp. Also times find over the same number
# of files, for scale.
# Usage: bench/bench_answer_xvfb.sh [build-dir] [files=1000000]
# With QUORVA_BENCH_TINY set (the tests' smoke run), 2,000 files; skipped without Xvfb or openbox.
set -euo pipefail
build="${1:-build}"
tiny=${QUORVA_BENCH_TINY:+1}
files="${2:-$([[ -n $tiny ]] && echo 2000 || echo 1000000)}"
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "bench_answer: $tool is not installed, skipped"; exit 0; }
done
work="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
trap 'kill $wm $server 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
QT_QPA_PLATFORM=xcb QUORVA_BENCH_FILES="$files" "$build/bench/bench_answer"
# For scale: find over the same tree of files (made and removed by the program above).
mkdir -p "$work/tree"
(cd "$work/tree" && for ((d = 0; d * 1000 < files; d++)); do
    mkdir "d$d" && (cd "d$d" && seq -f 'f%04g.txt' 0 $((files - d * 1000 < 1000 ? files - d * 1000 - 1 : 999)) | xargs touch)
done)
start=$(date +%s.%N)
find "$work/tree" -type f -printf '%f\n' >/dev/null
printf '  find over the same %d files: %.0f ms\n' "$files" "$(echo "($(date +%s.%N) - $start) * 1000" | bc -l)"
