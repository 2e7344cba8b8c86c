#!/usr/bin/env bash
# The window as a user sees it on a dark desktop and at twice the scale, with the real program
# under Xvfb and openbox on a 1280 x 800 screen (no tray: the window is shown at start):
# - under qt6ct's dark colour scheme ("darker", Fusion): the menu follows the scheme (dark), the
#   date panel, the calendar's days and the task list keep their pale green with dark text that
#   reads (contrast of at least 4.5:1), in the compact and the vertical layout;
# - at twice the scale (QT_SCALE_FACTOR=2) the vertical layout and its year view stay on the
#   screen, frame and all.
# The screen is measured in screenshots (ImageMagick's import and convert); ORMELO_E2E_SHOTS=DIR
# keeps them there.
#
# Usage: appearance.sh PROGRAM
set -uo pipefail
PROGRAM="$1"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox xdotool xwininfo import
CONVERT=/usr/bin/convert  # ImageMagick's own, whatever else is called convert on the path
[ -x "$CONVERT" ] || { echo "missing ImageMagick's convert"; exit 1; }
[ -f /usr/share/qt6ct/colors/darker.conf ] || { echo "missing qt6ct's colour schemes"; exit 1; }
STEP="start"
start_display 600 649 1280x800x24

# The screen to $WORK/$1.png, kept in ORMELO_E2E_SHOTS too when it names a folder.
grab() {
    import -window root "$WORK/$1.png" || fail "no screenshot"
    if [ -n "${ORMELO_E2E_SHOTS:-}" ]; then mkdir -p "$ORMELO_E2E_SHOTS"; cp "$WORK/$1.png" "$ORMELO_E2E_SHOTS/appearance-$1.png"; fi
}
# A window's client area as X Y WIDTH HEIGHT on the screen, and the whole window's, frame and all.
client() { xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2} /Width/ {w = $2} /Height/ {h = $2} END {printf "%d %d %d %d", x, y, w, h}'; }
frame() {
    local x y w h l r t b
    read -r x y w h < <(client "$1")
    read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# Of a rectangle W H X Y of shot $1: its commonest colour (the background) as R,G,B, its
# luminance, and the best contrast of any of its pixels against it (the text's).
measure() {
    "$CONVERT" "$WORK/$1.png" -crop "${2}x${3}+${4}+${5}" +repage -format %c histogram:info:- | awk '
        function lin(v) { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
        function lum(r, g, b) { return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b) }
        {
            n = $1 + 0; s = $0; sub(/^[^(]*\(/, "", s); sub(/\).*/, "", s); split(s, c, ",")
            count[NR] = n; l[NR] = lum(c[1], c[2], c[3]); rgb[NR] = c[1] "," c[2] "," c[3]
            if (n > most) { most = n; back = NR }
        }
        END {
            best = 1
            for (i in l) {
                hi = l[i] > l[back] ? l[i] : l[back]; lo = l[i] > l[back] ? l[back] : l[i]
                r = (hi + 0.05) / (lo + 0.05); if (r > best) best = r
            }
            printf "%s %.3f %.2f\n", rgb[back], l[back], best
        }'
}
# Part $1 of shot $2, rectangle W H X Y: pale green with text that reads on it.
expect_readable_panel() {
    local what="$1" m
    m=$(measure "$2" "$3" "$4" "$5" "$6")
    echo "  $what: background ${m%% *}, contrast ${m##* }"
    [ "${m%% *}" = "238,255,238" ] || fail "$what is not pale green: $m"
    awk -v c="${m##* }" 'BEGIN { exit !(c >= 4.5) }' || fail "$what does not read: contrast ${m##* } (below 4.5)"
}

mkdir -p "$WORK/app" "$WORK/files"
cp "$PROGRAM" "$WORK/app/Ormelin"
DATA="$WORK/files/tehtavat.ini"
TODAY=$(date +%d.%m.%Y)
printf '[ToDo]\r\n%s=Hammasl\xe4\xe4k\xe4ri\r\n0=Soita\r\n' "$TODAY" >"$DATA"
start_program() {
    "$WORK/app/Ormelin" "$DATA" >"$WORK/app.log" 2>&1 &
    APP=$!
    PIDS+=($APP)
    MAIN=$(wait_window '^Ormelo$') || fail "the window did not show"
    focus "$MAIN"
    sleep 1.2  # a tick fills the date panel
}
stop_program() {
    kill "$APP" 2>/dev/null
    wait "$APP" 2>/dev/null
    wait_gone '^Ormelo$' || fail "the program did not end"
}

STEP="a dark colour scheme"
mkdir -p "$XDG_CONFIG_HOME/qt6ct"
cat >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf" <<EOF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
EOF
export QT_QPA_PLATFORMTHEME=qt6ct
start_program
read -r X Y W H < <(client "$MAIN")
grab dark-compact
expect_readable_panel "the date panel (compact)" dark-compact "$W" "$H" "$X" "$Y"
# The menu follows the scheme: dark behind its rows.
key F10
MENU=""
for _ in $(seq 30); do
    for w in $(xdotool search --onlyvisible --pid "$APP" 2>/dev/null); do
        [ "$w" = "$MAIN" ] && continue
        read -r MX MY MW MH < <(client "$w")
        [ "$MW" -gt 60 ] && [ "$MH" -gt 100 ] && MENU="$w" && break
    done
    [ -n "$MENU" ] && break
    sleep 0.1
done
[ -n "$MENU" ] || fail "F10 showed no menu"
grab dark-menu
M=$(measure dark-menu $((MW - 8)) $((MH - 8)) $((MX + 4)) $((MY + 4)))
echo "  the menu: background ${M%% *}"
awk -v l="$(echo "$M" | cut -d' ' -f2)" 'BEGIN { exit !(l < 0.1) }' || fail "the menu did not take the dark scheme: $M"
key Escape
# The vertical layout: the date panel on top (160 px), the calendar, the task list below (143 px).
key ctrl+w
read -r X Y W H < <(client "$MAIN")
grab dark-vertical
expect_readable_panel "the date panel (vertical)" dark-vertical "$W" 160 "$X" "$Y"
expect_readable_panel "the task list (vertical)" dark-vertical "$W" 143 "$X" $((Y + H - 143))
# The calendar's last rows of days, below its title and header: the month's pale green.
expect_readable_panel "the calendar's days (vertical)" dark-vertical $((W - 40)) 40 $((X + 30)) $((Y + H - 143 - 45))
stop_program
unset QT_QPA_PLATFORMTHEME

STEP="twice the scale on a 1280 x 800 screen"
export QT_SCALE_FACTOR=2
start_program
for view in vertical vertical-year; do
    if [ "$view" = vertical ]; then key ctrl+w; else key alt+BackSpace; fi
    sleep 0.5
    read -r FX FY FW FH < <(frame "$MAIN")
    grab "scale2-$view"
    echo "  $view at twice the scale: frame ${FW}x${FH} at $FX,$FY"
    [ "$FX" -ge 0 ] && [ "$FY" -ge 0 ] && [ $((FX + FW)) -le 1280 ] && [ $((FY + FH)) -le 800 ] ||
        fail "the $view layout runs off the 1280 x 800 screen: frame ${FW}x${FH} at $FX,$FY"
done
stop_program
unset QT_SCALE_FACTOR
echo "e2e appearance: ok"
