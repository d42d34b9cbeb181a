#!/usr/bin/env bash
# Runs a command on a virtual screen of its own. The X server picks a free display itself and names it once it
# takes clients, so that tests side by side never share a display or race for a number (two servers started at
# once by number can both pick the same one, and a test then draws on another test's screen until that one ends).
# The server does not reset when its last client leaves: a test that opens the display again at that moment would
# be refused while it resets (a loaded machine makes that moment long).
#   own-display.sh WxH COMMAND [ARG...]
set -uo pipefail
screen="$1"
shift
dir="$(mktemp -d /tmp/lumo-display.XXXXXX)"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 1 300); do
    [ -s "$dir/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$dir/display" ]; then
    echo "own-display.sh: the virtual screen did not start: $(cat "$dir/xvfb.log")" >&2
    exit 1
fi
DISPLAY=":$(head -1 "$dir/display")" "$@"
status=$?
exit "$status"
