#!/usr/bin/env bash
# The program in Xfce's own panel (xfce4-panel with its status tray, the StatusNotifierItem host
# of Xfce), X11 (Xvfb, openbox) on a private session bus. That panel keeps the right press for a
# menu of its own and passes the middle press on as SecondaryActivate: the item registers with
# the panel's watcher, the window is hidden at start, a middle press on the icon shows it and the
# next one hides it, a left press shows it. ORMELO_E2E_SHOTS=DIR keeps screenshots.
set -uo pipefail
PROGRAM="$1"
SNI="$2"
fail() { echo "FAIL: $*"; [ -n "${WORK:-}" ] && tail -5 "$WORK"/*/app.log "$WORK/panel.log" 2>/dev/null; exit 1; }
for tool in Xvfb openbox xdotool xfce4-panel dbus-send dbus-update-activation-environment import; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
. "$(dirname "$0")/common.bash"
start_display 650 699 1024x768x24
export DBUS_SESSION_BUS_ADDRESS="$PRIVATE_BUS"
# The panel's settings service (xfconfd) starts on the bus on demand: with this HOME and display.
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR DISPLAY

# One panel along the top edge, 26 px high, holding the status tray alone: the icon is its first.
mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
EOF
ICON_X=13 ICON_Y=13

on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.ListNames 2>/dev/null | grep -q "\"$1\""
}
registered_items() {
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
        string:RegisteredStatusNotifierItems 2>/dev/null
}
item_registered() { registered_items | grep -q StatusNotifierItem; }
mainwin_visible() { [ -n "$(xdotool search --onlyvisible --name '^Ormelo$' 2>/dev/null)" ]; }
mainwin_hidden() { ! mainwin_visible; }
# The day picture is drawn in the panel: the black of its day number where the icon stands.
icon_drawn() {
    import -window root -crop 16x16+$((ICON_X - 8))+$((ICON_Y - 8)) "$WORK/icon.png" &&
        /usr/bin/convert "$WORK/icon.png" -format %c histogram:info:- | grep -q '(0,0,0)'
}
press() { xdotool mousemove "$ICON_X" "$ICON_Y" click "$1"; }

xfce4-panel >"$WORK/panel.log" 2>&1 &
PIDS+=($!)
waitfor on_bus org.kde.StatusNotifierWatcher || fail "the panel's status tray took no StatusNotifierWatcher name"
start_app xfce
waitfor item_registered || fail "the item did not register with the panel"
mainwin_hidden || fail "the window is shown at start although the panel holds the icon"
waitfor icon_drawn || fail "the panel did not draw the icon at $ICON_X,$ICON_Y"
shot xfce-hidden

press 2
waitfor mainwin_visible || fail "a middle press on the icon did not show the hidden window"
shot xfce-shown
press 2
waitfor mainwin_hidden || fail "a middle press on the icon did not hide the shown window"
press 1
waitfor mainwin_visible || fail "a left press on the icon did not show the window"
stop_app
echo "desktop xfce_panel: ok"
