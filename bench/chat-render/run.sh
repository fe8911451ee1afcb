#!/usr/bin/env bash
# bench/chat-render/run.sh — the chat rendering benchmark in Chromium and in
# the program's own web view (WebKitGTK), side by side in one run (run.mjs).
# The program runs under Xvfb in a private D-Bus session with a throw-away
# profile. ROUNDS=15 REPEATS=30 ENGINES=chromium,webkit. Needs build/velmora.
set -euo pipefail
cd "$(dirname "$0")"
profile="$(mktemp -d /tmp/velmora-bench.XXXXXX)"
trap 'rm -rf "$profile"' EXIT
export XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache" XDG_CONFIG_HOME="$profile/config" XDG_STATE_HOME="$profile/state" NO_AT_BRIDGE=1
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" node run.mjs "$@"
