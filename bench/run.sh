#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them, then prints every ratio
# against its peer or limit. Arguments go to each benchmark program, e.g.
# --benchmark_filter=loader. KV_BENCH_BUILD_DIR picks another build folder.
# Ratios never fail the run; a benchmark that reports an error does.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KV_BENCH_BUILD_DIR:-$root/build-bench}"
programs=(kv_bench_loader kv_bench_gateway kv_bench_personfilter kv_bench_windows)

cacheValue() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" 2>/dev/null; }
if [[ "$(cacheValue CMAKE_BUILD_TYPE)" != Release || "$(cacheValue KV_BUILD_BENCH)" != ON ]]; then
    generator=()
    [[ -f "$build/CMakeCache.txt" ]] || generator=(-G Ninja)
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_BENCH=ON \
        -DKV_BUILD_TESTS=OFF
fi
# The companion library's benchmark needs the stand-in SDK of a build with tests
# (KV_BENCH_BUILD_DIR=build); a build without them leaves it out.
if cmake --build "$build" --target help 2>/dev/null | grep -q '^kv_bench_bridge:'; then
    programs+=(kv_bench_bridge)
fi
cmake --build "$build" --target "${programs[@]}"

export QT_QPA_PLATFORM=offscreen
results="$(mktemp)"
trap 'rm -f "$results"' EXIT
status=0
for program in "${programs[@]}"; do
    echo "== $program"
    if ! "$build/bin/$program" --benchmark_color=false "$@" | tee -a "$results"; then
        status=1
    fi
done

echo "== ratios"
grep '^RATIO ' "$results" || true
exit "$status"
