#!/usr/bin/env bash
# The progress page of recorded analytics files, written by the host's --progress option and opened in
# headless Chromium: the page as the browser reads it shows the fixture's numbers. "week.jsonl" holds the
# standing events alone (as a host without the progress events records them); "progress-week.jsonl" a week of
# play with them: levels by edition and name, levels played to their end, play closed mid-level, every word.
#   ProgressPageTest.sh JAVA HOST_JAR HOST_CLASS CHROMIUM FIXTURE_DIR
set -uo pipefail
java="$1" jar="$2" hostClass="$3" chromium="$4" fixtures="$5"
fixture="$fixtures/week.jsonl"
scratch="$(mktemp -d /tmp/lumo-progress.XXXXXX)"
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
page="$scratch/progress.html"
"$java" -Djava.awt.headless=true -Duser.timezone=UTC -cp "$jar" "$hostClass" --progress "$page" --analytics "$fixture" \
    >"$scratch/host.txt" 2>&1 || fail "the host could not write the page: $(cat "$scratch/host.txt")"
grep -q "progress page written to $page (17 events; lines that could not be read, left out: 1, the first is line 13)" \
    "$scratch/host.txt" || fail "the host's line: $(cat "$scratch/host.txt")"
# A file that is not there (a mistyped name, or no play yet) still gives a page, and the line says so.
missing="$scratch/no-such-analytics.jsonl"
"$java" -Djava.awt.headless=true -Duser.timezone=UTC -cp "$jar" "$hostClass" --progress "$scratch/empty.html" \
    --analytics "$missing" >"$scratch/host-missing.txt" 2>&1 || fail "no page without an analytics file"
grep -qF "(0 events; there is no analytics file $missing yet)" "$scratch/host-missing.txt" ||
    fail "the line for a missing analytics file: $(cat "$scratch/host-missing.txt")"
[ -s "$scratch/empty.html" ] || fail "no page was written without an analytics file"
# Self-contained: nothing fetched from anywhere.
if grep -qiE '<script|src=|href=|@import|url\(' "$page"; then
    fail "the page refers to other files: $(grep -oiE '<script|src=[^ ]*|href=[^ ]*|@import|url\([^)]*' "$page" | head -3)"
fi

sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
browse() {
    timeout 120 "$chromium" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync --user-data-dir="$scratch/profile-$1" "${sandbox[@]}" "${@:2}" \
        "file://$page" 2>"$scratch/chromium-$1.txt"
}
browse dom --dump-dom >"$scratch/dom.html" || fail "chromium could not open the page: $(tail -5 "$scratch/chromium-dom.txt")"
# The rows and labels as the browser built them (its own serialisation, not the file's text).
for expected in '<title>Lumo Sprint: progress</title>' \
    '<td>2026-03-02</td><td class="n">4.0</td>' '<td>2026-03-04</td><td class="n">1.3</td>' \
    '<b id="total-minutes">5.3</b> minutes on 2 days' \
    '<td>2026-03-02 08:05</td><td>Accent</td><td>American</td>' '<td>Music</td><td>on</td>' \
    '<td>2026-03-04 16:31</td><td>Letter speed</td><td>fast</td>' \
    'Lines that could not be read, left out: 1 (the first is line 13).' \
    '<svg id="days-chart"' '<svg id="levels-chart"' '<svg id="settings-chart"'; do
    grep -qF "$expected" "$scratch/dom.html" || fail "the page as shown lacks: $expected"
done
# The day chart has one bar a day, the longer day the longer bar.
bars="$(tr '\n' ' ' <"$scratch/dom.html" | grep -o '<svg id="days-chart".*' | sed 's#</svg>.*##' |
    grep -o 'width="[0-9]*" height="20"' | grep -o '[0-9]\+' | paste -sd' ')"
