#!/usr/bin/env bash
# scripts/make-pack as a teacher uses it: a bad list is refused with messages naming its lines and no pack;
# a good list (emoji and a picture file) makes a complete, audited pack whose edition plays the list's
# levels through the real host (with the scripted player).
#   MakePackTest.sh SOURCE_DIR CONTENT_DIR PRESET JAVA HOST_JAR PLAYER_LIBRARY HOST_CLASS
set -uo pipefail
source="$1" content="$2" preset="$3" java="$4" jar="$5" player="$6" hostClass="$7"
scratch="$(mktemp -d /tmp/lumo-pack.XXXXXX)"
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
export LUMO_PACK_NO_BUILD=1 LUMO_PRESET="$preset" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# ---- a bad list ----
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

# ---- a list the generator's own check refuses: the message names the list's line too ----
printf 'level One\nweb | \xf0\x9f\x95\xb8 | w e\n' >"$scratch/short.txt"
"$source/scripts/make-pack" --edition 1C --words "$scratch/short.txt" --out "$scratch/short" >"$scratch/short.log" 2>&1
grep -qF 'short.txt:2: (web): the components do not spell the word' "$scratch/short.log" ||
    fail "the spelling problem does not name line 2: $(cat "$scratch/short.log")"

# ---- a good list ----
mkdir -p "$scratch/list"
cp "$source/tests/fixtures/wordlists/class.txt" "$scratch/list/"
cp "$content/assets/lumosprint-icon.png" "$scratch/list/apple.png"
pack="$scratch/pack with spaces"
"$source/scripts/make-pack" --edition 1C --words "$scratch/list/class.txt" --out "$pack" >"$scratch/good.txt" 2>&1 ||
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

# ---- the game plays it: the list's second level through the host ----
home="$scratch/home"
mkdir -p "$home"
cat >"$scratch/script.txt" <<'SCRIPT'
wait-scene MainMenuScene 60
wait 1
touch-level 1
wait-scene GamePlayScene 30
answer touch
answer keys
wait 1
SCRIPT
env XDG_DATA_HOME="$home" LUMO_TEST_CONTROL="$scratch/script.txt" LUMO_FIXED_STEP=1 \
    "$java" -Djava.awt.headless=true -Dlumosprint.library="$player" -cp "$jar" "$hostClass" --edition 1C \
    --content "$pack" </dev/null >"$scratch/play.log" 2>&1 &
game=$!
# The script ends in play, where the game goes on: stop it once the script is through (or failed).
for _ in $(seq 1 600); do
    grep -q "test-control: script done\|test-control: FAILED" "$scratch/play.log" && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.25
done
kill "$game" 2>/dev/null
wait "$game" 2>/dev/null
grep -q "test-control: script done" "$scratch/play.log" || { fail "the scripted play did not finish"; tail -20 "$scratch/play.log"; }
grep -q '"levelSelected","argument"' "$home/lumosprint/analytics.jsonl" 2>/dev/null || fail "no level was chosen"
grep -q "MISSING\|cannot load" "$scratch/play.log" && fail "the game missed content: $(grep -m3 'MISSING\|cannot load' "$scratch/play.log")"

if [ "$failures" -eq 0 ]; then
    rm -rf "$scratch"
    echo "make-pack test: 1 passed, 0 failed"
    exit 0
fi
echo "make-pack test: 0 passed, 1 failed (kept $scratch)"
exit 1
