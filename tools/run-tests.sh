#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the test suites.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD=${BUILD_DIR:-build}
# Configure quietly, but show its output when it stops or when it carried on without a
# package it looks for.
mkdir -p "$BUILD"
LOG="$BUILD/configure.log"
if ! cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_TESTS=ON -DKV_BUILD_BENCH=ON >"$LOG" 2>&1; then
  cat "$LOG"
  echo "run-tests: configure failed (output above, also in $LOG)"
  exit 1
fi
if ! missing=$(bash tools/check-configure-log.sh "$LOG"); then
  cat "$LOG"
  echo "$missing"
  exit 1
fi
cmake --build "$BUILD" -j "$(nproc)"
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest -j "$(nproc)" --output-on-failure --timeout 300
