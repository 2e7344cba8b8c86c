#!/usr/bin/env bash
# The files stay safe with the real program under Xvfb and openbox, driven by xdotool, without a
# tray host (the window is shown at start):
# 1. A mirror stamped two hours ahead (a stick from another time zone): insert a task and quit;
#    the task is in the data file and in the mirror.
# 2. The program killed with SIGKILL right after a save, and temporaries of its own naming left
#    beside the data file, the mirror and the settings file as a kill in the middle of a save
#    leaves them: the next start removes them, keeps every other file, and the task is there.
# 3. A data file written by another editor: the tasks are read, the other section is kept.
#    A comment after the task section's name ("[ToDo] ; tehtävät") keeps the tasks too.
#    A mirror saved later than the data file, in the hour repeated at the autumn change but at
#    an earlier wall-clock time, is the newer file and replaces the data file at the start.
# 4. The stick plugged in while the window is open: started with the stick out (an empty data
#    file is made), then the stick's mirror with 3 tasks and 2 other sections appears and a task
#    is inserted: the stick's content is kept as the mirror's .bak and a box says so, once; the
#    mirror then holds the data file.
# 5. A newer mirror cut short in the middle of a line (a stick pulled during a copy): the start
#    reports the load's error, and the data file keeps its tasks.
# 6. A save that fails (no room for a byte): the user is told "Cannot create file", the log says
#    which step failed and why (ormelo.save), and the data file keeps its tasks. Until then no
#    save failed.
# 7. A mirror that takes no write (while the window is open its place is taken by a folder, as
#    a stick that takes nothing): the save writes the data file and a box names the mirror and
#    the data file, once; the next save writes the data file without another box; once the
#    mirror can be written again a save reaches it.
#
# Usage: safety.sh PROGRAM
# ORMELO_E2E_SHOTS=DIR keeps screenshots there.
set -uo pipefail
PROGRAM="$1"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox xdotool
STEP="start"

start_display 300 349

main_window() { main_windows | head -1 | grep .; }
dialog_window() { xdotool search --onlyvisible --name '^Teht' 2>/dev/null | head -1; }
start_program() {
    "$WORK/app/Ormelin" "$DATA" "$MIRROR" >>"$WORK/app.log" 2>&1 &
    APP=$!
    PIDS+=($APP)
    waitfor main_window || fail "the window did not show"
    MAIN=$(main_window)
    focus "$MAIN"
}
# Insert, a text, an empty date, Enter: an undated task.
insert_task() {
    key Insert
    waitfor dialog_window || fail "Insert did not open the task dialog"
    xdotool type --delay 60 "$1"
    key Tab ctrl+a BackSpace
    key Return
}

mkdir -p "$WORK/app" "$WORK/files" "$WORK/usb"
cp "$PROGRAM" "$WORK/app/Ormelin"
DATA="$WORK/files/tehtavat.ini"
MIRROR="$WORK/usb/tehtavat.ini"

STEP="a mirror stamped two hours ahead"
printf '[ToDo]\r\n0=Vanha\r\n\r\n' >"$DATA"
printf '[ToDo]\r\n0=Vanha\r\n\r\n' >"$MIRROR"
touch -d '2 hours ago' "$DATA"
touch -d '+2 hours' "$MIRROR"
start_program
insert_task "Uusi"
shot 01-inserted
expect_file "$DATA" '[ToDo]\r\n0=Uusi\r\n0=Vanha\r\n\r\n' "data file"
expect_file "$MIRROR" '[ToDo]\r\n0=Uusi\r\n0=Vanha\r\n\r\n' "mirror"

STEP="quit"
focus "$MAIN"
key F10
sleep 0.5
key e
sleep 0.5
key Return
for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP" 2>/dev/null && fail "the program did not end"
expect_file "$DATA" '[ToDo]\r\n0=Uusi\r\n0=Vanha\r\n\r\n' "data file"
expect_file "$MIRROR" '[ToDo]\r\n0=Uusi\r\n0=Vanha\r\n\r\n' "mirror"

STEP="killed right after a save"
start_program
insert_task "Kolmas"
expect_file "$DATA" '[ToDo]\r\n0=Kolmas\r\n0=Uusi\r\n0=Vanha\r\n\r\n' "data file"
kill -KILL "$APP"
wait "$APP" 2>/dev/null
# What a kill in the middle of a save leaves: the program's temporaries, half written.
for t in "$WORK/files/.tehtavat.ini.tmp-Ab3dE9" "$WORK/usb/.tehtavat.ini.tmp-x0Y1z2" \
         "$WORK/files/.tehtavat.ini.bak.tmp-Qq7Rr8" "$WORK/app/.Ormelin.ini.tmp-K1ll3d"; do
    printf '[ToDo]\r\n0=Kol' >"$t"
