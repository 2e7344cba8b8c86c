#!/usr/bin/env bash
# The program as a user meets it on the desktop: `Ormelin --version` and `Ormelin --help` answer
# on the terminal without a display, an unknown option is refused with status 2 and no window;
# then the program is installed (cmake --install into a temporary prefix), started from its menu
# entry (dex on share/applications/Ormelin.desktop) and, after the README's one command copied the
# entry into ~/.config/autostart, from the desktop's autostart (dex -a). Each time its window
# comes up with the desktop entry's name as the instance part of its window class.
#
# Usage: desktop.sh PROGRAM   (the program of a configured build folder: BUILD/bin/Ormelin)
# ORMELO_E2E_SHOTS=DIR keeps screenshots there.
set -uo pipefail
PROGRAM="$1"
BUILD="$(cd "$(dirname "$PROGRAM")/.." && pwd)"
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
[ -n "$VERSION" ] || { echo "no project version in $BUILD/CMakeCache.txt"; exit 1; }

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox xdotool dex
STEP="terminal"
export ASAN_OPTIONS=detect_leaks=0

# ---- the terminal: no display needed ----
OUT=$(env -u DISPLAY -u WAYLAND_DISPLAY "$PROGRAM" --version) || fail "--version exit $?"
[ "$OUT" = "Ormelo $VERSION" ] || fail "--version printed: $OUT"
OUT=$(env -u DISPLAY -u WAYLAND_DISPLAY "$PROGRAM" --help) || fail "--help exit $?"
case "$OUT" in "Käyttö: Ormelin [--] [tehtävätiedosto [peilitiedosto]]"*) ;; *) fail "--help printed: $OUT" ;; esac

start_display 200 249

STEP="unknown option"
"$PROGRAM" --kalenteri work.ini >"$WORK/out.txt" 2>"$WORK/err.txt"
RC=$?
[ "$RC" = 2 ] || fail "exit status $RC, not 2"
[ ! -s "$WORK/out.txt" ] || fail "printed on stdout: $(cat "$WORK/out.txt")"
grep -q 'tuntematon valitsin "--kalenteri"' "$WORK/err.txt" || fail "stderr: $(cat "$WORK/err.txt")"

STEP="install"
PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || fail "cmake --install: $(tail -5 "$WORK/install.log")"
ENTRY="$PREFIX/share/applications/Ormelin.desktop"
[ -f "$ENTRY" ] || fail "no desktop entry"
export PATH="$PREFIX/bin:$PATH" XDG_DATA_DIRS="$PREFIX/share:/usr/share" XDG_CONFIG_DIRS="$WORK/xdg"
mkdir -p "$WORK/xdg"

# Starts the program through dex with the given arguments; waits for its window "Ormelo", checks
# its window class, takes a screenshot and ends the program.
start_and_see() {
    local win pid
    dex "$@" >"$WORK/app.log" 2>&1 || fail "dex $*"
    for _ in $(seq 150); do
        win=$(main_windows | head -1)
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || fail "no window"
    # The instance part of WM_CLASS names the desktop entry; the class part is the program's name.
    xdotool search --classname '^Ormelin$' 2>/dev/null | grep -qx "$win" || fail "the window's WM_CLASS instance is not Ormelin"
    pid=$(xdotool getwindowpid "$win")
    [ "$(readlink "/proc/$pid/exe")" = "$PREFIX/bin/Ormelin" ] || fail "not the installed program: $(readlink "/proc/$pid/exe")"
    shot "$STEP"
    kill "$pid"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
    fail "the program did not end"
}

STEP="menu-entry"
start_and_see "$ENTRY"

STEP="autostart"
mkdir -p ~/.config/autostart && cp "$PREFIX/share/applications/Ormelin.desktop" ~/.config/autostart/
start_and_see -a
echo "e2e desktop: ok"
