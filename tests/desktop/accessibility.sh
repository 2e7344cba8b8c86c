#!/usr/bin/env bash
# The program as a screen reader reads it: X11 (Xvfb, openbox, no tray, so the window shows at
# start), the accessibility bus of at-spi2-core's bus launcher on a private session bus, Qt's
# bridge always on, the tree read through AT-SPI with pyatspi (tests/desktop/atspi_read.py):
# - no focusable or actionable object without a name in the main window in each layout and
#   view, the year view, the task dialog, the close question and the archive view;
# - the focused object after start is no editable text and is named for today; in the month
#   view it is named for the calendar's selected date, and follows the arrow keys;
# - a day with a task and a day without differ in their description;
# - the task list's rows carry full dates, the year of a task a year ahead included;
# - a listener hears the changes: the focus holder's new name and the calendar's new day at an
#   arrow key, a task added (a new row, today's cell gaining its task), the "#" mark appearing
#   with the task, a task deleted.
# A failing check prints the tree it read, or the events heard.
set -uo pipefail
PROGRAM="$1"
fail() { echo "FAIL (${STEP:-start}): $*"; [ -n "${WORK:-}" ] && tail -5 "$WORK"/app/app.log 2>/dev/null; exit 1; }
for tool in Xvfb openbox xdotool /usr/libexec/at-spi-bus-launcher dbus-send; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "missing python3-pyatspi"; exit 1; }
. "$(dirname "$0")/common.bash"
start_display 300 320
export DBUS_SESSION_BUS_ADDRESS="$PRIVATE_BUS"
READ="$(dirname "$0")/atspi_read.py"

STEP="the accessibility bus"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/launcher.log" 2>&1 &
PIDS+=($!)
waitfor dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress ||
    fail "the bus launcher did not start: $(cat "$WORK/launcher.log")"

# The date as a listener hears it, from the shell's clock: "keskiviikko 16. joulukuuta 2026".
WEEKDAYS=(maanantai tiistai keskiviikko torstai perjantai lauantai sunnuntai)
MONTHS=(tammikuuta helmikuuta maaliskuuta huhtikuuta toukokuuta kesäkuuta heinäkuuta elokuuta syyskuuta
    lokakuuta marraskuuta joulukuuta)
spoken() {
    echo "${WEEKDAYS[$(($(date -d "$1" +%u) - 1))]} $(date -d "$1" +%-d). ${MONTHS[$(($(date -d "$1" +%-m) - 1))]} $(date -d "$1" +%Y)"
}
TODAY=$(date +%F)
AHEAD=$(date -d "$TODAY +400 days" +%F)   # a year ahead: its line shows year dots
# Two other days of this month: one with a task, one without (the task ahead marks its day of
# the month in this month too).
day_of_month() { date -d "$(date +%Y-%m)-$1" +%F; }
for d in $(seq 1 28); do TASKDAY=$(day_of_month "$d"); [ "$TASKDAY" != "$TODAY" ] && break; done
for d in $(seq 1 28); do
    FREE=$(day_of_month "$d")
    [ "$FREE" != "$TODAY" ] && [ "$FREE" != "$TASKDAY" ] && [ "$(date -d "$FREE" +%d)" != "$(date -d "$AHEAD" +%d)" ] && break
done

mkdir -p "$WORK/app"
cp "$PROGRAM" "$WORK/app/Ormelin"
printf '[ToDo]\r\n0=Soita\r\n%s=Hammasl\xe4\xe4k\xe4ri\r\n%s=Kokous\r\n' "$(date -d "$TASKDAY" +%d.%m.%Y)" \
    "$(date -d "$AHEAD" +%d.%m.%Y)" >"$WORK/app/data.ini"
printf '01.06.2024\tLa\tLyhyt\r\n\r\n02.06.2024\tSu\tToinen\r\n' >"$WORK/app/data.log"
# Holidays off: the days' descriptions are checked word for word, and the machine's day may be one.
printf '[Asetukset]\r\nPyh\xe4p\xe4iv\xe4t=0\r\n' >"$WORK/app/Ormelin.ini"
(cd "$WORK/app" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec ./Ormelin data.ini >app.log 2>&1) &
APP=$!
PIDS+=($APP)

