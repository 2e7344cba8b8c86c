#!/usr/bin/env bash
# What the screen reader Orca says of the program, key by key. Orca itself runs under Xvfb and
# openbox on a private session bus and at-spi2-core's accessibility bus, its debug log in a file;
# it speaks through speech-dispatcher to a generic output module that writes each spoken text to a
# file (no sound device). The keys are pressed with xdotool; each row of the table below is a key
# sequence, the words that must be said after it, those that must not, and those said once.
# What Orca said is read from its log's "SPEECH OUTPUT" lines (see said() below).
# A plain Qt list in a plain window is heard first, so a broken harness fails as the harness.
# The program runs on a fixed clock (faketime, Saturday 15.06.2024 10:00).
# ORMELO_ORCA_KEEP=DIR keeps the module's speech, Orca's log and the program's log in DIR;
# ORMELO_ORCA_ALL=1 goes on past a failing row (printing it) to show every row's speech.
set -uo pipefail
PROGRAM="$1"
PLAIN="${3:-$(dirname "$1")/../tests/PlainList}"
fail() {
    echo "FAIL (${STEP:-start}): $*"
    [ -f "${WORK:-}/orca.log" ] && { echo "--- Orca said:"; said | tail -30; }
    [ -n "${WORK:-}" ] && tail -5 "$WORK"/app/app.log 2>/dev/null
    keep
    exit 1
}
keep() {
    [ -n "${ORMELO_ORCA_KEEP:-}" ] || return 0
    mkdir -p "$ORMELO_ORCA_KEEP"
    cp "$WORK/spoken" "$WORK/orca.log" "$WORK/app/app.log" "$ORMELO_ORCA_KEEP/" 2>/dev/null
}
for tool in Xvfb openbox xdotool faketime /usr/libexec/at-spi-bus-launcher dbus-send speech-dispatcher \
    /usr/lib/speech-dispatcher-modules/sd_generic; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
/usr/bin/python3 -c 'import importlib.util as u, speechd; assert u.find_spec("orca.orca")' 2>/dev/null || { echo "missing orca"; exit 1; }
. "$(dirname "$0")/common.bash"
start_display 600 649
export DBUS_SESSION_BUS_ADDRESS="$PRIVATE_BUS"

STEP="the accessibility bus"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/launcher.log" 2>&1 &
PIDS+=($!)
waitfor dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress ||
    fail "the bus launcher did not start: $(cat "$WORK/launcher.log")"

# speech-dispatcher on its socket in the private XDG_RUNTIME_DIR, where Orca's client looks for
# it; its only output module is the generic one, whose command appends the text to a file.
STEP="speech-dispatcher"
mkdir -p "$WORK/speechd/modules"
touch "$WORK/spoken"
cat >"$WORK/speechd/speechd.conf" <<EOF
CommunicationMethod "unix_socket"
SocketPath "default"
Timeout 0
LogLevel 3
LogDir "$WORK/speechd"
DefaultModule "spoken"
AddModule "spoken" "sd_generic" "spoken.conf"
DefaultLanguage "en"
AudioOutputMethod "libao"
EOF
# The module opens a sound output though its command makes no sound: libao's null driver.
echo "default_driver=null" >"$HOME/.libao"
cat >"$WORK/speechd/modules/spoken.conf" <<EOF
GenericExecuteSynth "echo \\'\$DATA\\' >>'$WORK/spoken'"
GenericStripPunctChars " "
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "en"
EOF
speech-dispatcher -s -t 0 -C "$WORK/speechd" >"$WORK/speechd.out" 2>&1 &
PIDS+=($!)
waitfor test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
    fail "speech-dispatcher did not start: $(cat "$WORK/speechd.out")"
spd-say -w "ready" >/dev/null 2>&1
grep -qx "ready" "$WORK/spoken" || fail "the output module wrote no speech: $(cat "$WORK/spoken")"
: >"$WORK/spoken"

# Orca started as a module with its debug log in a file and its settings in the work folder;
# started so, its check for another Orca of this user (on this machine, any display) is skipped.
STEP="Orca"
mkdir -p "$WORK/orca-prefs"
/usr/bin/python3 - "$WORK/orca.log" "$WORK/orca-prefs" >"$WORK/orca.out" 2>&1 <<'EOF' &
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)  # each line at once: the test reads it as it grows
from orca import orca
orca.getSettingsManager().activate(sys.argv[2], {})
sys.exit(orca.main())
EOF
ORCA=$!
PIDS+=($ORCA)
waitfor grep -q "Orca ready\|SPEECH OUTPUT: 'Screen reader on.'" "$WORK/orca.log" ||
    fail "Orca did not start: $(tail -20 "$WORK/orca.out")"

