#!/usr/bin/env bash
# Points every address of a demo program folder at the demo server's port: the
# application server (Port_01), the image archive's upload and download (Port_03,
# Port_04) and the second image server (Port_06) in Config/Client_Config.ini, and
# every loopback address in the card-terminal files (Config_Pc_Pos/) and the
# windows' option files (Temp/).
#
# Usage: tools/demo-config.sh PROGRAM_FOLDER PORT
set -euo pipefail
DIR=${1:?demo-config: the program folder is missing}
PORT=${2:?demo-config: the port is missing}
if ! [[ $PORT =~ ^[0-9]+$ ]] || [ "$PORT" -lt 1 ] || [ "$PORT" -gt 65535 ]; then
  echo "demo-config: the port takes 1 to 65535" >&2
  exit 2
fi
CONFIG="$DIR/Config/Client_Config.ini"
if [ ! -f "$CONFIG" ]; then
  echo "demo-config: no $CONFIG" >&2
  exit 2
fi
SERVER="http://127.0.0.1:$PORT/kv"
for KEY in Port_01 Port_03 Port_04 Port_06; do
  if grep -q "^$KEY=" "$CONFIG"; then
    sed -i -E "s#^$KEY=.*#$KEY=$SERVER#" "$CONFIG"
  else
    sed -i -E "s#^\[config\]#[config]\n$KEY=$SERVER#" "$CONFIG"
  fi
done
# Every other loopback address the folder names goes to the same port.
find "$DIR/Config" "$DIR/Config_Pc_Pos" "$DIR/Temp" -type f -name '*.ini' 2>/dev/null -print0 |
  xargs -0 -r sed -i -E "s#(https?://(127\.0\.0\.1|localhost)):[0-9]+#\1:$PORT#g"
