#!/usr/bin/env bash
# Installs what is missing, builds the client and the demo application server,
# starts the server on 127.0.0.1 and opens the client against it.
#
# Usage: tools/run-demo.sh [--port PORT] [--fresh]   (default port 18080)
# The port is written into every address of the demo configuration (the server,
# the image servers, the card terminal; tools/demo-config.sh), so the client asks
# the server it started. The demo clinic keeps what is saved in
# bin/DemoData/clinic.sqlite; --fresh starts it from its seed again.
set -euo pipefail
cd "$(dirname "$0")/.."
PORT=18080
FRESH=()
while [ $# -gt 0 ]; do
  case "$1" in
    --port) PORT=${2:?--port needs a number}; shift 2 ;;
    --port=*) PORT=${1#--port=}; shift ;;
    --fresh) FRESH=(--fresh); shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "run-demo: unknown option $1" >&2; exit 2 ;;
  esac
done
if ! [[ $PORT =~ ^[0-9]+$ ]] || [ "$PORT" -lt 1 ] || [ "$PORT" -gt 65535 ]; then
  echo "run-demo: --port takes 1 to 65535" >&2
  exit 2
fi
bash tools/install-deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target Kv_Client kv_demo_server kv_demo_folder
bash tools/demo-config.sh "$BUILD/bin" "$PORT"
"$BUILD/bin/kv_demo_server" --port "$PORT" "${FRESH[@]}" &
SERVER=$!
trap 'kill $SERVER 2>/dev/null || true' EXIT
sleep 0.5
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the client under Xvfb." >&2
  xvfb-run -a "$BUILD/bin/Kv_Client"
else
  "$BUILD/bin/Kv_Client"
fi
