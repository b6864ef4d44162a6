#!/usr/bin/env bash
# Keeps the include rules of the source tree. Scans every #include of the .h and .cpp
# files under ROOT (default: the repository root) and fails, naming each file:line and
# the rule it breaks, when
#   - a file includes a header under X/internal/ from outside X/ (tests/X/ may: it tests X);
#   - a core layer without windows (base, data, net, session, report, excel) includes a
#     Qt Widgets or Qt Print Support header (the list is tools/qt-widget-headers.txt);
#   - a core layer includes a layer it does not build on:
#       base; data -> base; net -> data; session -> net; report -> data;
#       report/ui -> report; excel -> data; ui -> session report/ui excel; shell -> ui;
#   - a file in core/ includes anything outside core/ (a module, app/, bridge/, ...);
#   - a module includes a later module, anything of an earlier one but its public header
#     <m>/<m>.h, or app/, tests/, bench/ or demo/, or of bridge/ anything but the library's
#     contract with the client (cistext.h, cisrecord.h, cisrecords.h, cisexports.h, tolvaneexport.h);
#   - bridge/ includes core/, a module or app/.
# app/ may include every public header; tests/, bench/ and demo/ keep only the first rule.
#
# Usage: tools/check-deps.sh [ROOT]
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=${1:-$(cd "$HERE/.." && pwd)}
ROOT=${ROOT%/}
WIDGET_HEADERS="$HERE/qt-widget-headers.txt"

if [ ! -d "$ROOT" ]; then
  echo "check-deps: no folder $ROOT" >&2
  exit 2
fi
if [ ! -r "$WIDGET_HEADERS" ]; then
  echo "check-deps: cannot read $WIDGET_HEADERS" >&2
  exit 2
fi

# The modules, in subsystem order: each may include the ones before it.
MODULES="admin persons catalogue reception ehealth eprescription desk receptionforms appointments finance personfile dental reports"

cd "$ROOT"
# Build folders hold generated and copied sources; hidden folders are not ours.
mapfile -d '' FILES < <(find . \( -name '.?*' -o -path './build*' -o -name CMakeFiles -o -name '*_autogen' \) -prune \
  -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0)
