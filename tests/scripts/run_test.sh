#!/usr/bin/env bash
# The README's first command as a newcomer runs it, on this build tree:
#   1. without a display: the headless sign-in and download with zeltra-sync;
#   2. on a virtual display (xvfb-run): the window comes up on the sign-in home
#      page, drawn by the X platform (not offscreen), through bin/zeltra-stores,
#      which scripts/run must build itself.
# Usage: run_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/../.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export ZELTRA_BUILD=$build ZELTRA_SANDBOX_PORT=0
unset QT_QPA_PLATFORM

# What scripts/run starts must be what it builds: the launcher goes, and only
# scripts/run's own build brings it back (it is small).
rm -f "$build/bin/zeltra-stores"

echo "--- scripts/run without a display"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY ZELTRA_PROFILE="$tmp/headless/profile" \
      bash scripts/run 2>&1) || fail "scripts/run without a display failed: $out"
grep -q "xvfb-run -a scripts/run" <<<"$out" || fail "no word of how to get a display: $out"
grep -Eq '^ *Product +[1-9]' <<<"$out" || fail "the headless download stored no product: $out"

echo "--- xvfb-run -a scripts/run"
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (scripts/setup installs xvfb)"
shot=$tmp/first-frame.png
# On X the window draws with the display's OpenGL driver: under the tests'
# slow stack unwinder every one of its allocations costs a full unwind (the
# start takes minutes), and the driver, unloaded at exit, leaves allocations
# LeakSanitizer cannot name. Leaks are checked by the offscreen tests.
out=$(ASAN_OPTIONS=detect_leaks=0 ZELTRA_PROFILE="$tmp/window/profile" \
      xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/run --quit-after-first-frame="$shot" 2>&1) ||
  fail "the window did not come up: $out"
line=$(grep '^first frame: ' <<<"$out") || fail "no first frame reported: $out"
grep -q '^first frame: home [0-9]*x[0-9]* on xcb$' <<<"$line" ||
  fail "the first frame is not the sign-in home page on the X display: $line"
[ -s "$shot" ] || fail "no picture of the first frame"
echo "$line"
echo "PASS"
