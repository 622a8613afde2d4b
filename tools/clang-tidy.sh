#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of src/, in parallel, from
# a build folder's compile_commands.json (configured with CMAKE_EXPORT_COMPILE_COMMANDS=ON).
# Exits non-zero on any finding.
#   tools/clang-tidy.sh [build-dir=build] [file-regex]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${2:-"$PWD/src/.*\.cpp$"}
if [[ ! -f "$build/compile_commands.json" ]]; then
    echo "$build/compile_commands.json is missing: configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
    exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$files" >"$log" 2>&1 || status=$?
# Qt's headers give thousands of suppressed warnings per file; only the findings are shown.
grep -v -e 'warnings\? generated\.$' -e '^clang-tidy-[0-9]* ' -e '^Suppressed [0-9]* warnings' \
    -e '^Use -header-filter=' -e '^Enabled checks:' -e '^ *$' "$log" || true
if ((status != 0)); then
    echo "clang-tidy found something (above): fix it, or turn the check off in .clang-tidy with a reason" >&2
    exit 1
fi
echo "clang-tidy: no findings"
