#!/usr/bin/env bash
# Installs what is needed, builds Quorva and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DQUORVA_BUILD_TESTS=OFF -DQUORVA_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)"
exec build/quorva/quorva "$@"
