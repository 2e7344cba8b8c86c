#!/usr/bin/env bash
# The start's reads with the real program under Xvfb and openbox, without a tray, so that the
# window shows and the tasks load at once (read while the window is being made): over its
# default file, the settings and 2,000 tasks in one file beside the program, the window lists
# the tasks; a setting that stands after all the tasks (the iCalendar file on) is followed: the
# calendar file is written at start; Insert adds an undated task, and the file then holds it
# before every old entry as it stood, the other sections as they were and the window's
# placement, and the calendar file the new task too.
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
{
  printf '[Muu]\r\narvo=1\r\n\r\n[ToDo]\r\n'
  cat "$WORK/entries"
  printf '\r\n[Asetukset]\r\niCalendar=1\r\n\r\n'
} >"$DEFAULT"
CALENDAR="$APPDIR/Ormelin.ics"
# The calendar file's tasks.
todos_in() { [ -f "$1" ] && grep -c '^BEGIN:VTODO' "$1" || true; }
# The file's [ToDo] entries, one per line.
todo_of() { awk 'BEGIN { RS = "\r\n" } /^\[/ { inside = ($0 == "[ToDo]"); next } inside && NF' "$1"; }

STEP="start over the default file"
(cd "$APPDIR" && exec ./Ormelin) >"$WORK/app.log" 2>&1 &
APP=$!
PIDS+=($APP)
waitfor main_windows "$APP" || fail "the window did not show"
MAIN=$(main_windows "$APP" | head -1)
focus "$MAIN"
for _ in $(seq 100); do [ "$(todos_in "$CALENDAR")" = 2000 ] && break; sleep 0.1; done
[ "$(todos_in "$CALENDAR")" = 2000 ] || fail "the calendar file at start holds $(todos_in "$CALENDAR") tasks, not 2000"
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
grep -q $'^\[Asetukset\]\r$' "$DEFAULT" && grep -q $'^iCalendar=1\r$' "$DEFAULT" || fail "the settings after the tasks were lost"
for _ in $(seq 100); do [ "$(todos_in "$CALENDAR")" = 2001 ] && break; sleep 0.1; done
[ "$(todos_in "$CALENDAR")" = 2001 ] || fail "the calendar file after the insert holds $(todos_in "$CALENDAR") tasks"
grep -q $'^Paikka=' "$DEFAULT" || fail "no placement in the default file"
shot 03-inserted

echo "e2e start_reads: ok"
