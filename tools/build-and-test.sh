#!/usr/bin/env bash
# Installs what is needed, builds Quorva with its tests and runs every test: once in a normal
# build, checked by clang-tidy as well; once with AddressSanitizer and UndefinedBehaviorSanitizer;
# and the tests of the program's threads (walking, the preview, signals) once more with
# ThreadSanitizer. Every build treats a compiler warning as an error.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/check-format.sh
jobs="$(nproc)"
# How long each step took, so that the whole run can be kept near a quarter of an hour.
step_started=$SECONDS
step_done() {
    echo "== $1: $((SECONDS - step_started)) s (total $SECONDS s)"
    step_started=$SECONDS
}

cmake -S . -B build -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build build -j"$jobs"
step_done "dependencies, formatting, normal build"
ctest --test-dir build --output-on-failure -j"$jobs"
step_done "tests"
tools/clang-tidy.sh build
step_done "clang-tidy"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORVA_SANITIZE=ON -DQUORVA_BUILD_BENCH=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-asan -j"$jobs"
step_done "sanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
step_done "tests with the sanitizers"

# The tests whose code runs on more than one thread, and the program that the command-line tests
# start; only these are built with ThreadSanitizer.
tsan_tests=(listing.tst_directorylisting run.tst_listrun run.tst_listpreview mainwindow.tst_listpreview
            cli.tst_commandline e2e.tst_windowprocess)
tsan_targets=(quorva "${tsan_tests[@]/./_}")
tsan_regex="^($(IFS='|'; echo "${tsan_tests[*]//./\\.}"))\$"
cmake -S . -B build-tsan -DQUORVA_SANITIZE_THREAD=ON -DQUORVA_BUILD_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-tsan -j"$jobs" --target "${tsan_targets[@]}"
step_done "ThreadSanitizer build"
# die_after_fork=0: the tests start programs through QProcess while threads run; the child only
# calls exec. Suppressions: Qt's own uninstrumented code, each line with its reason.
TSAN_OPTIONS="halt_on_error=1:die_after_fork=0:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" \
    ctest --test-dir build-tsan --output-on-failure -j"$jobs" -R "$tsan_regex"
step_done "tests with ThreadSanitizer"
