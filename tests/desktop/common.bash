# The desktop scripts' shared set-up, sourced by each of them (not a test of its own): the script
# runs again inside a private session bus (dbus-run-session), then the end-to-end set-up (a work
# folder, a temporary HOME) and our StatusNotifierWatcher double on that bus.
# The sourcing script defines fail() first and sets PROGRAM and SNI.

if [ -z "${ORMELO_PRIVATE_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "missing dbus-run-session"; exit 1; }
    ORMELO_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
PRIVATE_BUS="$DBUS_SESSION_BUS_ADDRESS"
. "$(dirname "$0")/../e2e/common.bash"

# The watcher double, its lines in $WORK/NAME; its process id in WATCHER.
start_watcher() {
    "$SNI" watcher >"$WORK/$1" 2>&1 &
    WATCHER=$!
    PIDS+=($WATCHER)
    waitfor grep -q '^watching' "$WORK/$1" || fail "the watcher double did not start: $(cat "$WORK/$1")"
}
# The item registered last in the log NAME and not gone since.
live_item() {
    awk '/^registered/ {live[$2]=NR} /^unregistered/ {delete live[$2]}
         END {best=0; for (s in live) if (live[s] > best) {best=live[s]; item=s}; if (item != "") print item}' "$WORK/$1"
}
# Waits for an item to register in the log NAME and stay a moment; its bus name in ITEM.
wait_item() {
    local log="$1"
    waitfor grep -q '^registered' "$WORK/$log" || return 1
    sleep 1.5
    ITEM=$(live_item "$log")
    [ -n "$ITEM" ]
}
stop_app() { kill "$APP" 2>/dev/null; wait "$APP" 2>/dev/null; }