read_tree() { /usr/bin/python3 "$READ" "$APP" "$@"; }
# Waits for an event line (a fixed text) in what the listener heard.
heard() {
    for _ in $(seq 50); do grep -qF "$1" "$WORK/events" && return 0; sleep 0.1; done
    echo "--- heard:"; cat "$WORK/events"
    fail "no event '$1'"
}
all_named() { read_tree unnamed "$STEP" || fail "unnamed objects"; }
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
wait_window() { waitfor window_named "$1"; }
wait_gone() { for _ in $(seq 100); do [ -z "$(window_named "$1")" ] && return 0; sleep 0.1; done; return 1; }
key() { xdotool key --delay 60 "$@"; sleep 0.5; }

STEP="start"
wait_window '^Ormelo$' || fail "the window did not show"
MAIN=$(window_named '^Ormelo$')
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || xdotool windowfocus --sync "$MAIN"
waitfor read_tree focused || fail "the program is not on the accessibility bus"
sleep 1.2   # a tick fills the date panel
/usr/bin/python3 "$READ" "$APP" listen "$WORK/events" >"$WORK/listener.log" 2>&1 &
PIDS+=($!)
waitfor grep -q listening "$WORK/events" || fail "the listener did not start: $(cat "$WORK/listener.log")"
sleep 1   # the program learns of the listener from the registry
read_tree expect-focused "$(spoken "$TODAY")" || fail "the focused object after start"
STEP="compact layout, date panel view" all_named

STEP="compact layout, month view"
key space
all_named
read_tree expect-focused "Kalenteri: $(spoken "$TODAY")" || fail "the focus holder in the month view"
key Right
read_tree expect-focused "Kalenteri: $(spoken "$TODAY +1 day")" || fail "the focus holder after Right"
heard "object:property-change:accessible-name|panel|Kalenteri: $(spoken "$TODAY +1 day")|"
heard "|table cell|$(spoken "$TODAY +1 day")|"
key Left

STEP="a day with tasks and one without"
WITH=$(read_tree cell "$(spoken "$TASKDAY")") || fail "$WITH"
WITHOUT=$(read_tree cell "$(spoken "$FREE")") || fail "$WITHOUT"
[[ "$WITH" == *"tehtäviä"* ]] || fail "the cell of $TASKDAY says no tasks: '$WITH'"
[[ "$WITHOUT" != *"tehtäviä"* ]] || fail "the cell of $FREE says tasks: '$WITHOUT'"
[ "$WITH" != "$WITHOUT" ] || fail "a day with a task and one without are described alike"

STEP="the task dialog"
key Insert
wait_window '^Teht' || fail "Insert did not open the task dialog"
sleep 0.5
all_named
STEP="a task added for today"
xdotool type --delay 60 "Soita heti"
key Return
wait_gone '^Teht' || fail "Enter did not close the task dialog"
heard "object:children-changed:add|list|Tehtävät||$(spoken "$TODAY"): Soita heti"
heard "object:property-change:accessible-description|table cell|$(spoken "$TODAY")|tänään, tehtäviä|"

STEP="compact layout, task list view"
key space
all_named
read_tree items >"$WORK/items"
for want in "Ilman päivää: Soita" "$(spoken "$TASKDAY"): Hammaslääkäri" "$(spoken "$AHEAD"): Kokous" \
    "$(spoken "$TODAY"): Soita heti"; do
    grep -qxF "$want" "$WORK/items" || fail "no task row '$want' in: $(cat "$WORK/items")"
done

STEP="the mark of today's task"
key space
heard "object:property-change:accessible-name|label|Tänään on tehtäviä|Soita heti|"

STEP="a task deleted"
key space space Down Delete
for _ in $(seq 50); do [ "$(main_windows | wc -l)" -ge 2 ] && break; sleep 0.1; done
key Return
heard "object:children-changed:remove|list|Tehtävät|"

STEP="vertical layout"
key ctrl+w
all_named
STEP="the year view"
key alt+BackSpace
all_named
key alt+BackSpace
STEP="horizontal layout"
key ctrl+w
all_named
key ctrl+w

STEP="the close question"
key F10
key e
for _ in $(seq 50); do [ "$(main_windows | wc -l)" -ge 2 ] && break; sleep 0.1; done
all_named
key Escape
kill -0 "$APP" 2>/dev/null || fail "Cancel ended the program"

STEP="the archive view"
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1
key F10
key r
wait_window '^Arkisto - ' || fail "no archive view"
sleep 0.5
all_named
key Escape
wait_gone '^Arkisto - ' || fail "Esc did not close the archive view"

[ -n "${ORMELO_A11Y_TREE:-}" ] && read_tree tree
kill "$APP"; wait "$APP" 2>/dev/null
echo "desktop accessibility: ok"
