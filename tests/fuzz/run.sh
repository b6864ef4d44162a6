#!/usr/bin/env bash
# Configures the clang build folder, builds the fuzzers and runs each for N
# seconds (first argument, 60 by default): the answer decoding and loading, and
# the Excel readers. Exits non-zero when one finds a crash, a sanitizer report,
# a hang or a leak; the reproducer is left in build-fuzz/fuzz/<name>/artifacts/.
# KV_FUZZ_BUILD_DIR picks another build folder.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${KV_FUZZ_BUILD_DIR:-$root/build-fuzz}"

# The shared precompiled headers are made without the sanitizers the fuzzers
# build with, and clang refuses to mix the two: this build makes none.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKV_BUILD_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
cmake --build "$build" --target kv_fuzz_answers kv_fuzz_workbooks

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen

status=0
# fuzz NAME SEEDS MAX_LEN: new inputs go to the build folder's corpus; the seeds in the tree stay as they are.
fuzz() {
    local name="$1" seeds="$2" max_len="$3" rc=0
    local work="$build/fuzz/$name"
    mkdir -p "$work/corpus" "$work/artifacts"
    "$build/bin/$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds" || rc=$?
    if [[ $rc -ne 0 ]]; then
        echo "$name failed (exit $rc); reproducers:" >&2
        ls -1 "$work/artifacts" >&2 || true
        status=$rc
    fi
}
fuzz kv_fuzz_answers "$root/tests/fuzz/corpus" 65536
fuzz kv_fuzz_workbooks "$root/tests/fuzz/corpus-workbooks" 65536
exit "$status"
