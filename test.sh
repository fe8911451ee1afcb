#!/usr/bin/env bash
# Installs what is missing, builds, runs every test layer and ends with one
# line "N passed, N failed". Exits non-zero when anything failed.
#   ./test.sh                 all layers
#   LAYERS="host ui" ./test.sh   only some (lint, host, tidy, sanitize, ui, browser, desktop, package)
set -uo pipefail
cd "$(dirname "$0")"
ROOT="$PWD"
LAYERS="${LAYERS:-lint host tidy sanitize ui browser desktop package}"
RESULTS="$ROOT/build/test-results"

./scripts/setup || { echo "setup failed"; echo "0 passed, 1 failed"; exit 1; }
./scripts/build || { echo "build failed"; echo "0 passed, 1 failed"; exit 1; }

rm -rf "$RESULTS" && mkdir -p "$RESULTS"
reports=()

run_layer() {  # name, command...
  local name="$1"; shift
  echo "=== $name ==="
  local start=$SECONDS
  "$@"
  echo "=== $name: exit $? after $((SECONDS - start)) s ==="
}

for layer in $LAYERS; do
  case "$layer" in
    lint)
      # Static checks first: a minute, and they name the fault exactly.
      run_layer lint scripts/lint --junit "$RESULTS/lint.xml"
      reports+=("$RESULTS/lint.xml") ;;
    host)
      run_layer host ctest --test-dir build -L host --output-on-failure --timeout 300 \
        --output-junit "$RESULTS/host.xml"
      reports+=("$RESULTS/host.xml") ;;
    tidy)
      # clang-tidy over the host's sources (.clang-tidy), one report case per file.
      run_layer tidy scripts/tidy-host --junit "$RESULTS/tidy.xml"
      reports+=("$RESULTS/tidy.xml") ;;
    sanitize)
      # The host suites again under AddressSanitizer + UndefinedBehaviorSanitizer
      # (build-asan/) and the WebSocket suite under ThreadSanitizer (build-tsan/).
      run_layer sanitize scripts/sanitize-host asan tsan --junit-dir "$RESULTS"
      reports+=("$RESULTS/host-asan.xml" "$RESULTS/host-tsan.xml") ;;
    ui)
      run_layer ui bash -c "cd ui && npx vitest run --reporter=default --reporter=junit --outputFile.junit='$RESULTS/ui.xml'"
      reports+=("$RESULTS/ui.xml") ;;
    browser)
      if [[ -f ui/e2e/run.mjs ]]; then
        run_layer browser bash -c "cd ui && node e2e/run.mjs --junit '$RESULTS/browser.xml'"
        reports+=("$RESULTS/browser.xml")
      fi ;;
    desktop)
      if [[ -x e2e/desktop/run.sh ]]; then
        run_layer desktop e2e/desktop/run.sh --junit "$RESULTS/desktop.xml"
        reports+=("$RESULTS/desktop.xml")
      fi ;;
    package)
      # The .deb made from build/ (no second build), checked and its program run.
      run_layer package e2e/desktop/run.sh --junit "$RESULTS/package.xml" package/deb.test.mjs
      reports+=("$RESULTS/package.xml") ;;
    *) echo "unknown layer: $layer" ;;
  esac
done

/usr/bin/python3 scripts/junit-summary.py "${reports[@]}"
