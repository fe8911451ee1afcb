#!/usr/bin/env bash
# bench/startup-memory/run.sh — the desktop program against Chromium showing
# the same built interface from a loopback static server, in one run:
# time from launch to the home page's first paint, and resident memory of
# each whole process tree after every page has been opened once.
# ROUNDS=3 by default. Needs build/velmora (./scripts/build) and ui/dist.
set -euo pipefail
cd "$(dirname "$0")"
profile="$(mktemp -d /tmp/velmora-bench.XXXXXX)"
trap 'rm -rf "$profile"' EXIT
export XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache" XDG_CONFIG_HOME="$profile/config" XDG_STATE_HOME="$profile/state" NO_AT_BRIDGE=1
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" node bench.mjs
