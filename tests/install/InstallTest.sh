#!/usr/bin/env bash
# The installed game, as a family gets it: installed into a scratch root (cmake --install, or the Debian
# package unpacked there), started from there with a fresh home, it reaches the main menu on the installed
# content, and writes only into the user's data folder (checked with strace where it is installed).
#   InstallTest.sh install|deb BUILD_DIR SOURCE_DIR
set -uo pipefail
mode="$1"
build="$2"
source="$3"
scratch="$(mktemp -d /tmp/lumo-install.XXXXXX)"
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
finish() {
    if [ "$failures" -eq 0 ]; then
        [ -n "${LUMO_KEEP_SCRATCH:-}" ] || rm -rf "$scratch"
        echo "install test ($mode): 1 passed, 0 failed"
        exit 0
    fi
    echo "install test ($mode): 0 passed, 1 failed (kept $scratch)"
    exit 1
}

root="$scratch/root"
case "$mode" in
    install)
        DESTDIR="$root" cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 ||
            { fail "cmake --install"; cat "$scratch/install.log"; finish; }
        ;;
    deb)
        rm -rf "$build/packages"
        (cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { fail "cpack"; cat "$scratch/cpack.log"; finish; }
        deb="$(ls "$build"/packages/lumosprint_*.deb 2>/dev/null | head -1)"
        [ -f "$deb" ] || { fail "no .deb in $build/packages"; finish; }
        depends="$(dpkg-deb -f "$deb" Depends)"
        for needed in libsdl2-2.0-0 libsdl2-mixer libsdl2-image libsdl2-ttf openjdk-17-jre; do
            [[ "$depends" == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
        done
        maintainer="$(dpkg-deb -f "$deb" Maintainer)"
        [[ "$maintainer" =~ ^[^\<\>]+\ \<[^@\ ]+@[^@\ ]+\>$ ]] && [[ "$maintainer" != *localhost* ]] ||
            fail "the maintainer is no real one: $maintainer"
        mkdir -p "$scratch/control"
        dpkg-deb -e "$deb" "$scratch/control" || fail "dpkg-deb -e"
        if grep -qs ldconfig "$scratch/control/postinst" "$scratch/control/postrm" "$scratch/control/triggers"; then
            fail "the package runs ldconfig for its private library folder"
        fi
        dpkg-deb -x "$deb" "$root" || { fail "dpkg-deb -x"; finish; }
        ;;
    *)
        echo "usage: InstallTest.sh install|deb BUILD_DIR SOURCE_DIR" >&2
        exit 2
        ;;
esac

# Where a desktop looks for each piece.
for f in usr/bin/lumosprint usr/lib/lumosprint/liblumosprint.so usr/share/lumosprint/lumosprint-host.jar \
    usr/share/lumosprint/content/assets/gamedata1.json "usr/share/lumosprint/content/assets/Lumo Sprint 1D" \
    usr/share/lumosprint/content/expansion usr/share/applications/lumosprint.desktop \
    usr/share/icons/hicolor/256x256/apps/lumosprint.png usr/share/doc/lumosprint/copyright \
    usr/share/doc/lumosprint/changelog.gz usr/share/man/man6/lumosprint.6.gz; do
    [ -e "$root/$f" ] || fail "not installed: /$f"
done
[ -x "$root/usr/bin/lumosprint" ] || fail "/usr/bin/lumosprint is not executable"
entry="$root/usr/share/applications/lumosprint.desktop"
for line in "Exec=lumosprint" "Icon=lumosprint" "StartupWMClass=lumosprint" "Type=Application"; do
    grep -qx "$line" "$entry" 2>/dev/null || fail "the desktop entry lacks $line"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate"
else
    fail "desktop-file-validate is missing (scripts/setup installs desktop-file-utils)"
fi
grep -q "^License: " "$root/usr/share/doc/lumosprint/copyright" 2>/dev/null || fail "the copyright file names no licence"
zcat "$root/usr/share/doc/lumosprint/changelog.gz" 2>/dev/null | head -1 | grep -q "^lumosprint (" ||
    fail "the changelog does not start with the package"
if command -v man >/dev/null; then
    manual="$(MANWIDTH=100 man -l "$root/usr/share/man/man6/lumosprint.6.gz" 2>/dev/null)"
    for word in NAME SYNOPSIS --edition --stats --progress --version FILES; do
        [[ "$manual" == *"$word"* ]] || fail "the man page lacks $word"
    done
fi
# The installed command describes itself (and nothing of the build tree's scripts).
help="$(env -i PATH="$PATH" HOME="$scratch" "$root/usr/bin/lumosprint" --help 2>&1)"
[[ "$help" == "Usage: lumosprint "* ]] || fail "--help: $(head -1 <<<"$help")"
for option in --edition --content --verbose --stats --progress --version; do
    [[ "$help" == *"  $option"* ]] || fail "--help does not list $option"
done
version="$(env -i PATH="$PATH" HOME="$scratch" "$root/usr/bin/lumosprint" --version 2>&1)"
[[ "$version" =~ ^lumosprint\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version: $version"
if find "$root" -path '*/.work*' | grep -q .; then
    fail "the generator's work folder was installed"
fi

# Start it from the scratch root with a fresh home; stop it once the main menu is up.
home="$scratch/home"
run="$scratch/run"
mkdir -p "$home" "$run"
chmod 700 "$run"
trace=()
if command -v strace >/dev/null; then
    trace=(strace -f -qq -o "$scratch/trace.txt" -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,symlink,symlinkat,link,linkat,truncate)
fi
# The installed copy runs in a session with a runtime folder and no sound; the package as a session without one
# (a terminal over ssh, a classroom's autostart) runs it: the libraries' runtime files (the sound system's) must
# still land in the data folder, and the real sound drivers are tried.
session=(XDG_RUNTIME_DIR="$run" SDL_AUDIODRIVER=dummy)
[ "$mode" = deb ] && session=()
env -i PATH="$PATH" HOME="$home" "${session[@]}" SDL_VIDEODRIVER=offscreen \
    ${JAVA_HOME:+JAVA_HOME="$JAVA_HOME"} \
    "${trace[@]}" "$root/usr/bin/lumosprint" --edition 1D </dev/null >"$scratch/console.txt" 2>&1 &
game=$!
log="$home/.local/share/lumosprint/lumosprint.log"
for _ in $(seq 1 240); do
    if grep -q "^MainMenuLayer init start" "$log" 2>/dev/null || ! kill -0 "$game" 2>/dev/null; then
        break
    fi
    sleep 0.25
done
# Under strace the launcher is strace's child; ending it ends the game through the launcher's own shutdown.
launcher="$game"
if [ ${#trace[@]} -gt 0 ]; then
    launcher="$(pgrep -P "$game" | head -1)"
fi
# One process: the launcher is the game (no second Java runtime beneath it).
if [ -n "$launcher" ] && pgrep -P "$launcher" >/dev/null; then
    fail "the launcher started another process: $(pgrep -a -P "$launcher" | cut -c1-120)"
fi
[ -n "$launcher" ] && kill -TERM "$launcher" 2>/dev/null
for _ in $(seq 1 80); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.25
done
if kill -0 "$game" 2>/dev/null; then
    fail "the game did not end when its launcher was stopped"
    kill -KILL "$game" 2>/dev/null
fi
wait "$game" 2>/dev/null
grep -q "^Targe is: Lumo Sprint 1D$" "$log" 2>/dev/null || fail "the log does not show edition 1D's folder"
grep -q "^MainMenuLayer init start" "$log" 2>/dev/null || {
    fail "the installed game did not reach the main menu"
    echo "---- console"; cat "$scratch/console.txt"; echo "---- log"; tail -20 "$log" 2>/dev/null
}
[ -s "$home/.local/share/lumosprint/analytics.jsonl" ] || fail "no analytics in the data folder"
# Nothing else in the fresh home but the data folder.
others="$(cd "$home" && find . -mindepth 1 -not -path ./.local -not -path ./.local/share \
    -not -path './.local/share/lumosprint' -not -path './.local/share/lumosprint/*')"
[ -z "$others" ] || fail "written into the home outside the data folder: $others"

if [ ${#trace[@]} -gt 0 ]; then
    # Every path created, changed or removed, by the launcher, the game and the sound system, must lie in the
    # data folder (the session's runtime folder belongs to the sound server; /dev and /proc are no files).
    written="$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|mkdir|rename|unlink|symlink|link\(|truncate' "$scratch/trace.txt" |
        grep -vE '= -1 E' | grep -o '"/[^"]*"' | tr -d '"' | sort -u |
        grep -vE "^($home/\.local/share/lumosprint(/|$)|$home/\.local(/share)?$|$run/|/dev/|/proc/)")"
    [ -z "$written" ] || fail "written outside the data folder: $written"
    # Nothing read from the source or build tree: the installed copy is whole.
    fromTree="$(grep -vE '= -1 E' "$scratch/trace.txt" | grep -o "\"$source[^\"]*\"" | sort -u | head -5)"
    [ -z "$fromTree" ] || fail "read from the build tree: $fromTree"
else
    echo "note: strace is not installed; the file-access checks were skipped"
fi
finish
