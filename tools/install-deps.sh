#!/usr/bin/env bash
# Installs the Debian packages the client, its tests and the demo need.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins libgl-dev libqt6sql6-sqlite
  libcurl4-openssl-dev libssl-dev libsimdjson-dev nlohmann-json3-dev
  libxlsxwriter-dev libfreexl-dev libzip-dev qtkeychain-qt6-dev libqrencode-dev
  libsane-dev qt6-multimedia-dev
  libmono-2.0-dev mono-runtime mono-mcs libmono-system-xml4.0-cil libmono-corlib4.5-cil
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-farsiweb fonts-noto-core xvfb python3 poppler-utils
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
