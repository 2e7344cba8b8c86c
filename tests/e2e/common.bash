# The end-to-end scripts' shared set-up, sourced by each of them (not a test of its own):
# a work folder removed at the end together with every process started, a private display
# with a temporary HOME, and Xvfb, openbox and (on request) trayer on it.
# A script may define fail() before sourcing it; otherwise fail() names the step (STEP) and shows
# the end of the program's log ($WORK/app.log).

WORK=$(mktemp -d)
STEP="${STEP:-start}"
declare -F fail >/dev/null || fail() {
    echo "FAIL ($STEP): $*"
    [ -f "$WORK/app.log" ] && sed 's/^/  app: /' "$WORK/app.log" | tail -20
    exit 1
}
# Ends the test when one of the tools it drives is missing.
require_tools() {
    local tool
    for tool in "$@"; do command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }; done
}
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Waits up to 10 s for a command to succeed.
waitfor() { for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }

# A display nobody uses, the first free one of FIRST..LAST (each script has its own range, so
# the scripts can run side by side), with Xvfb and openbox on it and the environment to use it.
# A third argument sets the screen (1280x1024x24 unless given).
start_display() {
    local n
    DISPLAY_NO=""
    for n in $(seq "$1" "$2"); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { DISPLAY_NO=$n; break; }
    done
    [ -n "$DISPLAY_NO" ] || fail "no free display"
    export DISPLAY=":$DISPLAY_NO"
    export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/run"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
    export TZ=Europe/Helsinki ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb LANG=C.UTF-8
    unset DBUS_SESSION_BUS_ADDRESS

    Xvfb "$DISPLAY" -screen 0 "${3:-1280x1024x24}" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    PIDS+=($!)
    waitfor xdotool getmouselocation
    openbox >"$WORK/openbox.log" 2>&1 &
    PIDS+=($!)
    sleep 1
}

# A tray host at the top right; its process id in TRAYER.
start_trayer() {
    trayer --edge top --align right --widthtype pixel --width 100 --height 24 >"$WORK/trayer.log" 2>&1 &
    TRAYER=$!
    PIDS+=($TRAYER)
    sleep 1
}

# The program's visible main windows (of process $1, or of all): named Ormelo and wider than a
# tray icon, whose own untitled window bears the program's name too.
main_windows() {
    local w geo
    for w in $(xdotool search --all --onlyvisible ${1:+--pid "$1"} --name '^Ormelo$' 2>/dev/null); do
        geo=$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ {print $2}')
        [ -n "$geo" ] && [ "${geo%x*}" -gt 32 ] && echo "$w"
    done
}

# Keys and windows: focus a window, press keys, type a text (each waits a little for the program).
# The first visible window whose name matches, its id; waiting until one shows or none is left.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
wait_window() {
    local id
    for _ in $(seq 100); do
        id=$(window_named "$1") && [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
wait_gone() { for _ in $(seq 100); do [ -z "$(window_named "$1")" ] && return 0; sleep 0.1; done; return 1; }
focus() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"; sleep 0.3; }
key() { xdotool key --delay 60 "$@"; sleep 0.3; }
type_text() { xdotool type --delay 60 "$1"; sleep 0.3; }
# A screenshot of the whole screen named $1, kept only when ORMELO_E2E_SHOTS names a folder.
shot() {
    [ -n "${ORMELO_E2E_SHOTS:-}" ] || return 0
    mkdir -p "$ORMELO_E2E_SHOTS"
    import -window root "$ORMELO_E2E_SHOTS/$1.png" 2>/dev/null || true
}
# Waits for a file to hold the bytes that printf makes of the expected text; fails naming $3.
expect_file() {
    local file="$1" want="$2" what="$3"
    printf "$want" >"$WORK/want"
    for _ in $(seq 100); do cmp -s "$WORK/want" "$file" && return 0; sleep 0.1; done
    echo "--- expected $what:"; od -c "$WORK/want" | head -20
    echo "--- found:"; od -c "$file" 2>/dev/null | head -20
    fail "$what differs"
}
# The program's tray icon: its small window (at most 32 pixels wide) in a tray.
tray_icon() {
    local w geo
    for w in $(xdotool search --classname Ormelin 2>/dev/null); do
        geo=$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ {print $2}')
        [ -n "$geo" ] && [ "${geo%x*}" -le 32 ] && { echo "$w"; return 0; }
    done
    return 1
}

# The program (PROGRAM) copied into its own folder $WORK/$1, its settings file beside it, started
# there on the data file data.ini; its process id in APP, its output in $WORK/$1/app.log.
start_app() {
    mkdir -p "$WORK/$1"
    cp "$PROGRAM" "$WORK/$1/Ormelin"
    "$WORK/$1/Ormelin" data.ini >"$WORK/$1/app.log" 2>&1 &
    APP=$!
    PIDS+=($APP)
}
