#!/usr/bin/env bash
# The program under a headless Weston with Qt's Wayland platform, on a private session bus. With our
# watcher double the item registers and the window is not mapped at start; Activate maps a window
# titled "Ormelo" (seen in the compositor's scene graph) and ContextMenu unmaps it. The position an
# X11 run stored stays in the settings file. With no watcher the window is mapped at start, wide
# enough for its caption in Qt's own title bar; a watcher that comes 3 s later gets the item within
# 2 s, the window stays mapped, and the item registers again with a watcher that went away and came
# back.
set -uo pipefail
PROGRAM="$1"
SNI="$2"
fail() { echo "FAIL: $*"; [ -n "${WORK:-}" ] && tail -5 "$WORK"/*/app.log "$WORK/weston.log" 2>/dev/null; exit 1; }
for tool in weston weston-debug; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
. "$(dirname "$0")/common.bash"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
export TZ=Europe/Helsinki ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=wayland LANG=C.UTF-8
export WAYLAND_DISPLAY=ormelo-wayland-$$
unset DISPLAY
weston --backend=headless-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --debug --width=1024 --height=768 \
    >"$WORK/weston.log" 2>&1 &
PIDS+=($!)
waitfor test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start"

# The compositor's own view: a mapped top-level window titled "Ormelo".
mapped() {
    local scene
    scene=$(timeout 5 weston-debug scene-graph 2>/dev/null) || return 2
    grep -q "top-level window 'Ormelo'" <<<"$scene"
}
unmapped() { mapped; [ $? -eq 1 ]; }

# ---- with a tray host ----
start_watcher watcher.log
mkdir -p "$WORK/sni"
printf '[Ormelo]\r\nPaikka=100,200,500,581\r\n' >"$WORK/sni/Ormelin.ini"
start_app sni
wait_item watcher.log || fail "the item did not register with the watcher"
unmapped || fail "window mapped at start although a tray host is there"
"$SNI" props "$ITEM" >"$WORK/props" 2>&1
grep -qx "Title=Ormelo" "$WORK/props" || fail "the item has no title Ormelo: $(cat "$WORK/props")"
"$SNI" call "$ITEM" Activate || fail "Activate was refused"
waitfor mapped || fail "Activate did not map the window"
"$SNI" call "$ITEM" ContextMenu || fail "ContextMenu was refused"
waitfor unmapped || fail "ContextMenu did not unmap the window"
grep -q '^Paikka=100,200,' "$WORK/sni/Ormelin.ini" || fail "the stored position changed: $(cat "$WORK/sni/Ormelin.ini")"
stop_app
kill "$WATCHER"; wait "$WATCHER" 2>/dev/null

# ---- without a tray host, then one 3 s late ----
registered_in_time() {
    for _ in $(seq 20); do grep -q '^registered' "$WORK/$1" && return 0; sleep 0.1; done
    return 1
}
start_app notray
waitfor mapped || fail "without a tray host the window is not mapped at start"
# Qt draws the title bar here, the caption centred and cut 5 px before three buttons that take
# 72 px at the right: the window leaves "Ormelo" (about 47 px at 14 px) whole, which takes a
# bar of at least 2 x 77 + 47 pixels (the compact window alone is 182).
width=$(timeout 5 weston-debug scene-graph 2>/dev/null |
    awk "/top-level window 'Ormelo'/ {f = 1} f && /position:/ {gsub(/[(),]/, \" \"); print \$5 - \$2; exit}")
[ "${width:-0}" -ge 201 ] || fail "the window's bar is $width px wide: the caption is cut"
sleep 3
start_watcher late1.log
registered_in_time late1.log || fail "the item did not register within 2 s of the late watcher's start"
wait_item late1.log || fail "the item did not stay registered with the late watcher"
mapped || fail "the window mapped for want of a tray was unmapped when the tray came"
"$SNI" call "$ITEM" ContextMenu || fail "ContextMenu was refused (late watcher)"
waitfor unmapped || fail "ContextMenu did not unmap the window (late watcher)"
kill "$WATCHER"; wait "$WATCHER" 2>/dev/null
waitfor mapped || fail "the late watcher went away and the window was not mapped"
sleep 3
start_watcher late2.log
registered_in_time late2.log || fail "the item did not register within 2 s with the watcher that came back"
wait_item late2.log || fail "the item did not stay registered with the watcher that came back"
"$SNI" call "$ITEM" ContextMenu || fail "ContextMenu was refused (watcher back)"
waitfor unmapped || fail "ContextMenu did not unmap the window (watcher back)"
"$SNI" call "$ITEM" Activate || fail "Activate was refused (watcher back)"
waitfor mapped || fail "Activate did not map the window (watcher back)"
stop_app
echo "desktop wayland: ok"
