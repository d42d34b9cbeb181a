#!/usr/bin/env bash
# scripts/make-pack as a teacher uses it: a bad list is refused with messages naming its lines and no pack;
# a good list (emoji and a picture file) makes a complete, audited pack whose edition plays the list's
# levels through the real host (with the scripted player).
#   MakePackTest.sh CASE WORK SOURCE_DIR CONTENT_DIR PRESET JAVA HOST_JAR PLAYER_LIBRARY HOST_CLASS
# Each CASE is a test of its own, so that they run side by side: bad, faults and failing stand alone; class makes
# the pack in WORK (edition 1C), twelve adds edition 1D to it, play-1C and play-1D play the finished pack.
set -uo pipefail
case="$1" work="$2" source="$3" content="$4" preset="$5" java="$6" jar="$7" player="$8" hostClass="$9"
scratch="$(mktemp -d /tmp/lumo-pack.XXXXXX)"
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
export LUMO_PACK_NO_BUILD=1 LUMO_PRESET="$preset" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The pack the class list makes and the twelve words add to; the plays read it.
pack="$work/pack with spaces"
list="$work/list"

# ---- a bad list ----
bad() {
    "$source/scripts/make-pack" --edition 1C --words "$source/tests/fixtures/wordlists/bad.txt" --out "$scratch/bad" \
        >"$scratch/bad.txt" 2>&1
    status=$?
    [ "$status" -eq 1 ] || fail "a bad list ends with status 1, not $status"
    for expected in 'bad.txt:2: the word "cat" comes before the first "level NAME" line' \
        'bad.txt:4: the word "Cat" must be written in small letters a to z only' \
        'bad.txt:5: expected "word | picture | components"' \
        'bad.txt:6: the picture "hat" of "hat" is neither an emoji nor a picture file' \
        'bad.txt:7: the picture "nowhere.png" of "map": no such file' \
        'bad.txt:9: the component "xx" of "fox" has no sound'; do
        grep -qF "$expected" "$scratch/bad.txt" || fail "no message \"$expected\""
    done
    [ ! -e "$scratch/bad/assets/Lumo Sprint 1C/gamedata.json" ] || fail "a pack was made from a bad list"
}

# ---- every problem of a list in one run, outside text escaped; a huge picture refused from its header ----
faults() {
    mkdir -p "$scratch/faults"
    # A PNG whose header claims 20000x20000 pixels: it is refused before anything is decoded.
    printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x4e\x20\x00\x00\x4e\x20\x08\x06\x00\x00\x00\x00\x00\x00\x00' \
        >"$scratch/faults/big.png"
    printf 'level One\nweb | \xf0\x9f\x95\xb8 | w e\nmap | big.png\nbee | \xc3\xa9\nhat\x1b[2J | \xf0\x9f\x8e\xa9\n' \
        >"$scratch/faults/short.txt"
    "$source/scripts/make-pack" --edition 1C --words "$scratch/faults/short.txt" --out "$scratch/short" \
        >"$scratch/short.log" 2>&1
    status=$?
    [ "$status" -eq 1 ] || fail "a list with faults ends with status 1, not $status"
    for expected in 'short.txt:2: the components "w e" do not spell the word "web"' \
        "short.txt:3: the picture \"big.png\" of \"map\": the file \"$scratch/faults/big.png\" is refused: its header claims 20000x20000 pixels (at most 8192 a side)" \
        'short.txt:4: the picture "é" of "bee" is not an emoji (U+00E9 is a letter or sign, not a picture)' \
        'short.txt:5: the word "hat\x1B[2J" must be written in small letters a to z only'; do
        grep -qF "$expected" "$scratch/short.log" || fail "no message \"$expected\": $(cat -v "$scratch/short.log")"
    done
    ! grep -q $'\x1b' "$scratch/short.log" || fail "a terminal escape of the list reached the terminal"
    [ ! -e "$scratch/short" ] || fail "a refused list left $scratch/short behind"
}

# ---- a good list ---- (the pack the next cases use)
class() {
    rm -rf "$work"
    mkdir -p "$list"
    cp "$source/tests/fixtures/wordlists/class.txt" "$list/"
    cp "$content/assets/lumosprint-icon.png" "$list/apple.png"
    "$source/scripts/make-pack" --edition 1C --words "$list/class.txt" --out "$pack" >"$scratch/good.txt" 2>&1 ||
        { fail "make-pack on a good list"; tail -20 "$scratch/good.txt"; }
    grep -q "the pack is complete" "$scratch/good.txt" || fail "the audit did not pass: $(grep -i 'problem\|missing' "$scratch/good.txt" | head -5)"
    # The list's neighbours are counted and a level far from one sound apart is named, but the pack is made.
    grep -qF 'class.txt: wrong answers one sound away: ' "$scratch/good.txt" || fail "no one-sound figure for the list"
    grep -qF 'class.txt:2: warning: level 1 (Short a): 4 of 20 wrong answers (20 %) are one sound from the word asked' \
        "$scratch/good.txt" || fail "no warning naming level 1's line: $(grep -i 'sound' "$scratch/good.txt" | head -3)"
    data="$pack/assets/Lumo Sprint 1C/gamedata.json"
    for word in '"ship"' '"jam"' '"tree"' '"bee"'; do
        grep -q "$word" "$data" 2>/dev/null || fail "the edition's data lacks $word"
    done
    for accent in words words-uk words-us; do
        [ -s "$pack/assets/Lumo Sprint 1C/audio/$accent/ship.mp3" ] || fail "no $accent/ship.mp3"
    done
}

