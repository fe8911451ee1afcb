#!/usr/bin/env bash
# bench/flood/run.sh — the real program joined to a loopback room that floods
# public lines: memory per process before, at the peak and after a settle
# time, bridge answer+paint latency during the flood, and catch-up time.
# FLOODS=20,60 (seconds) RATE=12000 (frames/s) SETTLE=25 (s) VIEW=shown HISTORY=on by default
# (VIEW=shown,scrolled and HISTORY=on,off measure several cases side by side).
# Needs build/velmora (./scripts/build).
set -euo pipefail
cd "$(dirname "$0")"
profile="$(mktemp -d /tmp/velmora-bench.XXXXXX)"
trap 'rm -rf "$profile"' EXIT
export XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache" XDG_CONFIG_HOME="$profile/config" XDG_STATE_HOME="$profile/state" NO_AT_BRIDGE=1
# Each case's driver makes a profile of its own below this one.
export VELMORA_PROFILE="$profile"
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" node bench.mjs "$@"
