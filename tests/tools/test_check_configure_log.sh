#!/usr/bin/env bash
# tools/check-configure-log.sh: fails on each way configure reports a package it did not
# find, and passes the lines a complete configure prints.
#
# Usage: tests/tools/test_check_configure_log.sh SOURCE_DIR
set -euo pipefail

SRC=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
CHECK="$SRC/tools/check-configure-log.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kv-configure-log.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# What a complete configure of the tree prints, Qt Gui's optional XKB included.
cat > "$WORK/clean.log" <<'LOG'
-- Performing Test CMAKE_HAVE_LIBC_PTHREAD - Success
-- Looking for pthread_create in pthreads - not found
-- Performing Test HAVE_STDATOMIC - Failed
-- Found WrapOpenGL: TRUE
-- Could NOT find XKB (missing: XKB_LIBRARY XKB_INCLUDE_DIR) (Required is at least version "0.5.0")
-- Could NOT find WrapVulkanHeaders (missing: Vulkan_INCLUDE_DIR)
-- Checking for module 'libcurl'
--   Found libcurl, version 7.88.1
-- Found Python3: /usr/bin/python3 (found version "3.11.2") found components: Interpreter
-- Configuring done
LOG

# Lines that report a missing package.
MISSING=(
  '-- Could NOT find GTest (missing: GTEST_LIBRARY GTEST_INCLUDE_DIR GTEST_MAIN_LIBRARY)'
  '-- Could NOT find XKBX (missing: XKBX_LIBRARY)'
  '--   Package '"'"'mono-2'"'"', required by '"'"'virtual:world'"'"', not found'
  '--   No package '"'"'xlsxwriter'"'"' found'
  '--   Package dependency requirement '"'"'libcurl >= 99'"'"' could not be satisfied.'
  '  Could not find a package configuration file provided by "benchmark" with any of'
  '-- Qt6Charts could not be found because dependency Qt6OpenGL could not be found.'
  'Failed to find required Qt component "Charts".'
)

failures=0
bash "$CHECK" "$WORK/clean.log" > "$WORK/out" 2>&1 || { echo "FAIL: a complete configure is refused:"; cat "$WORK/out"; failures=$((failures + 1)); }

for line in "${MISSING[@]}"; do
  { cat "$WORK/clean.log"; echo "$line"; } > "$WORK/missing.log"
  if bash "$CHECK" "$WORK/missing.log" > "$WORK/out" 2>&1; then
    echo "FAIL: passes with: $line"; failures=$((failures + 1))
  elif ! grep -qF -- "$line" "$WORK/out"; then
    echo "FAIL: does not show: $line"; cat "$WORK/out"; failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "check-configure-log: ${#MISSING[@]} missing-package lines refused, a complete configure passes"