# ---- what Orca says after keys ----
# What Orca said, one utterance a line, from its own log's "SPEECH OUTPUT" lines: these are what
# Orca decided to say, whole, while the module's file loses what a later utterance interrupted
# before the module took it. The module's file shows that the speech goes through.
said() { grep -a "SPEECH OUTPUT: '" "$WORK/orca.log" | sed "s/^.*SPEECH OUTPUT: '//; s/' *[[{].*\$//; s/' *\$//"; }
MARK=0
heard_since() { said | tail -n +$((MARK + 1)); }
# Whether every word of the list (|-separated) was said since the mark.
heard_all() {
    local IFS='|' w
    for w in $1; do heard_since | grep -qF -- "$w" || return 1; done
}
# Waits until Orca's log stood still for a second (at most 20 s): Orca, which logs every event
# it takes, has dealt with what the keys caused.
quiet() {
    local before now
    before=$(stat -c %s "$WORK/orca.log")
    for _ in $(seq 20); do
        sleep 1
        now=$(stat -c %s "$WORK/orca.log")
        [ "$now" = "$before" ] && return 0
        before=$now
    done
}
# Waits until Orca said nothing new for two seconds (at most 10 s).
settled() {
    local before now
    before=$(said | wc -l)
    for _ in $(seq 5); do
        sleep 2
        now=$(said | wc -l)
        [ "$now" = "$before" ] && return 0
        before=$now
    done
}
# row NAME KEYS MUST MUSTNOT [ONCE]: presses the keys (space-separated xdotool names, each once
# Orca's log stood still after the last), waits up to 20 s for every MUST word, then until Orca
# says nothing more, and fails
# when a MUSTNOT word was said, or a ONCE word was said other than once.
row() {
    local name="$1" keys="$2" must="$3" mustnot="$4" once="${5:-}" k w IFS=' ' n
    STEP="$name"
    MARK=$(said | wc -l)
    for k in $keys; do xdotool key "$k"; quiet; done
    for _ in $(seq 200); do heard_all "$must" && break; sleep 0.1; done
    settled
    echo "--- $name ($keys):"; heard_since | sed 's/^/    /'
    local bad=""
    IFS='|'
    for w in $must; do heard_since | grep -qF -- "$w" || bad+=" missing '$w';"; done
    for w in $mustnot; do [ -n "$w" ] && heard_since | grep -qF -- "$w" && bad+=" said '$w';"; done
    for w in $once; do
        n=$(heard_since | grep -oF -- "$w" | wc -l)
        [ "$n" = 1 ] || bad+=" '$w' said $n times;"
    done
    IFS=' '
    [ -z "$bad" ] && return 0
    [ -n "${ORMELO_ORCA_ALL:-}" ] && { echo "    FAIL:$bad"; return 0; }
    fail "$bad"
}
focus_window() {
    local id
    id=$(wait_window "$1") || fail "no window '$1'"
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id"
}

STEP="the plain list"
"$PLAIN" >"$WORK/plain.log" 2>&1 &
PLAIN_PID=$!
PIDS+=($PLAIN_PID)
MARK=$(said | wc -l)
focus_window "^Tavallinen lista$"
for _ in $(seq 100); do heard_all "Hedelmät|List with 2 items" && break; sleep 0.1; done
heard_all "Hedelmät|List with 2 items" || fail "Orca said nothing of a plain Qt list: the harness is broken"
grep -q "Hedelmät" "$WORK/spoken" || fail "Orca's speech of the plain list did not reach speech-dispatcher's module"
row "the plain list, Down" "Down" "Päärynä" "Omena"
kill "$PLAIN_PID"

STEP="the program"
mkdir -p "$WORK/app"
cp "$PROGRAM" "$WORK/app/Ormelin"
printf '[ToDo]\r\n0=Soita\r\n15.06.2024=Kampaaja\r\n18.06.2024=Hammasl\xe4\xe4k\xe4ri\r\n' >"$WORK/app/data.ini"
(cd "$WORK/app" && ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec faketime '2024-06-15 10:00:00' ./Ormelin data.ini >app.log 2>&1) &
APP=$!
PIDS+=($APP)
MARK=$(said | wc -l)
focus_window '^Ormelo$'
for _ in $(seq 100); do heard_all "Tänään lauantai 15. kesäkuuta 2024" && break; sleep 0.1; done
quiet
echo "--- start:"; heard_since | sed 's/^/    /'

