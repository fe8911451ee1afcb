#!/usr/bin/env bash
# bench/ws-throughput/run.sh — host path vs the page's own WebSocket, in one run.
# FRAMES=100000 ROUNDS=6 by default (paired rounds, alternating which path goes first). Needs build/velmora (./scripts/build).
set -euo pipefail
cd "$(dirname "$0")"
profile="$(mktemp -d /tmp/velmora-bench.XXXXXX)"
trap 'rm -rf "$profile"' EXIT
export XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache" XDG_CONFIG_HOME="$profile/config" XDG_STATE_HOME="$profile/state" NO_AT_BRIDGE=1
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" node bench.mjs "$@"
