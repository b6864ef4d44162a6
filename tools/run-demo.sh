#!/usr/bin/env bash
# Installs what is missing, builds the client and the demo application server,
# starts the server on 127.0.0.1:18080 and opens the client against it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target Kv_Client kv_demo_server kv_demo_folder
"$BUILD/bin/kv_demo_server" --port 18080 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null || true' EXIT
sleep 0.5
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the client under Xvfb." >&2
  xvfb-run -a "$BUILD/bin/Kv_Client"
else
  "$BUILD/bin/Kv_Client"
fi
