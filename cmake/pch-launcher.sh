#!/bin/sh
# Compiler launcher of the precompiled headers: removes the previous header before it is
# compiled again. The compiler would ignore it, but ccache hashes it into the key, so a
# rebuilt header would never match the same one compiled in a fresh clone.
# Usage: pch-launcher.sh COMPILER-OR-LAUNCHER ARGS...
prev=
for arg in "$@"; do
  if [ "$prev" = "-o" ]; then
    case $arg in *.gch | *.pch) rm -f "$arg" ;; esac
  fi
  prev=$arg
done
exec "$@"
