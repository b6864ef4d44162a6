#!/usr/bin/env bash
# Configures the clang build folder, builds the answer fuzzer and runs it for
# N seconds (first argument, 60 by default). Exits non-zero when it finds a
# crash, a sanitizer report, a hang or a leak; the reproducer is left in
# build-fuzz/fuzz/artifacts/. KV_FUZZ_BUILD_DIR picks another build folder.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${KV_FUZZ_BUILD_DIR:-$root/build-fuzz}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKV_BUILD_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target kv_fuzz_answers

# New inputs go to the build folder's corpus; the seeds in the tree stay as they are.
work="$build/fuzz"
mkdir -p "$work/corpus" "$work/artifacts"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen

status=0
"$build/bin/kv_fuzz_answers" -max_total_time="$seconds" -max_len=65536 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$root/tests/fuzz/corpus" || status=$?
if [[ $status -ne 0 ]]; then
    echo "kv_fuzz_answers failed (exit $status); reproducers:" >&2
    ls -1 "$work/artifacts" >&2 || true
fi
exit "$status"
