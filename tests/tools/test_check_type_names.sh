#!/usr/bin/env bash
# tools/check-type-names.py: it passes on the tree as it is, fails naming both places for each type
# name planted a second time, and lets through what defines no second type (declarations, unnamed
# namespaces, nested and local classes, text in comments and strings, one alias repeated, the same
# name in two test folders that are never linked together).
#
# Usage: tests/tools/test_check_type_names.sh SOURCE_DIR
set -euo pipefail

SRC=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kv-check-type-names.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
problem() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the check on a folder; sets OUT and RC.
run_check() {
  set +e
  OUT=$(python3 "$SRC/tools/check-type-names.py" "$1" 2>&1)
  RC=$?
  set -e
}

# The tree itself (the check leaves out build folders).
run_check "$SRC"
if [ "$RC" -ne 0 ]; then
  problem "the tree does not pass (exit $RC):"
  echo "$OUT"
fi

# The planted cases run on a few files of the tree (the whole tree takes seconds a run): the
# definitions they collide with or repeat.
mkdir "$WORK/some"
(cd "$SRC" && cp --parents -t "$WORK/some" core/data/dataset.h catalogue/internal/keycombo.h)

# Writes each "file|text" of the arguments as a new file of the copy (\n: a line break); unplant
# takes them away again.
PLANTED=()
plant() {
  local c file text
  for c in "$@"; do
    IFS='|' read -r file text <<< "$c"
    [ ! -e "$WORK/some/$file" ] || { echo "test_check_type_names: $file is in the tree" >&2; exit 2; }
    mkdir -p "$WORK/some/$(dirname "$file")"
    printf '%b\n' "$text" > "$WORK/some/$file"
    PLANTED+=("$WORK/some/$file")
  done
}
unplant() {
  rm -f "${PLANTED[@]}"
  PLANTED=()
}

# A name the tree defines once in namespace kv, and where.
KNOWN=kv::DataSet
KNOWN_AT=core/data/dataset.h

# Each case: what it is | the name reported | the files planted (file|text), separated by ';;'.
BROKEN=(
  "a struct of a module under a core class's name|$KNOWN|reports/internal/planted.h|namespace kv {\nstruct DataSet {\n    int ids = 0;\n};\n} // namespace kv"
  "an enum|$KNOWN|persons/internal/planted.h|namespace kv { enum class DataSet { A, B }; }"
  "an alias of another type|$KNOWN|finance/internal/planted.h|namespace kv {\nusing DataSet = QList<int>;\n}"
  "a class template|$KNOWN|dental/internal/planted.h|namespace kv {\ntemplate <class T>\nclass DataSet final : public QObject {\n    T t;\n};\n}"
  "a class after a macro and with an export word|$KNOWN|bridge/planted.h|Q_DECLARE_METATYPE(int)\nnamespace kv {\nclass TOLVANE_API DataSet : public Base<int> {};\n}"
  "a class in a .cpp outside its unnamed namespace|$KNOWN|desk/internal/planted.cpp|namespace kv {\nnamespace {\nint x = 1;\n}\nstruct DataSet {\n    QString codes;\n};\n}"
  "a test's class under a library's name|$KNOWN|tests/persons/test_planted.cpp|namespace kv {\nstruct DataSet {};\n}"
  "typedef of an unnamed struct twice|kv::PlantedPair|reports/internal/planted_a.h|namespace kv { typedef struct { int a; } PlantedPair; };;reports/internal/planted_b.h|namespace kv { typedef struct { long b; } PlantedPair; }"
  "one name in two modules of a nested namespace|kv::planted::Shown|persons/internal/planted.h|namespace kv::planted { struct Shown {}; };;finance/internal/planted.h|namespace kv {\nnamespace planted {\nclass Shown {};\n}\n}"
  "two test files of one folder|kv::test::PlantedFixture|tests/finance/test_planted_a.cpp|namespace kv::test { class PlantedFixture {}; };;tests/finance/test_planted_b.cpp|namespace kv::test { struct PlantedFixture { int n; }; }"
)
for c in "${BROKEN[@]}"; do
  IFS='|' read -r what name files <<< "$c"
  IFS=$'\n' read -r -d '' -a planted < <(sed 's/;;/\n/g' <<< "$files" && printf '\0') || true
  plant "${planted[@]}"
  run_check "$WORK/some"
  unplant
  before=$failures
  first=${planted[0]%%|*}
  if [ "$RC" -ne 1 ]; then
    problem "$what: exit $RC, not 1"
  elif ! grep -qF "$name is defined more than once" <<< "$OUT"; then
    problem "$what: $name not named"
  elif ! grep -F "$name is defined more than once" <<< "$OUT" | grep -qF "$first:"; then
    problem "$what: $first not named as a place"
  elif [ "$name" = "$KNOWN" ] && ! grep -F "$name is defined" <<< "$OUT" | grep -qF "$KNOWN_AT:"; then
    problem "$what: $KNOWN_AT not named as a place"
  elif [ "$(grep -c 'is defined more than once' <<< "$OUT")" -ne 1 ]; then
    problem "$what: more than the planted name reported"
  fi
  [ "$failures" -eq "$before" ] || echo "$OUT"
