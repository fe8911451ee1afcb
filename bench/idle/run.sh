#!/usr/bin/env bash
# bench/idle/run.sh — the program in ROOMS quiet rooms beside Debian's HexChat
# in as many channels of a local ngircd, in one run: CPU per process and
# thread, wake-ups per second and PSS while silent and at one line per room
# every INTERVAL s. Installs hexchat and ngircd when missing (as root, where
# both then run as an unprivileged user).
# ROOMS=30 USERS=300 LINES=150 SILENT=300 ACTIVE=300 INTERVAL=5 SETTLE=30 by default.
# Needs build/velmora (./scripts/build).
set -euo pipefail
cd "$(dirname "$0")"
profile="$(mktemp -d /tmp/velmora-bench.XXXXXX)"
trap 'rm -rf "$profile"' EXIT
export XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache" XDG_CONFIG_HOME="$profile/config" XDG_STATE_HOME="$profile/state" NO_AT_BRIDGE=1
export VELMORA_PROFILE="$profile"
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" node bench.mjs "$@"
