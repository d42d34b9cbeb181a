#!/usr/bin/env bash
# scripts/progress writes its page into the data folder the host names, for each way the folder is found:
#   DataFolderRuleTest.sh PRESET
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
preset="$1"
scratch="$(mktemp -d /tmp/lumo-folder.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
fixture="$root/tests/fixtures/analytics/week.jsonl"
status=0
# XDG_DATA_HOME, HOME, where the page must be
cases=(
    "$scratch/xdg|$scratch/home|$scratch/xdg/lumosprint/progress.html"
    "relative|$scratch/home|$scratch/home/.local/share/lumosprint/progress.html"
    "|$scratch/home2|$scratch/home2/.local/share/lumosprint/progress.html"
)
for c in "${cases[@]}"; do
    IFS='|' read -r xdg home expected <<<"$c"
    mkdir -p "$home"
    XDG_DATA_HOME="$xdg" HOME="$home" LUMO_PLAY_NO_BUILD=1 LUMO_PRESET="$preset" \
        "$root/scripts/progress" --analytics "$fixture" >"$scratch/out" 2>&1 || true
    if [ ! -s "$expected" ] || ! grep -qF "progress page written to $expected " "$scratch/out"; then
        echo "FAILED: XDG_DATA_HOME=\"$xdg\" HOME=$home: no page at $expected"
        cat "$scratch/out"
        status=1
    fi
done
exit "$status"
