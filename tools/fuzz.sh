#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs each for a while.
#   tools/fuzz.sh [seconds-per-target] [target...]      (default: 60 seconds, every target)
# The targets run side by side (QUORVA_FUZZ_JOBS at once, default half the cores, at most 8), each on
# its own working corpus in the build folder, seeded from fuzz/corpus/<target>, which is only read.
# Findings land in <build>/artifacts/<target>/, logs in <build>/logs/. Exits non-zero on a finding.
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=()
for source in fuzz/fuzz_*.cpp; do
    all_targets+=("$(basename "$source" .cpp)")
done
seconds=${1:-60}
[[ $# -gt 0 ]] && shift
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=("${all_targets[@]}")
build=${QUORVA_FUZZ_BUILD:-build-fuzz}
cores=$(nproc)
jobs=${QUORVA_FUZZ_JOBS:-$(((cores + 1) / 2))}
((jobs > 8)) && jobs=8
((jobs < 1)) && jobs=1

max_len() {
    case $1 in
    fuzz_tagexpander) echo 65536 ;;
    fuzz_ini | fuzz_dirsfile) echo 8192 ;;
    fuzz_varformat) echo 4096 ;;
    fuzz_id3v1) echo 512 ;;
    fuzz_metafile) echo 256 ;;
    *) echo 4096 ;;
    esac
}

# clang and its sanitizer and fuzzer runtimes, on top of what the normal build needs.
tools/install-deps.sh
for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && continue
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
    break
done

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="${CXX:-clang++}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVA_FUZZ=ON -DQUORVA_BUILD_TESTS=OFF -DQUORVA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$cores" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC

run_target() {
    local target=$1
    local work="$build/corpus/$target" artifacts="$build/artifacts/$target" log="$build/logs/$target.log"
    mkdir -p "$work" "$artifacts" "$(dirname "$log")"
    local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$target")"
        -artifact_prefix="$artifacts/" -print_final_stats=1)
    case $target in
    fuzz_tagexpander | fuzz_varformat) args+=(-dict=fuzz/tags.dict) ;;
    esac
    local status=0 started=$SECONDS
    "$build/fuzz/$target" "${args[@]}" "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?

    local runs cov corpus result
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1) || true
    cov=$(grep -ao 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2) || true
    corpus=$(find "$work" -type f | wc -l)
    if ((status == 0)); then
        result="ok"
    else
        result="FAILED (exit $status): $(grep -ao 'Test unit written to .*' "$log" | tail -1 | sed 's/Test unit written to //' || true)"
    fi
    printf '%-18s %s  %ss  runs %s  cov %s  corpus %s\n' "$target" "$result" "$((SECONDS - started))" "${runs:-?}" \
        "${cov:-?}" "$corpus" | tee -a "$build/fuzz-history.log"
    return "$status"
}

failed=0
running=0
for target in "${targets[@]}"; do
    if ((running >= jobs)); then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
while ((running > 0)); do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
