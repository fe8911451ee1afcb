#!/usr/bin/env bash
# Installs what is missing, builds (Release) and starts Velmora.
#   ./run.sh          start the program
#   ./run.sh demo     start it next to a local demo room server (loopback only)
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
BUILD_TYPE=Release ./scripts/build

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Velmora needs a graphical display, and none is set (DISPLAY / WAYLAND_DISPLAY)." >&2
  echo "On a machine without one, run it in a virtual display:  xvfb-run -a ./run.sh" >&2
  exit 1
fi

if [[ "${1:-}" == "demo" ]]; then
  exec ./scripts/demo
fi
exec ./build/velmora