if [ ${#FILES[@]} -eq 0 ]; then
  echo "check-deps: no sources under $ROOT"
  exit 0
fi

set +e
grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' -- "${FILES[@]}" |
  awk -v modules="$MODULES" -v widgets="$WIDGET_HEADERS" '
  BEGIN {
    n = split(modules, m, " ")
    for (i = 1; i <= n; i++) order[m[i]] = i
    # The headers of bridge/ that make up the contract of the library with the client.
    split("cistext.h cisrecord.h cisrecords.h cisexports.h tolvaneexport.h", C, " ")
    for (i in C) contract["bridge/" C[i]] = 1
    while ((getline w < widgets) > 0) if (w != "" && w !~ /^#/) widget[w] = 1
    close(widgets)
    # What each core layer may include, itself and everything below it.
    split("base data net session report report/ui excel ui shell", L, " ")
    for (i in L) layer[L[i]] = 1
    allow("base", "base")
    allow("data", "data base")
    allow("net", "net data base")
    allow("session", "session net data base")
    allow("report", "report data base")
    allow("report/ui", "report/ui report data base")
    allow("excel", "excel data base")
    allow("ui", "ui session net report report/ui excel data base")
    allow("shell", "shell ui session net report report/ui excel data base")
    bad = 0
  }
  function allow(l, list,   a, k, i) {
    k = split(list, a, " ")
    for (i = 1; i <= k; i++) may[l, a[i]] = 1
  }
  function exists(p,   r, t) {
    r = (getline t < p)
    if (r >= 0) { close(p); return 1 }
    return 0
  }
  # Folds "." and ".." out of a relative path.
  function normal(p,   a, k, i, out, d) {
    k = split(p, a, "/"); d = 0
    for (i = 1; i <= k; i++) {
      if (a[i] == "" || a[i] == ".") continue
      if (a[i] == ".." && d > 0 && s[d] != "..") { d--; continue }
      s[++d] = a[i]
    }
    out = ""
    for (i = 1; i <= d; i++) out = out (i > 1 ? "/" : "") s[i]
    return out
  }
  function top(p) { sub(/\/.*/, "", p); return p }
  # The core layer a path under core/ belongs to ("report/ui" for core/report/ui/...).
  function corelayer(p) {
    if (p ~ /^core\/report\/ui\//) return "report/ui"
    p = substr(p, 6); sub(/\/.*/, "", p); return p
  }
  function ismodule(t) { return (t in order) }
  function fail(why) {
    printf "%s:%s: %s (#include %s)\n", file, line, why, spelled
    bad = 1
  }
  {
    # grep -Hn: path:line:text; the path starts with "./".
    text = $0
    file = substr(text, 1, index(text, ":") - 1); text = substr(text, length(file) + 2)
    line = substr(text, 1, index(text, ":") - 1); text = substr(text, length(line) + 2)
    sub(/^\.\//, "", file)
    dir = file; if (dir ~ /\//) sub(/\/[^\/]*$/, "", dir); else dir = ""
    angle = (text ~ /#[[:space:]]*include[[:space:]]*</)
    inc = text
    if (angle) { sub(/^[^<]*</, "", inc); sub(/>.*/, "", inc); spelled = "<" inc ">" }
    else { sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc); spelled = "\"" inc "\"" }
    ftop = top(file)
    incore = (file ~ /^core\//)

    if (angle) {
      # Only the widget rule looks at system headers.
      if (file ~ /^core\/(base|data|net|session|report|excel)\// && file !~ /^core\/report\/ui\// &&
          ((inc in widget) || inc ~ /^Qt(Widgets|PrintSupport|OpenGLWidgets|Charts)(\/|$)/))
        fail("core/" corelayer(file) " has no windows: no Qt Widgets or Print Support header")
      next
    }

    # Includes are written from the source root; a bare name or one with ./ or ../ is relative
    # to the folder of the including file, as is a path found only there.
    if (inc !~ /\// || inc ~ /^\.\.?\//) path = normal((dir == "" ? "" : dir "/") inc)
    else if (exists(inc)) path = normal(inc)
    else if (dir != "" && exists(dir "/" inc)) path = normal(dir "/" inc)
    else path = normal(inc)
    itop = top(path)

    # Internal headers stay inside their library (and its tests).
    if (path ~ /(^|\/)internal\//) {
      owner = path; sub(/\/?internal\/.*/, "", owner)
      if (owner == "" ) { fail("an internal/ folder at the root belongs to nobody"); next }
      if (index(file, owner "/") != 1 && index(file, "tests/" owner "/") != 1) {
        fail(path " is internal to " owner "/")
        next
      }
    }

    if (incore) {
      fl = corelayer(file)
      if (!(fl in layer)) { fail("core/" fl " is not a known core layer (add it to tools/check-deps.sh)"); next }
      if (itop != "core") {
        if (ismodule(itop)) fail("core/ includes the module " itop "/")
        else if (itop == "app") fail("core/ includes app/")
        else fail("core/ includes only core/ (" itop "/ is outside it)")
        next
      }
      il = corelayer(path)
      if (!(il in layer)) { fail("core/" il " is not a known core layer"); next }
      if (!((fl, il) in may)) fail("core/" fl " may not include core/" il)
      next
    }

    if (ismodule(ftop)) {
      if (itop == ftop || itop == "core") next
      if (ismodule(itop)) {
        if (order[itop] > order[ftop]) fail(ftop "/ includes the later module " itop "/")
        else if (path != itop "/" itop ".h") fail("only " itop "/" itop ".h is public in " itop "/")
      } else if (itop == "bridge") {
        if (!(path in contract)) fail("a module includes of bridge/ only the client contract, not " path)
      } else if (itop == "app" || itop == "tests" || itop == "bench" || itop == "demo") {
        fail("a module includes " itop "/")
      }
      next
    }

    if (ftop == "app") {
      if (ismodule(itop) && path != itop "/" itop ".h") fail("only " itop "/" itop ".h is public in " itop "/")
      next
    }

    if (ftop == "bridge") {
      if (itop == "core") fail("bridge/ includes no core library")
      else if (ismodule(itop) || itop == "app") fail("bridge/ includes " itop "/")
      next
    }
  }
  END { exit bad }
  '
status=("${PIPESTATUS[@]}")
set -e
# grep: 0 found, 1 nothing found, 2 an error.
if [ "${status[0]}" -gt 1 ]; then
  echo "check-deps: grep failed" >&2
  exit 2
fi
if [ "${status[1]}" -ne 0 ]; then
  echo "check-deps: include rules broken (see above)"
  exit 1
fi
echo "check-deps: ${#FILES[@]} files, include rules kept"
