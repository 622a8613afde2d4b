#!/usr/bin/env bash
# Fails when a C++ source of the repository is not formatted with the project's .clang-format.
# With --fix it formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "Some files are not formatted: run tools/check-format.sh --fix" >&2
    exit 1
fi