# ---- a list of twelve words, with a keycap emoji: made into edition 1D of the same pack ----
twelve() {
    cp "$source/tests/fixtures/wordlists/twelve.txt" "$list/"
    "$source/scripts/make-pack" --edition 1D --words "$list/twelve.txt" --out "$pack" >"$scratch/twelve.log" 2>&1 ||
        { fail "make-pack on a list of twelve words"; tail -20 "$scratch/twelve.log"; }
    grep -qF 'twelve.txt: the list has 2 levels; the main menu has 4 level buttons, so buttons 3 and 4 play "Short a" and "Short e" again' \
        "$scratch/twelve.log" || fail "the filled levels are not explained: $(head -5 "$scratch/twelve.log")"
    grep -q "the pack is complete" "$scratch/twelve.log" || fail "the audit of the twelve-word pack did not pass"
    twelve="$pack/assets/Lumo Sprint 1D/gamedata.json"
    [ "$(grep -c '"word": "one"' "$twelve" 2>/dev/null)" = 2 ] || fail "the keycap word is not in levels 2 and 4 of 1D"
    [ -s "$pack/assets/Lumo Sprint 1D/audio/words/one.mp3" ] || fail "no words/one.mp3"
}

# ---- a build that fails takes away what it made: a new folder goes, a user's empty folder stays ----
failing() {
    # The speech encoder fails here, so the generator fails after it has written part of the pack.
    mkdir -p "$scratch/failing"
    printf '#!/bin/sh\nexit 1\n' >"$scratch/failing/lame"
    chmod +x "$scratch/failing/lame"
    failing_build() {
        PATH="$scratch/failing:$PATH" "$source/scripts/make-pack" --edition 1B \
            --words "$source/tests/fixtures/wordlists/twelve.txt" --out "$1" >"$scratch/failing.log" 2>&1
        local status=$?
        [ "$status" -ne 0 ] || fail "a build whose speech encoder fails ends with status 0"
        grep -q "command failed: lame" "$scratch/failing.log" ||
            fail "the build into $1 did not fail in the generator: $(tail -3 "$scratch/failing.log")"
    }
    failing_build "$scratch/new"
    [ ! -e "$scratch/new" ] || fail "a failed build into a new folder left it behind: $(ls -A "$scratch/new" | head -3)"
    mkdir -p "$scratch/mine"
    failing_build "$scratch/mine"
    [ -d "$scratch/mine" ] || fail "a failed build removed the folder it was given"
    [ -z "$(ls -A "$scratch/mine")" ] || fail "a failed build left in the given folder: $(ls -A "$scratch/mine" | head -3)"
}

# ---- the game plays them through the host: the class list's second level, the twelve words' fourth ----
# play EDITION BUTTON: chooses the level button and answers two turns.
play() {
    local home="$scratch/home-$1"
    mkdir -p "$home"
    cat >"$scratch/script-$1.txt" <<SCRIPT
wait-scene MainMenuScene 60
wait 1
touch-level $2
wait-scene GamePlayScene 30
answer touch
answer keys
wait 1
SCRIPT
    env XDG_DATA_HOME="$home" LUMO_TEST_CONTROL="$scratch/script-$1.txt" LUMO_FIXED_STEP=1 \
        "$java" -Djava.awt.headless=true -Dlumosprint.library="$player" -cp "$jar" "$hostClass" --edition "$1" \
        --content "$pack" </dev/null >"$scratch/play-$1.log" 2>&1 &
    local game=$!
    # The script ends in play, where the game goes on: stop it once the script is through (or failed).
    for _ in $(seq 1 600); do
        grep -q "test-control: script done\|test-control: FAILED" "$scratch/play-$1.log" && break
        kill -0 "$game" 2>/dev/null || break
        sleep 0.25
    done
    kill "$game" 2>/dev/null
    wait "$game" 2>/dev/null
    grep -q "test-control: script done" "$scratch/play-$1.log" ||
        { fail "the scripted play of $1 did not finish"; tail -20 "$scratch/play-$1.log"; }
    grep -q '"levelSelected","argument"' "$home/lumosprint/analytics.jsonl" 2>/dev/null || fail "no level was chosen in $1"
    grep -q "MISSING\|cannot load" "$scratch/play-$1.log" &&
        fail "the game missed content in $1: $(grep -m3 'MISSING\|cannot load' "$scratch/play-$1.log")"
}

case "$case" in
bad | faults | class | twelve | failing) "$case" ;;
play-1C) play 1C 1 ;;
play-1D) play 1D 3 ;;
*)
    echo "usage: MakePackTest.sh bad|faults|class|twelve|failing|play-1C|play-1D WORK SOURCE_DIR ..." >&2
    exit 2
    ;;
esac

if [ "$failures" -eq 0 ]; then
    rm -rf "$scratch"
    echo "make-pack test ($case): 1 passed, 0 failed"
    exit 0
fi
echo "make-pack test ($case): 0 passed, 1 failed (kept $scratch)"
exit 1
