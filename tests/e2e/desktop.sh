#!/usr/bin/env bash
# The program as a user meets it on the desktop: `Ormelin --version` and `Ormelin --help` answer
# on the terminal without a display, and so does an unknown option or a Qt option without its
# value (status 2, a message, no window); with a display an unknown option is refused the same way.
# Then the program is installed (cmake --install into a temporary prefix), started from its menu
# entry (dex on share/applications/Ormelin.desktop) and, after the README's one command copied the
# entry into ~/.config/autostart, from the desktop's autostart (dex -a). Each time its window
# comes up with the desktop entry's name as the instance part of its window class. Last, a user
# who cannot write the program's folder (as root: the user nobody) runs `cd ~ && Ormelin uusi.ini`:
# --help names ~/.config/ormelo/ as the files folder, and a task inserted in the window is saved
# in ~/.config/ormelo/uusi.ini, with no error box and nothing beside the program.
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
# Every argument is read before anything needs a display: a bad option is told, not a crash.
refused_without_display() {
    local want="$1" rc
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY "$PROGRAM" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt"
    rc=$?
    [ "$rc" = 2 ] || fail "$* without a display: exit status $rc, not 2: $(head -3 "$WORK/err.txt")"
    [ ! -s "$WORK/out.txt" ] || fail "$* printed on stdout: $(cat "$WORK/out.txt")"
    [ "$(head -1 "$WORK/err.txt")" = "$want" ] || fail "$* without a display: stderr $(cat "$WORK/err.txt")"
}
refused_without_display 'Ormelin: tuntematon valitsin "-x"' -x
refused_without_display 'Ormelin: tuntematon valitsin "-x"' -style fusion work.ini -x
refused_without_display 'Ormelin: valitsimelta "-platform" puuttuu arvo' work.ini -platform
OUT=$(env -u DISPLAY -u WAYLAND_DISPLAY "$PROGRAM" -style fusion --help) || fail "-style fusion --help exit $?"
case "$OUT" in "Käyttö: Ormelin"*) ;; *) fail "-style fusion --help printed: $OUT" ;; esac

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

# ---- a name without a folder, where the user cannot write the program's folder ----
STEP="relative name"
USERHOME="$WORK/user"
mkdir -p "$USERHOME/run"
if [ "$(id -u)" = 0 ]; then
    # Root writes everywhere: the user nobody runs the installed program.
    command -v setpriv >/dev/null || fail "no setpriv"
    chmod o+x "$WORK"
    chown -R 65534:65534 "$USERHOME"
    AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    chmod a-w "$PREFIX/bin"
    AS_USER=()
fi
chmod 700 "$USERHOME/run"
# The user's own environment: home, runtime folder, no configuration folder set.
USER_ENV=("${AS_USER[@]}" env -u XDG_CONFIG_HOME HOME="$USERHOME" XDG_RUNTIME_DIR="$USERHOME/run" PATH="$PATH")
OUT=$("${USER_ENV[@]}" sh -c 'cd ~ && Ormelin --help') || fail "--help as the user: exit $?"
printf '%s\n' "$OUT" | grep -qx "Tiedostojen kansio: $USERHOME/.config/ormelo/" ||
    fail "--help does not name the files folder: $OUT"
"${USER_ENV[@]}" sh -c 'cd ~ && exec Ormelin uusi.ini' >"$WORK/user.log" 2>&1 &
USERAPP=$!
PIDS+=($USERAPP)
waitfor main_windows || { cat "$WORK/user.log"; fail "no window"; }
WIN=$(main_windows | head -1)
sleep 0.5
focus "$WIN"
key Insert
waitfor xdotool search --onlyvisible --name '^Teht' || fail "Insert did not open the task dialog"
sleep 0.3
type_text "Uusi"
key Tab ctrl+a BackSpace
key Return
expect_file "$USERHOME/.config/ormelo/uusi.ini" '[ToDo]\r\n0=Uusi\r\n\r\n' "the task in ~/.config/ormelo/uusi.ini"
shot "relative-name"
[ "$(main_windows | wc -l)" = 1 ] || fail "a box is open: $(cat "$WORK/user.log")"
[ ! -e "$PREFIX/bin/uusi.ini" ] || fail "uusi.ini beside the program"
[ ! -e "$USERHOME/uusi.ini" ] || fail "uusi.ini in the current folder"
grep -q "Cannot create" "$WORK/user.log" && fail "$(cat "$WORK/user.log")"
kill "$USERAPP"
wait "$USERAPP" || fail "the program ended with $? on SIGTERM"
echo "e2e desktop: ok"