# One row per key: the keys, what must be said, what must not be (|-separated), what must be
# said exactly once. Today is Saturday 15.06.2024 with a task; Tuesday 18.06. has one too.
TODAY="lauantai 15. kesäkuuta 2024"
row "the list: Enter shows the day's first task" "Return" "Tehtävät|Ilman päivää: Soita" "" "Ilman päivää: Soita"
row "the list: Down" "Down" "$TODAY: Kampaaja" "Soita|Hammaslääkäri"
row "the list: Up" "Up" "Ilman päivää: Soita" "Kampaaja"
row "the list: End" "End" "tiistai 18. kesäkuuta 2024: Hammaslääkäri" "Soita|Kampaaja"
row "the date panel: Escape" "Escape" "Tänään $TODAY|Tänään on tehtäviä" "Hammaslääkäri"
row "the date panel view: Tab reaches nothing hidden" "Tab Tab" "tab" "kesäkuu 2024|table|Kalenteri"
row "the calendar: Space" "space" "$TODAY|tänään, tehtäviä" "Tänään $TODAY" "$TODAY"
row "the calendar: Up a week" "Up" "lauantai 8. kesäkuuta 2024" "perjantai|sunnuntai|tänään|column header|row header" \
    "lauantai 8. kesäkuuta 2024"
row "the calendar: Down a week, to today" "Down" "$TODAY|tänään, tehtäviä" "perjantai|sunnuntai|column header" "$TODAY"
row "the calendar: Right" "Right" "sunnuntai 16. kesäkuuta 2024" "lauantai|tänään|column header" \
    "sunnuntai 16. kesäkuuta 2024"
row "the calendar: Right from Sunday" "Right" "maanantai 17. kesäkuuta 2024" "tiistai|sunnuntai|row header|tänään" \
    "maanantai 17. kesäkuuta 2024"
row "the calendar: a day with tasks" "Right" "tiistai 18. kesäkuuta 2024|tehtäviä" "tänään|keskiviikko" \
    "tiistai 18. kesäkuuta 2024"
row "the calendar: Home goes to today" "Home" "$TODAY|tänään, tehtäviä" "tiistai" "$TODAY"
row "the calendar: Escape" "Escape" "Tänään $TODAY" "Kalenteri"

row "the list again: Space twice" "space space" "Tehtävät" ""
row "the list: End" "End" "tiistai 18. kesäkuuta 2024: Hammaslääkäri" "Soita"
row "the delete question names the task" "Delete" \
    "Poistetaan valittu tehtävä|tiistai 18. kesäkuuta 2024: Hammaslääkäri|OK" "" "tiistai 18. kesäkuuta 2024: Hammaslääkäri"
row "the delete question: Escape keeps the task" "Escape" "Tehtävät" ""

row "the task dialog: Insert" "Insert" "Tehtävä dialog|Tehtävä text" ""
row "the task dialog: Tab to the date" "Tab" "Päivämäärä|15.06.2024" ""
row "the date field: PgUp" "Page_Up" "16.06.2024" "15.06.2024"
row "the day step: Tab" "Tab" "Päivä|spin button|sunnuntai 16. kesäkuuta 2024" ""
row "the day step: Up" "Up" "maanantai 17. kesäkuuta 2024" "sunnuntai" "maanantai 17. kesäkuuta 2024"
row "the week step: Tab" "Tab" "Viikko|spin button|maanantai 17. kesäkuuta 2024" ""
row "the week step: Down" "Down" "maanantai 10. kesäkuuta 2024" "17. kesäkuuta" "maanantai 10. kesäkuuta 2024"
row "the task dialog: Escape" "Escape" "Tehtävät" ""

row "the date panel again: Escape" "Escape" "Tänään $TODAY" ""
row "the menu: F10 focuses its first row" "F10" "Tänään" "Tänään $TODAY"
row "the menu: Koko vuosi is a switch" "Down Down Down Down Down Down" "Koko vuosi|not checked" ""
row "the menu: Pyhäpäivät is a switch" "Down" "Pyhäpäivät|checked" "not checked"
row "the menu: Muistutus is a switch" "Down" "Muistutus|checked" "not checked"
row "the menu: iCalendar-tiedosto is a switch" "Down" "iCalendar-tiedosto|not checked" ""
row "the menu: Escape" "Escape" "Tänään $TODAY" ""
keep
