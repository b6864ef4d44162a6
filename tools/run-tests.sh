#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the test suites.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD=${BUILD_DIR:-build}
# ccache: paths under the source root are hashed relative to it and the working folder not
# at all, so a clone in another folder reuses the objects already compiled on this machine;
# the sloppiness lets it cache what is compiled with a precompiled header (it cannot see the
# macros and time macros inside one, and the header is written just before its users).
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime"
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
