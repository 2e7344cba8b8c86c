#!/usr/bin/env bash
# One program per data file, with the real program under Xvfb, openbox and trayer: a second start
# on the same data file (spelled through a link) shows the running program's window and exits 0,
# leaving one window and one tray icon; a start on another data file runs beside it; after the
# first program is killed with SIGKILL its lock is taken over by the next start, and so is a lock
# file left empty or replaced by a link to nowhere; without a runtime folder of the user's own
# (none set, and the fallback in the temporary folder refused) the lock lies in ~/.cache/ormelo
# and a second start still hands over, and so it does when others may write ~/.cache/ormelo: the
# lock then lies in ~/.config/ormelo, made private. On the way, the
# program on the other data file reads a file that begins with a UTF-8 byte-order mark and has
# blanks around its section line, and a save after that file was removed makes it again.
set -uo pipefail
PROGRAM="$1"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox trayer xdotool
STEP="start"
fail() {
    echo "FAIL ($STEP): $*"
    for log in "$WORK"/app/*.log; do [ -f "$log" ] && sed "s|^|  $(basename "$log"): |" "$log" | tail -10; done
    exit 1
}
start_display 200 240
start_trayer

APPDIR="$WORK/app"
mkdir -p "$APPDIR"
cp "$PROGRAM" "$APPDIR/Ormelin"
printf '[ToDo]\r\n0=Soita\r\n' >"$APPDIR/data.ini"
ln -s "$APPDIR/data.ini" "$WORK/linkki.ini"
printf '\xEF\xBB\xBF [ToDo] \r\n0=Vanha\r\n' >"$APPDIR/muu.ini"

# ---- helpers ----
# Visible main windows of one process, or of all.
windows_of() { main_windows "${1:-}"; }
visible_count() { windows_of "${1:-}" | grep -c . ; }
shown() { [ "$(visible_count "$1")" -ge 1 ]; }
hidden() { [ "$(visible_count "$1")" -eq 0 ]; }
# Tray icons: the program's small windows (16 to 32 pixels wide) that are no main window.
icons_of() {
    local w geo wd
    for w in $(xdotool search --all ${1:+--pid "$1"} --classname Ormelin 2>/dev/null); do
        geo=$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ {print $2}')
        wd=${geo%x*}
        [ -n "$wd" ] && [ "$wd" -le 32 ] && echo "$w"
    done
}
icon_count() { icons_of "${1:-}" | grep -c . ; }
has_icon() { [ "$(icon_count "$1")" -ge 1 ]; }
# Starts the program in the background on a data file; its process id in APP.
start_app() {
    "$APPDIR/Ormelin" "$1" >>"$APPDIR/$2.log" 2>&1 &
    APP=$!
    PIDS+=($APP)
}
# Starts it in the foreground, as a second start, and gives its exit status (124: still running).
second_start() { timeout 20 "$APPDIR/Ormelin" "$1" >>"$APPDIR/second.log" 2>&1; }
still_runs() { kill -0 "$1" 2>/dev/null; }
# An undated task through Insert in the focused main window.
add_undated_task() {
    key Insert
    waitfor xdotool search --onlyvisible --name '^Teht' || fail "Insert did not open the task dialog"
    sleep 0.3
    xdotool type --delay 60 "$1"
    key Tab ctrl+a BackSpace
    key Return
}
# Waits for a file to hold exactly the bytes that printf makes of the text.
expect_file() {
    printf "$2" >"$WORK/want"
    for _ in $(seq 100); do cmp -s "$WORK/want" "$1" && return 0; sleep 0.1; done
    echo "--- expected:"; od -c "$WORK/want" | head; echo "--- found:"; od -c "$1" 2>/dev/null | head
    fail "$1 differs"
}

# ---- the first start ----
STEP="first start"
start_app data.ini first
FIRST=$APP
waitfor has_icon "$FIRST" || fail "no tray icon"
sleep 0.5
hidden "$FIRST" || fail "the window is shown at start although a tray is there"
ls "$XDG_RUNTIME_DIR"/ormelo-*.lock >/dev/null 2>&1 || fail "no lock in the runtime folder"

# ---- a second start on the same file, through a link ----
STEP="second start"
second_start "$WORK/linkki.ini"
rc=$?
[ "$rc" = 0 ] || fail "the second start ended with $rc, not 0"
waitfor shown "$FIRST" || fail "the running program did not show its window"
still_runs "$FIRST" || fail "the first program ended"
[ "$(visible_count)" = 1 ] || fail "$(visible_count) windows, not one"
[ "$(icon_count)" = 1 ] || fail "$(icon_count) tray icons, not one"

# Hidden again with a right press on the icon, a second start shows it again.
xdotool mousemove --window "$(icons_of "$FIRST" | head -1)" 8 8 click 3
waitfor hidden "$FIRST" || fail "a right press did not hide the window"
second_start "$APPDIR/./data.ini" || fail "the second start (another spelling) did not end with 0"
waitfor shown "$FIRST" || fail "the window was not shown for the second start"

# ---- a different data file runs beside it ----
STEP="other file"
start_app muu.ini other
OTHER=$APP
waitfor has_icon "$OTHER" || fail "no tray icon for the program on another data file"
sleep 1
still_runs "$OTHER" || fail "the program on another data file ended"
[ "$(icon_count)" = 2 ] || fail "$(icon_count) tray icons for two data files, not two"

STEP="byte-order mark"
second_start muu.ini || fail "the second start on the other file did not end with 0"
waitfor shown "$OTHER" || fail "the program on the other file did not show its window"
focus "$(windows_of "$OTHER" | head -1)"
add_undated_task "Uusi"
expect_file "$APPDIR/muu.ini" '[ToDo]\r\n0=Uusi\r\n0=Vanha\r\n\r\n'

STEP="removed data file"
rm "$APPDIR/muu.ini"
add_undated_task "Kolmas"
expect_file "$APPDIR/muu.ini" '[ToDo]\r\n0=Kolmas\r\n0=Uusi\r\n0=Vanha\r\n\r\n'

# ---- a killed program's lock is taken over ----
STEP="after SIGKILL"
kill -KILL "$FIRST"
wait "$FIRST" 2>/dev/null
start_app data.ini again
AGAIN=$APP
waitfor has_icon "$AGAIN" || fail "no tray icon after the killed program: the stale lock was not taken over"
sleep 1
still_runs "$AGAIN" || fail "the start after the killed program ended"
second_start data.ini || fail "a second start beside the new program did not end with 0"
waitfor shown "$AGAIN" || fail "the new program did not show its window"
[ "$(icon_count)" = 2 ] || fail "$(icon_count) tray icons, not two"
still_runs "$OTHER" || fail "the program on another data file ended meanwhile"
grep -q 'Soita' "$APPDIR/data.ini" || fail "the data file lost its task"

# ---- a lock file that no program holds, whatever it is, is taken over at once ----
KEY=$(printf '%s' "$(realpath "$APPDIR/data.ini")" | sha256sum | cut -c1-32)
LOCK="$XDG_RUNTIME_DIR/ormelo-$KEY.lock"
for kind in empty dangling-link; do
    STEP="$kind lock file"
    [ -f "$LOCK" ] || fail "no lock file $LOCK"
    kill -KILL "$AGAIN"
    wait "$AGAIN" 2>/dev/null
    rm -f "$LOCK"
    case "$kind" in
        empty) : >"$LOCK" ;;
        dangling-link) ln -s "$WORK/nowhere" "$LOCK" ;;
    esac
    start_app data.ini "$kind"
    AGAIN=$APP
    waitfor has_icon "$AGAIN" || fail "no tray icon: the $kind lock file kept the program out"
    still_runs "$AGAIN" || fail "the start beside the $kind lock file ended"
done
grep -q 'is in use' "$APPDIR"/*.log && fail "a start was kept out: $(cat "$APPDIR"/*.log)"

# ---- no runtime folder of the user's own: the lock in the user's cache ----
STEP="no runtime folder"
mkdir -p "$WORK/tmp"
echo "another user's" >"$WORK/tmp/runtime-$(id -un)"
printf '[ToDo]\r\n0=Kolmas\r\n' >"$APPDIR/kolmas.ini"
(unset XDG_RUNTIME_DIR; export TMPDIR="$WORK/tmp"; start_app kolmas.ini cache; echo "$APP" >"$WORK/cache.pid")
CACHED=$(cat "$WORK/cache.pid")
PIDS+=($CACHED)
waitfor has_icon "$CACHED" || fail "no tray icon for the program without a runtime folder"
ls "$HOME"/.cache/ormelo/ormelo-*.lock >/dev/null 2>&1 || fail "no lock in ~/.cache/ormelo"
(unset XDG_RUNTIME_DIR; export TMPDIR="$WORK/tmp"; second_start kolmas.ini)
rc=$?
[ "$rc" = 0 ] || fail "the second start without a runtime folder ended with $rc, not 0 (both ran)"
waitfor shown "$CACHED" || fail "the program without a runtime folder did not show its window"
grep -q 'cannot lock' "$APPDIR/cache.log" && fail "$(cat "$APPDIR/cache.log")"

# ---- and a cache folder that others may write: the lock in the user's configuration folder ----
STEP="cache folder others may write"
kill "$CACHED"; wait "$CACHED" 2>/dev/null
chmod 0777 "$HOME/.cache/ormelo"
(unset XDG_RUNTIME_DIR; export TMPDIR="$WORK/tmp"; start_app kolmas.ini config; echo "$APP" >"$WORK/config.pid")
CONFIGURED=$(cat "$WORK/config.pid")
PIDS+=($CONFIGURED)
waitfor has_icon "$CONFIGURED" || fail "no tray icon for the program with a cache folder others may write"
ls "$XDG_CONFIG_HOME"/ormelo/ormelo-*.lock >/dev/null 2>&1 || fail "no lock in ~/.config/ormelo"
[ "$(stat -c %a "$XDG_CONFIG_HOME/ormelo")" = 700 ] || fail "~/.config/ormelo is not private"
(unset XDG_RUNTIME_DIR; export TMPDIR="$WORK/tmp"; second_start kolmas.ini)
rc=$?
[ "$rc" = 0 ] || fail "the second start with a cache folder others may write ended with $rc, not 0 (both ran)"
waitfor shown "$CONFIGURED" || fail "the program did not show its window"
grep -q 'cannot lock' "$APPDIR/config.log" && fail "$(cat "$APPDIR/config.log")"
echo "e2e instance: ok"
