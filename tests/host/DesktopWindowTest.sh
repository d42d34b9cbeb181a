#!/usr/bin/env bash
# The game through the real desktop host on virtual displays, looked at from outside as a window manager would:
# the window's size on two screens, fullscreen and F11, classroom mode's gate answered with the keys, the exit
# dialog tied to the game window, and a clear failure without a display. Screenshots are left in OUT.
#   DesktopWindowTest.sh JAVA HOST_JAR LAUNCHER_CLASS LIBRARY CONTENT_DIR OUT nodisplay
#   DesktopWindowTest.sh JAVA HOST_JAR LAUNCHER_CLASS LIBRARY CONTENT_DIR OUT window|fullscreen|kiosk SCREEN
# Each check is a test of its own (one start of the game each, on a virtual screen of its own of SCREEN's size,
# e.g. 1280x800), so that they run side by side.
set -uo pipefail
java="$1" jar="$2" launcher="$3" library="$4" content="$5" out="$6" check="${7:-}" screen="${8:-}"
mkdir -p "$out"
scratch="$(mktemp -d /tmp/lumo-window.XXXXXX)"
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# Runs the game on the display of this shell with a fresh data folder ($1, its name) and the options after it, in
# the background; waits for the main menu. Sets $game (the launcher's process) and $log.
start() {
    local name="$1"
    shift
    export XDG_DATA_HOME="$scratch/$name"
    mkdir -p "$XDG_DATA_HOME/lumosprint"
    [ -n "${settings:-}" ] && printf '%s\n' "$settings" >"$XDG_DATA_HOME/lumosprint/settings.ini"
    log="$XDG_DATA_HOME/lumosprint/lumosprint.log"
    SDL_AUDIODRIVER=dummy "$java" -Dlumosprint.library="$library" -Djava.library.path="$(dirname "$library")" \
        -cp "$jar" "$launcher" --content "$content" "$@" </dev/null >"$scratch/$name.console" 2>&1 &
    game=$!
    waitFor "^MainMenuLayer init start" 240 || fail "$name: no main menu: $(tail -3 "$scratch/$name.console")"
    sleep 1 # the menu's first frames
}
waitFor() {
    for _ in $(seq 1 "$2"); do
        grep -q "$1" "$log" 2>/dev/null && return 0
        kill -0 "$game" 2>/dev/null || return 1
        sleep 0.25
    done
    return 1
}
stop() {
    kill -TERM "$game" 2>/dev/null
    wait "$game" 2>/dev/null
}
gameWindow() { xdotool search --classname '^lumosprint$' 2>/dev/null | head -1; }
size() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
# Waits up to 15 s for window $1 to be $2 (a busy machine takes a while); true when it is.
waitSize() {
    for _ in $(seq 1 60); do
        [ "$(size "$1")" = "$2" ] && return 0
        sleep 0.25
    done
    return 1
}

finish() {
    [ "$failures" -eq 0 ] && rm -rf "$scratch"
    exit $((failures > 0))
}

# Without a display: one line, a failure status, at once.
nodisplay() {
    start_ns=$(date +%s%N)
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$scratch/nodisplay" SDL_AUDIODRIVER=dummy \
        timeout 20 "$java" -Dlumosprint.library="$library" -Djava.library.path="$(dirname "$library")" -cp "$jar" \
        "$launcher" --content "$content" </dev/null >"$scratch/nodisplay.console" 2>&1
    status=$?
    took=$((($(date +%s%N) - start_ns) / 1000000))
    [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "no display: status $status"
    grep -q "cannot show the game: no display" "$scratch/nodisplay.console" ||
        fail "no display: not said: $(cat "$scratch/nodisplay.console")"
    echo "no display: status $status after $took ms: $(head -1 "$scratch/nodisplay.console")"
}

case "$check" in
nodisplay)
    nodisplay
    finish
    ;;
window | fullscreen | kiosk)
    [[ "$screen" =~ ^[0-9]+x[0-9]+$ ]] || { echo "DesktopWindowTest.sh: $check needs a SCREEN like 1280x800" >&2; exit 2; }
    ;;
*)
    echo "usage: DesktopWindowTest.sh JAVA HOST_JAR LAUNCHER_CLASS LIBRARY CONTENT_DIR OUT nodisplay|window|fullscreen|kiosk [SCREEN]" >&2
    exit 2
    ;;
esac

# A virtual screen of this check's own (see own-display.sh): the script runs again on it.
if [ -z "${DISPLAY_OF_THIS_CHECK:-}" ]; then
    rm -rf "$scratch"
    exec "$(dirname "$0")/../support/own-display.sh" "$screen" env DISPLAY_OF_THIS_CHECK=1 "$0" "$@"