set -- $bars
if [ $# -ne 4 ] || [ "$1" -le "$3" ]; then
    fail "the day bars are wrong: $bars"
fi
# Levels by their label, as the standing events name them.
for expected in \
    '<td>Level 1</td><td class="n">2</td><td class="n">0</td><td class="n">2</td><td class="n">2.8</td><td class="n">1.5</td>' \
    '<td>Level 2</td><td class="n">1</td><td class="n">0</td><td class="n">1</td><td class="n">2.5</td><td class="n">2.5</td>' \
    'No word answered yet.'; do
    grep -qF "$expected" "$scratch/dom.html" || fail "the page as shown lacks: $expected"
done

# A week with the progress events.
page="$scratch/progress-week.html"
"$java" -Djava.awt.headless=true -Duser.timezone=UTC -cp "$jar" "$hostClass" --progress "$page" \
    --analytics "$fixtures/progress-week.jsonl" >"$scratch/host-week.txt" 2>&1 ||
    fail "the host could not write the week's page: $(cat "$scratch/host-week.txt")"
grep -q "(106 events; lines that could not be read, left out: 1, the first is line 34)" "$scratch/host-week.txt" ||
    fail "the host's line for the week: $(cat "$scratch/host-week.txt")"
browse week --dump-dom >"$scratch/dom-week.html" || fail "chromium could not open the week's page"
for expected in '<b id="total-minutes">8.9</b> minutes on 7 days' \
    '<td>2026-03-05</td><td class="n">0.5</td>' \
    '<td>1A · Level 1</td><td class="n">3</td><td class="n">1</td><td class="n">2</td><td class="n">3.6</td><td class="n">1.7</td>' \
    '<td>1B · Short a</td><td class="n">2</td><td class="n">1</td><td class="n">2</td><td class="n">2.4</td><td class="n">1.4</td>' \
    '<td>1A · Level 2</td><td class="n">2</td><td class="n">0</td><td class="n">2</td><td class="n">2.9</td><td class="n">1.5</td>' \
    '17 words: read right first time <b>25</b> times, right on the second try <b>5</b> times, missed <b>8</b> times.' \
    'Missed again and again: <b>men</b> (2 times on 2 days), <b>pin</b> (2 times on 2 days), <b>tin</b> (2 times on 2 days).' \
    'Letters these words share: <b>n</b> (in 3 of them), <b>i</b> (in 2 of them).' \
    '<td>2026-03-02</td><td class="n">4</td><td class="n">1</td><td class="n">2</td><td class="n">57 %</td>' \
    '<td>2026-03-07</td><td class="n">5</td><td class="n">0</td><td class="n">0</td><td class="n">100 %</td>' \
    '<td>jam</td><td class="n">1</td><td class="n">1</td><td class="n">1</td><td>2 (2026-03-04 to 2026-03-07)</td><td>1B · Short a</td>' \
    '<td>2026-03-06 11:02</td><td>Accent</td><td>British</td>' \
    'Lines that could not be read, left out: 1 (the first is line 34).'; do
    grep -qF "$expected" "$scratch/dom-week.html" || fail "the week's page as shown lacks: $expected"
done
if grep -qF '1:s,a,t,p,i,n' "$scratch/dom-week.html"; then
    fail "a level is still shown by its label where its name is known"
fi
# On a phone's width nothing runs past the screen's edge: the charts shrink and a wide table scrolls on its own.
# The script that measures it goes into a copy; the page itself holds none.
narrow="$scratch/progress-narrow.html"
cp "$page" "$narrow"
printf '%s\n' '<script>document.body.setAttribute("data-overflow",
    document.documentElement.scrollWidth - document.documentElement.clientWidth)</script>' >>"$narrow"
page="$narrow" browse narrow --dump-dom --window-size=400,900 >"$scratch/dom-narrow.html" ||
    fail "chromium could not open the page on a narrow screen"
overflow="$(grep -o 'data-overflow="[^"]*"' "$scratch/dom-narrow.html")"
[ "$overflow" = 'data-overflow="0"' ] || fail "on a narrow screen the page runs past its edge: ${overflow:-not measured}"
if [ -n "${LUMO_PROGRESS_SHOT:-}" ]; then
    browse shot --screenshot="$LUMO_PROGRESS_SHOT" --window-size=1000,2600 >/dev/null
fi

if [ "$failures" -eq 0 ]; then
    rm -rf "$scratch"
    echo "progress page test: 1 passed, 0 failed"
    exit 0
fi
echo "progress page test: 0 passed, 1 failed (kept $scratch)"
exit 1
