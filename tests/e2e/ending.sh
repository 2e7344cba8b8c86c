#!/usr/bin/env bash
# The end of the program, with the real program under Xvfb and openbox (no tray, so the window
# is shown at start, until the last step). SIGTERM sent as soon as the task dialog of an insert
# into a long task list closes: the save under way completes (the file holds every task and the
# new one, no temporary is left), the lock is given up and the program exits 0. SIGHUP while the
# task dialog is open: exit 0, the file as it was, the lock given up. "Sulje" with OK: exit 0,
# the lock given up, and nothing said on stderr. SIGTERM to the program hidden in the tray
# (trayer): exit 0, the lock given up. Each next start takes the lock at once.
set -uo pipefail
PROGRAM="$1"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox trayer xdotool
start_display 350 399

TASKS=300000
DATA="$WORK/app/data.ini"
mkdir -p "$WORK/app"
awk -v n="$TASKS" 'BEGIN { printf "[ToDo]\r\n"; for (i = 0; i < n; i++) printf "0=Teht\344v\344 %d\r\n", i; printf "\r\n" }' >"$DATA"

# The lock files (lock and socket) in the runtime folder.
lock_count() { find "$XDG_RUNTIME_DIR" -name 'ormelo-*' | grep -c . ; }
locked() { [ "$(lock_count)" = 2 ]; }
asked() { [ "$(main_windows | wc -l)" -ge 2 ]; }
dialog_open() { xdotool search --onlyvisible --name '^Teht' >/dev/null 2>&1; }
# Starts the program on data.ini in its folder; waits for its window, MAIN.
start_and_wait() {
    start_app app
    waitfor main_windows || fail "no window"
    MAIN=$(main_windows | head -1)
    waitfor locked || fail "no lock in the runtime folder"
    sleep 0.5
    focus "$MAIN"
}
# Waits for the program to end; fails unless its exit status is $1 and its lock is gone.
ends_with() {
    local rc
    for _ in $(seq 300); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$APP" 2>/dev/null && fail "the program did not end"
    wait "$APP"
    rc=$?
    [ "$rc" = "$1" ] || fail "exit status $rc, not $1"
    [ "$(lock_count)" = 0 ] || fail "the lock was not given up: $(ls "$XDG_RUNTIME_DIR")"
}

STEP="SIGTERM during a save"
start_and_wait
key Insert
waitfor dialog_open || fail "Insert did not open the task dialog"
sleep 0.3
type_text "Viimeinen"
key Tab ctrl+a BackSpace
xdotool key Return
for _ in $(seq 500); do dialog_open || break; sleep 0.01; done
kill -TERM "$APP"
grep -q "Viimeinen" "$DATA" && WHEN="after" || WHEN="during"
ends_with 0
echo "SIGTERM came $WHEN the save"
grep -q '^0=Viimeinen'$'\r''$' "$DATA" || fail "the new task was lost"
[ "$(grep -c '^0=Teht' "$DATA")" = "$TASKS" ] || fail "$(grep -c '^0=Teht' "$DATA") of $TASKS tasks left"
[ "$(tail -c 4 "$DATA" | od -An -c | tr -d ' ')" = '\r\n\r\n' ] || fail "the file does not end whole"
ls -a "$WORK/app" | grep -q 'tmp-' && fail "a temporary was left: $(ls -a "$WORK/app")"

STEP="SIGHUP with the dialog open"
cp "$DATA" "$WORK/before.ini"
start_and_wait
key Insert
waitfor dialog_open || fail "Insert did not open the task dialog"
sleep 0.3
type_text "Kesken"
shot "sighup-dialog"
kill -HUP "$APP"
ends_with 0
cmp -s "$DATA" "$WORK/before.ini" || fail "the data file changed"

STEP="Sulje"
: >"$WORK/app/app.log"
start_and_wait
key F10
sleep 0.5
key e
waitfor asked || fail "Sulje asked nothing"
sleep 0.3
shot "sulje-question"
key Return
ends_with 0
[ ! -s "$WORK/app/app.log" ] || fail "the program said on stderr: $(cat "$WORK/app/app.log")"

STEP="SIGTERM in the tray"
start_trayer
start_app app
waitfor tray_icon || fail "no tray icon"
waitfor locked || fail "no lock in the runtime folder"
sleep 0.5
[ -z "$(main_windows)" ] || fail "the window is shown although a tray is there"
kill -TERM "$APP"
ends_with 0
echo "e2e ending: ok"
