#!/usr/bin/env bash
# Fails when CMake's configure output (the file LOG) reports a package that was not found,
# even where configure carried on: find_package's "Could NOT find" and "Could not find a
# package configuration file", pkg-config's "Package 'x' ... not found" and "No package 'x'
# found", unmet versions, and Qt's "could not be found" / "Failed to find". Prints the lines.
#
# Qt Gui looks for two optional libraries of its own that the client never uses (XKB is for
# Qt's private keyboard API, the Vulkan headers for Qt's Vulkan window): those lines pass.
#
# Usage: tools/check-configure-log.sh LOG
set -euo pipefail

LOG=${1:?usage: check-configure-log.sh LOG}
[ -r "$LOG" ] || { echo "check-configure-log: cannot read $LOG" >&2; exit 2; }
MISSING='could not find|no package .* found|package .* not found|could not be satisfied|could not be found|failed to find'
HARMLESS='Could NOT find (XKB|WrapVulkanHeaders)[ (]'

found=$(grep -niE "$MISSING" "$LOG" | grep -vE "$HARMLESS" || true)
if [ -n "$found" ]; then
  echo "configure did not find every package it looks for:"
  echo "$found"
  exit 1
fi