done

# What defines no second type; each line is planted alone.
ALLOWED=(
  "forward declarations|reports/internal/planted.h|namespace kv {\nclass DataSet;\nstruct DataSet;\nenum class Planted : int;\n}"
  "an unnamed namespace|reports/internal/planted.cpp|namespace kv {\nnamespace {\nstruct DataSet {\n    int ids;\n};\n} // namespace\n}\nnamespace {\nclass DataSet {};\n}"
  "nested and local classes|reports/internal/planted.cpp|namespace kv {\nstruct PlantedOuter {\n    struct DataSet {};\n    enum DataSet2 { A };\n};\nvoid planted() {\n    struct DataSet {};\n    auto f = [] { struct DataSet {}; };\n}\nstruct DataSet* plantedMake() { return nullptr; }\n}"
  "comments and strings|reports/internal/planted.cpp|namespace kv {\n// struct DataSet {\n/* class DataSet { */\nconst char* a = \"struct DataSet { };\";\nconst char* b = R\"x(namespace kv { struct DataSet {}; })x\";\nconst char c = '{';\nconst int n = 1'000;\n}"
  "one alias for the same type|reports/internal/planted.h|namespace kv {\nclass LookupCombo;\nusing KeyCombo = LookupCombo;\n}"
  "a specialisation and a nested class defined outside|reports/internal/planted.h|namespace kv {\ntemplate <> struct PlantedTraits<DataSet> {};\nstruct DataSet::PlantedRow {};\n}\ntemplate <> struct std::hash<kv::DataSet> {};"
  "one name in two test folders|tests/persons/test_planted.cpp|namespace kv::test { struct PlantedTwice {}; };;tests/finance/test_planted.cpp|namespace kv::test { struct PlantedTwice { int n; }; }"
)
for c in "${ALLOWED[@]}"; do
  IFS='|' read -r what files <<< "$c"
  IFS=$'\n' read -r -d '' -a planted < <(sed 's/;;/\n/g' <<< "$files" && printf '\0') || true
  plant "${planted[@]}"
  run_check "$WORK/some"
  unplant
  if [ "$RC" -ne 0 ]; then
    problem "$what: refused (exit $RC):"
    echo "$OUT"
  fi
done

# Braces it cannot follow stop it (2) rather than let names through unseen.
plant "reports/internal/planted.h|namespace kv {\nstruct Planted {\n"
run_check "$WORK/some"
unplant
[ "$RC" -eq 2 ] || problem "unbalanced braces: exit $RC, not 2"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "check-type-names: ${#BROKEN[@]} planted names found, ${#ALLOWED[@]} allowed cases pass, the tree passes"