done
# Files of other names stay.
printf 'x' >"$WORK/files/.muistio.txt.tmp-Ab3dE9"
printf 'x' >"$WORK/files/tehtavat.ini.tmp-Ab3dE9"

STEP="start again"
start_program
key space space   # the task list: the three tasks
shot 02-restarted
left=$(find "$WORK/files" "$WORK/usb" "$WORK/app" -name '.*.tmp-*' ! -name '.muistio.txt.tmp-*')
[ -z "$left" ] || fail "temporaries left: $left"
[ -e "$WORK/files/.muistio.txt.tmp-Ab3dE9" ] && [ -e "$WORK/files/tehtavat.ini.tmp-Ab3dE9" ] ||
    fail "a file of another name was removed"
expect_file "$DATA" '[ToDo]\r\n0=Kolmas\r\n0=Uusi\r\n0=Vanha\r\n\r\n' "data file"
expect_file "$MIRROR" '[ToDo]\r\n0=Kolmas\r\n0=Uusi\r\n0=Vanha\r\n\r\n' "mirror"
kill -KILL "$APP"
wait "$APP" 2>/dev/null

STEP="a data file written by another editor"
# A byte-order mark, LF line ends, blanks around a section line and another section before the
# tasks: the start reads the tasks, and the next save keeps the other section.
printf '\xEF\xBB\xBF[Muu]\nx=1\n [ToDo] \n0=Vanha\n' >"$DATA"
cp "$DATA" "$MIRROR"
start_program
insert_task "Uusi"
shot 03-other-editor
expect_file "$DATA" '[Muu]\r\nx=1\r\n\r\n[ToDo]\r\n0=Uusi\r\n0=Vanha\r\n\r\n' "data file"
kill -KILL "$APP"
wait "$APP" 2>/dev/null

STEP="a comment after the task section's name"
printf '[ToDo] ; teht\xe4v\xe4t\r\n0=Vanha\r\n' >"$DATA"
cp "$DATA" "$MIRROR"
start_program
insert_task "Uusi"
expect_file "$DATA" '[ToDo]\r\n0=Uusi\r\n0=Vanha\r\n\r\n' "data file"
kill -KILL "$APP"
wait "$APP" 2>/dev/null

STEP="the repeated autumn hour"
# 27.10.2024 in Helsinki: the data file saved at 03:30 summer time, the mirror later, at 03:10
# winter time. The mirror is the newer file.
printf '[ToDo]\r\n0=Kesaaikaan\r\n\r\n' >"$DATA"
printf '[ToDo]\r\n0=Talviaikaan\r\n\r\n' >"$MIRROR"
touch -d @1729989000 "$DATA"
touch -d @1729991400 "$MIRROR"
start_program
expect_file "$DATA" '[ToDo]\r\n0=Talviaikaan\r\n\r\n' "data file"
kill -KILL "$APP"
wait "$APP" 2>/dev/null

STEP="the stick plugged in while the window is open"
# Another box than the main window bears the program's name: a message box.
other_box() { main_windows | grep -vx "$MAIN" | head -1 | grep .; }
DATA="$WORK/files/tikku.ini"
MIRROR="$WORK/stick/tikku.ini"
start_program
waitfor test -e "$DATA" || fail "no data file at the first activation"
expect_file "$DATA" '' "data file made with the stick out"
mkdir -p "$WORK/stick"
STICK='[Asetus]\r\na=1\r\n\r\n[Muu]\r\nb=2\r\n\r\n[ToDo]\r\n0=Yksi\r\n0=Kaksi\r\n0=Kolme\r\n\r\n'
printf "$STICK" >"$MIRROR"
insert_task "Uusi"
waitfor other_box || fail "no box told that the stick's content was kept"
shot 04-stick-kept
expect_file "$MIRROR.bak" "$STICK" "the stick's content kept"
expect_file "$DATA" '[ToDo]\r\n0=Uusi\r\n\r\n' "data file"
expect_file "$MIRROR" '[ToDo]\r\n0=Uusi\r\n\r\n' "mirror"
BOX=$(other_box)
key Return
box_gone() { ! main_windows | grep -qx "$BOX"; }
waitfor box_gone || fail "the box stayed open"
# Told once: the next save replaces what this one left there.
focus "$MAIN"
insert_task "Toinen"
expect_file "$MIRROR" '[ToDo]\r\n0=Toinen\r\n0=Uusi\r\n\r\n' "mirror"
sleep 1
other_box >/dev/null && fail "a second box"
expect_file "$MIRROR.bak" "$STICK" "the stick's content kept"
kill -KILL "$APP"
wait "$APP" 2>/dev/null

