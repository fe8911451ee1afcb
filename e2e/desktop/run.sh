#!/usr/bin/env bash
# The desktop layer: the built program under Xvfb, in a private D-Bus session,
# with a throw-away profile, driven through WebKitWebDriver.
#   e2e/desktop/run.sh [--junit FILE] [test files…]
set -euo pipefail
cd "$(dirname "$0")"
junit=""
if [[ "${1:-}" == "--junit" ]]; then junit="$2"; shift 2; fi
files=("$@")
((${#files[@]})) || files=(tests/*.test.mjs)

profile="$(mktemp -d /tmp/velmora-desktop.XXXXXX)"
trap 'rm -rf "$profile"' EXIT
export XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache" XDG_CONFIG_HOME="$profile/config" XDG_STATE_HOME="$profile/state"
export XDG_RUNTIME_DIR="$profile/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export NO_AT_BRIDGE=1
# The interface follows the desktop's language: the suites read the program's own
# Spanish unless a test starts the program in another language.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
# The desktop settings the program reads (do-not-disturb) come from a key file in the profile, never from dconf.
export GSETTINGS_BACKEND=keyfile
printf 'pcm.!default { type null }\nctl.!default { type null }\n' > "$profile/asound.conf"
export ALSA_CONFIG_PATH="$profile/asound.conf"
export VELMORA_PROFILE="$profile"

reporters=(--test-reporter=spec --test-reporter-destination=stdout)
[[ -n "$junit" ]] && reporters+=(--test-reporter=junit "--test-reporter-destination=$junit")

exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" \
  node --test --test-concurrency=1 --test-timeout=180000 "${reporters[@]}" "${files[@]}"
