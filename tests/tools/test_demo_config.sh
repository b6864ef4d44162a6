#!/usr/bin/env bash
# tools/demo-config.sh, as run-demo.sh --port N runs it: every address of the demo
# configuration names port N afterwards, and the image servers are set.
#
# Usage: tests/tools/test_demo_config.sh SOURCE_DIR
set -euo pipefail

SRC=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kv-demo-config.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cp -r "$SRC/demo/program" "$WORK/bin"
failed=0
fail() {
  echo "FAIL: $*"
  failed=$((failed + 1))
}

# The script run-demo.sh runs is this one.
grep -q 'tools/demo-config.sh' "$SRC/tools/run-demo.sh" || fail "run-demo.sh does not run tools/demo-config.sh"

for PORT in 18123 24567; do
  bash "$SRC/tools/demo-config.sh" "$WORK/bin" "$PORT"
  CONFIG="$WORK/bin/Config/Client_Config.ini"
  for KEY in Port_01 Port_03 Port_04 Port_06; do
    grep -qx "$KEY=http://127.0.0.1:$PORT/kv" "$CONFIG" || fail "$KEY does not name port $PORT"
  done
  # Every loopback address in the folder's files names the port.
  mapfile -t ADDRESSES < <(grep -rhoE 'https?://(127\.0\.0\.1|localhost)(:[0-9]+)?' "$WORK/bin" --include='*.ini')
  [ "${#ADDRESSES[@]}" -ge 8 ] || fail "only ${#ADDRESSES[@]} addresses found"
  for A in "${ADDRESSES[@]}"; do
    [ "$A" = "${A%:*}:$PORT" ] || fail "$A does not name port $PORT"
  done
  # The card terminal's files are among them.
  grep -q "127.0.0.1:$PORT/pos" "$WORK/bin/Config_Pc_Pos/behpardakhtmellat_config.ini" || fail "card terminal on port $PORT"
done

# A port out of range is refused and changes nothing.
before=$(cat "$WORK/bin/Config/Client_Config.ini")
if bash "$SRC/tools/demo-config.sh" "$WORK/bin" 70000 2>/dev/null; then fail "port 70000 accepted"; fi
[ "$before" = "$(cat "$WORK/bin/Config/Client_Config.ini")" ] || fail "a refused port changed the configuration"

if [ "$failed" -gt 0 ]; then
  echo "0 passed, $failed failed"
  exit 1
fi
echo "1 passed, 0 failed"
