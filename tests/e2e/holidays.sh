#!/usr/bin/env bash
# Finland's holidays as the user sees them: the real program under a fixed clock (faketime,
# 6.12.2026 10:00, Itsenäisyyspäivä) under Xvfb and openbox (no tray: the window shows at start),
# with a task on 6.12.2026:
# - the month view of December 2026: Sundays, Itsenäisyyspäivä and Joulupäivä in red, the day
#   with its task bold, the holiday's name as the day's tool tip under the mouse;
# - the year view of 2027 (January to June, July to December), the year's holidays in red;
# - the menu row "Pyhäpäivät" (letter H in the open menu) off: no red day, Pyhäpäivät=0 in the
#   settings file; on again.
# The red is looked for among the screenshot's pixels; ORMELO_E2E_SHOTS=DIR keeps each screenshot.
#
# Usage: holidays.sh PROGRAM
set -uo pipefail
PROGRAM="$1"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox xdotool xwininfo faketime import /usr/bin/convert
STEP="start"
start_display 600 649

key() { xdotool key --delay 60 "$@"; sleep 0.5; }
# Screenshot NAME into the work folder (and ORMELO_E2E_SHOTS), then the count of its pixels in
# or near the Sunday colour (200, 0, 0).
red_pixels() {
    import -window root "$WORK/$1.png" 2>/dev/null || fail "no screenshot"
    [ -n "${ORMELO_E2E_SHOTS:-}" ] && mkdir -p "$ORMELO_E2E_SHOTS" && cp "$WORK/$1.png" "$ORMELO_E2E_SHOTS/holidays-$1.png"
    # ImageMagick's own convert, by its full path; the text's smoothed edges are near the colour.
    /usr/bin/convert "$WORK/$1.png" -fuzz 25% -fill '#FF00FF' -opaque '#C80000' -format %c histogram:info:- |
        awk '/#FF00FF/ {n += $1} END {print n + 0}'
}
settings_line() { grep -a "^Pyh$(printf '\xe4')p$(printf '\xe4')iv$(printf '\xe4')t=$1" "$WORK/app/Ormelin.ini" 2>/dev/null | wc -l; }

mkdir -p "$WORK/app"
cp "$PROGRAM" "$WORK/app/Ormelin"
printf '[ToDo]\r\n06.12.2026=Liput salkoon\r\n' >"$WORK/app/data.ini"
(cd "$WORK/app" && ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    exec faketime '2026-12-06 10:00:00' ./Ormelin data.ini >"$WORK/app.log" 2>&1) &
APP=$!
PIDS+=($APP)
MAIN=$(wait_window '^Ormelo$') || fail "the window did not show"
focus "$MAIN"
sleep 1

STEP="December 2026 in the month view"
key space   # the date panel's view, then the month
RED=$(red_pixels december-2026)
[ "$RED" -gt 20 ] || fail "no red day in December 2026 ($RED pixels)"
# The mouse over 25.12. (Friday, the fourth week): its name as the tool tip.
read -r WX WY <<<"$(xwininfo -id "$MAIN" | awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
                                                  END {printf "%d %d", x, y}')"
read -r WW WH <<<"$(xwininfo -id "$MAIN" | awk -F: '/Width/ {w = $2} /Height/ {h = $2} END {printf "%d %d", w, h}')"
xdotool mousemove $((WX + WW * 69 / 100 - 6)) $((WY + WH * 69 / 100))
sleep 0.3
xdotool mousemove $((WX + WW * 69 / 100)) $((WY + WH * 69 / 100))
sleep 1.5
red_pixels december-2026-tip >/dev/null

STEP="the year 2027"
key alt+BackSpace Next   # the year view, a month on: January 2027 first
sleep 0.5
RED=$(red_pixels year-2027)
[ "$RED" -gt 100 ] || fail "no red days in the year 2027 ($RED pixels)"
key Next Next Next Next Next Next   # July to December
RED=$(red_pixels year-2027-july)
[ "$RED" -gt 100 ] || fail "no red days in the second half of 2027 ($RED pixels)"

STEP="the row Pyhäpäivät off"
[ "$(settings_line 0)" = 0 ] || fail "Pyhäpäivät written before any change"
key F10
key h
for _ in $(seq 50); do [ "$(settings_line 0)" = 1 ] && break; sleep 0.1; done
[ "$(settings_line 0)" = 1 ] || fail "the row did not store Pyhäpäivät=0: $(cat -v "$WORK/app/Ormelin.ini")"
RED=$(red_pixels year-2027-off)
[ "$RED" = 0 ] || fail "red days with Pyhäpäivät off ($RED pixels)"

STEP="the row Pyhäpäivät on again"
key F10
key h
for _ in $(seq 50); do [ "$(settings_line 1)" = 1 ] && break; sleep 0.1; done
[ "$(settings_line 1)" = 1 ] || fail "the row did not store Pyhäpäivät=1"
RED=$(red_pixels year-2027-on)
[ "$RED" -gt 100 ] || fail "no red days after turning them on ($RED pixels)"

kill "$APP" 2>/dev/null
echo "e2e holidays: ok"
