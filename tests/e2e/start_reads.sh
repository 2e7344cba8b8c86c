#!/usr/bin/env bash
# The start's reads with the real program under Xvfb and openbox, without a tray, so that the
# window shows and the tasks load at once (read while the window is being made): over its
# default file, the settings and 2,000 tasks in one file beside the program, the window lists
# the tasks; Insert adds an undated one, and the file then holds it before every old entry as it
# stood, the other section as it was and the window's placement.
#
# Usage: start_reads.sh PROGRAM
# ORMELO_E2E_SHOTS=DIR keeps screenshots there.
set -uo pipefail
PROGRAM="$1"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox xdotool
STEP="start"
start_display 500 549

APPDIR="$WORK/app"
mkdir -p "$APPDIR"
cp "$PROGRAM" "$APPDIR/Ormelin"
DEFAULT="$APPDIR/Ormelin.ini"
# 2,000 tasks on the days after today, in the order of the days, as the program keeps them.
seq 1 2000 | sed 's/.*/today + & days/' | date -f - +%d.%m.%Y | awk '{printf "%s=Tehtava %d\r\n", $1, NR}' >"$WORK/entries"
{ printf '[Muu]\r\narvo=1\r\n\r\n[ToDo]\r\n'; cat "$WORK/entries"; printf '\r\n'; } >"$DEFAULT"
# The file's [ToDo] entries, one per line.
todo_of() { awk 'BEGIN { RS = "\r\n" } /^\[/ { inside = ($0 == "[ToDo]"); next } inside && NF' "$1"; }

STEP="start over the default file"
(cd "$APPDIR" && exec ./Ormelin) >"$WORK/app.log" 2>&1 &
APP=$!
PIDS+=($APP)
waitfor main_windows "$APP" || fail "the window did not show"
MAIN=$(main_windows "$APP" | head -1)
focus "$MAIN"
shot 01-default-file
# "Vaihda näkymä" (Space) twice: the month, then the task list.
key space space
shot 02-task-list

STEP="add an undated task"
key Insert
waitfor xdotool search --onlyvisible --name '^Teht' || fail "Insert did not open the task dialog"
type_text "Uusi"
key Tab ctrl+a BackSpace
key Return
{ printf '0=Uusi\n'; tr -d '\r' <"$WORK/entries"; } >"$WORK/want"
for _ in $(seq 100); do todo_of "$DEFAULT" | cmp -s - "$WORK/want" && break; sleep 0.1; done
todo_of "$DEFAULT" | cmp -s - "$WORK/want" || fail "[ToDo] after the insert: $(todo_of "$DEFAULT" | head -3)"
grep -q $'^\[Muu\]\r$' "$DEFAULT" && grep -q $'^arvo=1\r$' "$DEFAULT" || fail "the other section was lost"
grep -q $'^Paikka=' "$DEFAULT" || fail "no placement in the default file"
shot 03-inserted

echo "e2e start_reads: ok"