STEP="a newer mirror cut short"
printf '[ToDo]\r\n0=Toinen\r\n0=Uusi\r\n12.1' >"$MIRROR"
touch -d '1 hour ago' "$DATA"
cp "$DATA" "$WORK/before.ini"
"$WORK/app/Ormelin" "$DATA" "$MIRROR" >>"$WORK/app.log" 2>&1 &
APP=$!
PIDS+=($APP)
# The window and the error's box, both bearing the program's name.
window_count() { [ "$(main_windows | wc -l)" -eq "$1" ]; }
waitfor window_count 2 || fail "no box reported the cut mirror beside the window"
shot 05-cut-mirror
key Return
waitfor window_count 1 || fail "the box stayed open"
cmp -s "$DATA" "$WORK/before.ini" || fail "the cut mirror replaced the data file"
[ -e "$DATA.bak" ] && fail "the data file was replaced (a backup was made)"
kill -KILL "$APP"
wait "$APP" 2>/dev/null

STEP="a save that fails"
grep -F "ormelo.save" "$WORK/app.log" && fail "a save failed before"
# A file size limit of 1 KiB (its signal ignored) stands in for a full disk: the program's small
# files are written, the data file, with a task longer than that, is not. The output goes through
# a pipe, which the limit leaves alone.
printf '[ToDo]\r\n0=Pitk\xe4 %s\r\n\r\n' "$(printf 'x%.0s' $(seq 1100))" >"$DATA"
cp "$DATA" "$WORK/before.ini"
(trap '' XFSZ; ulimit -f 1; exec "$WORK/app/Ormelin" "$DATA") > >(cat >>"$WORK/app.log") 2>&1 &
APP=$!
PIDS+=($APP)
waitfor main_window || fail "the window did not show"
MAIN=$(main_window)
focus "$MAIN"
insert_task "Ei mahdu"
# The error's box bears the program's name as the main window does.
error_box() { main_windows | grep -vx "$MAIN" | head -1 | grep .; }
waitfor error_box || fail "no message told that the save failed"
shot 06-save-failed
waitfor grep -qF "ormelo.save: Cannot save $DATA: write failed: File too large (errno 27)" "$WORK/app.log" ||
    fail "the log does not say why the save failed"
cmp -s "$DATA" "$WORK/before.ini" || fail "the data file changed"
kill -KILL "$APP"
wait "$APP" 2>/dev/null

STEP="a mirror that takes no write"
DATA="$WORK/files/lukittu.ini"
MIRROR="$WORK/readonly/lukittu.ini"
printf '[ToDo]\r\n0=Vanha\r\n\r\n' >"$DATA"
mkdir -p "$WORK/readonly"
start_program
expect_file "$MIRROR" '[ToDo]\r\n0=Vanha\r\n\r\n' "mirror at the start"
rm "$MIRROR"
mkdir "$MIRROR"
insert_task "Vain tiedostossa"
waitfor other_box || fail "no box told that the mirror could not be written"
shot 07-mirror-not-written
expect_file "$DATA" '[ToDo]\r\n0=Vain tiedostossa\r\n0=Vanha\r\n\r\n' "data file"
BOX=$(other_box)
key Return
waitfor box_gone || fail "the box stayed open"
focus "$MAIN"
insert_task "Taas"
expect_file "$DATA" '[ToDo]\r\n0=Taas\r\n0=Vain tiedostossa\r\n0=Vanha\r\n\r\n' "data file"
sleep 1
other_box >/dev/null && fail "a second box about the mirror"
rmdir "$MIRROR"
insert_task "Peiliin"
expect_file "$MIRROR" '[ToDo]\r\n0=Peiliin\r\n0=Taas\r\n0=Vain tiedostossa\r\n0=Vanha\r\n\r\n' "mirror written again"
kill -KILL "$APP"
echo "e2e safety: ok"
