#!/usr/bin/env bash
# bench/resume/run.sh — from logind's "woke from sleep" to the room's new
# login, against the same dead link left to the silence limit, in one run.
# ROUNDS=5 SILENT=1 by default. Needs build/velmora (./scripts/build).
set -euo pipefail
cd "$(dirname "$0")"
profile="$(mktemp -d /tmp/velmora-bench.XXXXXX)"
trap 'rm -rf "$profile"' EXIT
export XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache" XDG_CONFIG_HOME="$profile/config" NO_AT_BRIDGE=1
export VELMORA_PROFILE="$profile"
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" node bench.mjs "$@"