fi

# A window: the largest profile the screen holds (both screens hold 1280x800), letterboxed when resized.
window() {
    start window-$screen
    window="$(gameWindow)"
    [ -n "$window" ] || fail "$screen: no game window"
    waitSize "$window" 1280x800 || fail "$screen: the window is $(size "$window"), not 1280x800"
    grep -q "^using proifle: 1280x800" "$log" || fail "$screen: not the 1280x800 profile"
    xdotool windowsize "$window" 1100 500
    sleep 1
    import -window root "$out/resized-$screen.png"
    # The exit dialog: over the game window, of the game's class, with its icon.
    xdotool key Right
    sleep 0.5
    xdotool key Return
    waitFor "^GamePlayLayer init" 120 || fail "$screen: play did not start"
    sleep 1
    xdotool key Escape
    dialog=""
    for _ in $(seq 1 120); do
        for id in $(xdotool search --name '^Lumo Sprint$' 2>/dev/null); do
            [ "$(xprop -id "$id" WM_CLASS 2>/dev/null)" = 'WM_CLASS(STRING) = "lumosprint", "lumosprint"' ] && dialog=$id
        done
        [ -n "$dialog" ] && break
        sleep 0.25
    done
    if [ -z "$dialog" ]; then
        fail "$screen: no exit dialog of class lumosprint"
    else
        transient="$(xprop -id "$dialog" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')"
        [ "$((transient))" -eq "$((window))" ] || fail "$screen: the dialog is transient for '$transient', not $window"
        xprop -id "$dialog" _NET_WM_ICON | grep -q 'CARDINAL' || fail "$screen: the dialog has no icon"
        sleep 0.5
        import -window root "$out/dialog-$screen.png"
    fi
    stop
}

# Fullscreen: the whole screen, the profile nearest its shape; F11 back to a window, and that is kept.
fullscreen() {
    start fullscreen-$screen --fullscreen
    window="$(gameWindow)"
    waitSize "$window" "$screen" || fail "$screen fullscreen: the window is $(size "$window")"
    import -window root "$out/fullscreen-$screen.png"
    xdotool key F11
    waitSize "$window" 1280x800 || fail "$screen: F11 did not go back to the 1280x800 window: $(size "$window")"
    import -window root "$out/after-f11-$screen.png"
    # On a screen of the window's own size the size says nothing yet: the choice is waited for (15 s at most).
    kept=""
    for _ in $(seq 1 60); do
        grep -q '^FULLSCREEN=false$' "$XDG_DATA_HOME/lumosprint/settings.ini" 2>/dev/null && kept=yes && break
        sleep 0.25
    done
    [ -n "$kept" ] || fail "$screen: F11's choice not kept"
    stop
}

# Classroom mode, kept in the settings: fullscreen; Escape asks the gate's sum, answered with the keys it ends.
kiosk() {
    settings="KIOSK=true" start kiosk-$screen
    window="$(gameWindow)"
    waitSize "$window" "$screen" || fail "$screen kiosk: not fullscreen but $(size "$window")"
    xdotool key F11
    sleep 0.5
    [ "$(size "$window")" = "$screen" ] || fail "$screen kiosk: F11 left fullscreen"
    # The keys go to the game window (no window manager gives it the focus). On a busy machine the first Escape may
    # come before the menu takes keys: Escape again until the gate asks (one that closed it opens it again).
    gateAsks() { grep "GrownUpGate:" "$log" 2>/dev/null | tail -1 | grep -q "the sum is"; }
    xdotool windowfocus "$window" 2>/dev/null
    for _ in $(seq 1 10); do
        gateAsks && break
        xdotool key Escape
        for _ in $(seq 1 16); do
            gateAsks && break
            sleep 0.25
        done
    done
    gateAsks || fail "$screen kiosk: Escape did not ask"
    sleep 0.5
    import -window root "$out/gate-$screen.png"
    kill -0 "$game" 2>/dev/null || fail "$screen kiosk: Escape ended the game"
    sum="$(grep -o 'the sum is [0-9]* + [0-9]*' "$log" | tail -1 | awk '{print $4 + $6}')"
    for digit in $(echo "$sum" | grep -o .); do
        xdotool key "$digit"
        sleep 0.3
    done
    for _ in $(seq 1 120); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.25
    done
    if kill -0 "$game" 2>/dev/null; then
        fail "$screen kiosk: the right answer ($sum) did not end the game"
        stop
    else
        wait "$game"
        status=$?
        [ "$status" -eq 0 ] || fail "$screen kiosk: ended with status $status"
    fi
}

"$check"
finish
