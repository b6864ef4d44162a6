#!/usr/bin/env bash
# tools/check-deps.sh on a copy of the tree's sources: it passes on the tree as it is,
# fails naming file:line for each include planted against a rule, and lets the includes
# the rules allow through.
#
# Usage: tests/tools/test_check_deps.sh SOURCE_DIR
set -euo pipefail

SRC=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
CHECK="$SRC/tools/check-deps.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kv-check-deps.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# The sources only (no build folders), as the script sees them.
mkdir "$WORK/clean"
(cd "$SRC" && find . \( -name '.?*' -o -path './build*' \) -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
  xargs -0 cp --parents -t "$WORK/clean")

failures=0
problem() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the script on ROOT; sets OUT and RC.
run_check() {
  set +e
  OUT=$(bash "$CHECK" "$1" 2>&1)
  RC=$?
  set -e
}

run_check "$WORK/clean"
if [ "$RC" -ne 0 ]; then
  problem "the unplanted tree does not pass (exit $RC):"
  echo "$OUT"
fi

# Appends LINE to FILE of a fresh copy (creating it if the tree has no such file); prints
# "file:line" of the planted include.
plant() {
  local tree=$1 file=$2 text=$3
  rm -rf "$tree"
  cp -r "$WORK/clean" "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  touch "$tree/$file"
  # A file may end without a newline.
  if [ -s "$tree/$file" ] && [ -n "$(tail -c1 "$tree/$file")" ]; then echo >> "$tree/$file"; fi
  echo "$text" >> "$tree/$file"
  echo "$file:$(wc -l < "$tree/$file")"
}

# An existing source of FOLDER in the clean copy, or a new one.
source_in() {
  local found
  found=$(cd "$WORK/clean" && find "$1" -maxdepth 1 -name '*.cpp' 2>/dev/null | sort | head -n1)
  echo "${found:-$1/planted.cpp}"
}

# Includes each rule refuses: file | include line | what the message says.
BROKEN=(
  "$(source_in core/data)|#include <QWidget>|no Qt Widgets"
  "$(source_in catalogue)|#include \"persons/internal/x.h\"|internal to persons/"
  "$(source_in core/session)|#include <QtPrintSupport/QPrinter>|no Qt Widgets"
  "$(source_in core/data)|#include \"core/net/gateway.h\"|core/data may not include core/net"
  "$(source_in core/report)|#include \"core/report/ui/reportpreview.h\"|core/report may not include core/report/ui"
  "$(source_in core/ui)|#include \"persons/persons.h\"|module persons/"
  "$(source_in persons)|#include \"finance/finance.h\"|later module finance/"
  "$(source_in bridge)|#include \"core/base/text.h\"|no core library"
  "$(source_in ehealth)|#include \"bridge/cisframe.h\"|only the client contract"
  "$(source_in ehealth)|#include \"finance/finance.h\"|later module finance/"
  "$(source_in eprescription)|#include \"desk/desk.h\"|later module desk/"
  "tests/core/data/test_planted.cpp|#include \"persons/internal/x.h\"|internal to persons/"
)
for c in "${BROKEN[@]}"; do
  IFS='|' read -r file text why <<< "$c"
  where=$(plant "$WORK/tree" "$file" "$text")
  run_check "$WORK/tree"
  before=$failures
  if [ "$RC" -ne 1 ]; then
    problem "$text in $file: exit $RC, not 1"
  elif ! grep -qF "$where: " <<< "$OUT"; then
    problem "$text in $file: $where not named"
  elif ! grep -F "$where: " <<< "$OUT" | grep -qF "$why"; then
    problem "$text in $file: the message does not say \"$why\""
  elif [ "$(grep -c ':[0-9][0-9]*: ' <<< "$OUT")" -ne 1 ]; then
    problem "$text in $file: more than the planted include refused"
  fi
  [ "$failures" -eq "$before" ] || echo "$OUT"
done

# Includes the rules allow: file | include line.
ALLOWED=(
  "persons/internal/x.h|#include \"persons/persons.h\""
  "persons/persons.cpp|#include \"persons/internal/x.h\""
  "tests/persons/test_x.cpp|#include \"persons/internal/x.h\""
  "catalogue/catalogue.cpp|#include \"persons/persons.h\""
  "app/modules.cpp|#include \"eprescription/eprescription.h\""
  "core/ui/planted.cpp|#include <QWidget>"
  "core/shell/planted.cpp|#include \"core/report/ui/reportpreview.h\""
  "bench/planted.cpp|#include \"core/ui/openers.h\""
  "appointments/planted.cpp|#include \"bridge/cisexports.h\""
  "finance/planted.cpp|#include \"ehealth/ehealth.h\""
  "appointments/planted.cpp|#include \"ehealth/ehealth.h\""
  "receptionforms/planted.cpp|#include \"eprescription/eprescription.h\""
)
for c in "${ALLOWED[@]}"; do
  IFS='|' read -r file text <<< "$c"
  plant "$WORK/tree" "$file" "$text" > /dev/null
  run_check "$WORK/tree"
  if [ "$RC" -ne 0 ]; then
    problem "$text in $file is refused (exit $RC):"
    echo "$OUT"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "check-deps: ${#BROKEN[@]} broken and ${#ALLOWED[@]} allowed includes, the clean tree passes"
