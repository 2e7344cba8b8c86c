# Shared by the scripts: find the project, and install missing Debian packages.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# librsvg2-bin: rsvg-convert renders the icon's PNGs from its SVG at build time.
BUILD_PACKAGES="cmake make g++ pkg-config qt6-base-dev libgl-dev fonts-liberation librsvg2-bin"
# Qt's own Finnish texts (the standard buttons of boxes): the program loads them at start, and the
# window tests check them.
QT_FINNISH_PACKAGES="qt6-translations-l10n"
# x11-utils: xprop and xwininfo, for the window and its frame in the end-to-end scripts.
# dex starts the program from its installed desktop entry in the end-to-end test.
TEST_PACKAGES="libgtest-dev libgmock-dev xvfb openbox trayer xdotool dex x11-utils $QT_FINNISH_PACKAGES"
# The Debian package: dpkg-shlibdeps (dpkg-dev) and file, which CPack uses to find its libraries.
PACKAGE_PACKAGES="dpkg-dev file"
# The package checks (ctest label package): the desktop entry, AppStream and man page
# validators and lintian.
PACKAGE_TEST_PACKAGES="desktop-file-utils appstream man-db lintian"
# The desktop tests: a private session bus, a headless Wayland compositor, Qt's Wayland platform.
TEST_PACKAGES="$TEST_PACKAGES dbus weston qt6-wayland"
# The screen reader's view (tests/desktop/accessibility.sh): the accessibility bus launcher and
# registry (at-spi2-core), read through AT-SPI with pyatspi as Orca reads it (python3-pyatspi).
TEST_PACKAGES="$TEST_PACKAGES at-spi2-core python3-pyatspi"
# The screen reader itself (tests/desktop/orca.sh): Orca, speaking through speech-dispatcher, whose
# generic output module writes the spoken texts to a file.
TEST_PACKAGES="$TEST_PACKAGES orca speech-dispatcher"
# xfce4-panel: Xfce's panel with its status tray (tests/desktop/xfce_panel.sh), which keeps the
# right press on a tray icon and passes the middle press on.
TEST_PACKAGES="$TEST_PACKAGES xfce4-panel"
# faketime: a fixed clock for the program in the end-to-end script of the task dialog's dates.
TEST_PACKAGES="$TEST_PACKAGES faketime"
# qt6ct: the end-to-end script of the window on a dark desktop (tests/e2e/appearance.sh) runs the
# program under qt6ct's dark colour scheme, as a dark desktop gives it to Qt programs.
TEST_PACKAGES="$TEST_PACKAGES qt6ct"
# The notification test runs the real notification server dunst (its dunstctl reads the history
# back through busctl, which dunst's dbus-user-session brings along).
TEST_PACKAGES="$TEST_PACKAGES dunst"
# The iCalendar file's outside readers (tests/ical, label ical): libical (libical-dev, linked by
# test_ical), python3-icalendar, and vdirsyncer syncing the file to a radicale server on the
# loopback, read back with python3-caldav.
TEST_PACKAGES="$TEST_PACKAGES libical-dev python3-icalendar radicale vdirsyncer python3-caldav"
# The two-way round trip (tests/ical/caldav_sync.py, tests/e2e): todoman's "todo" command marks a
# task done and adds one in the vdir that stands for a phone, which vdirsyncer carries back to the file.
TEST_PACKAGES="$TEST_PACKAGES todoman"
# The holidays' check (tests/holidays, label core): the program's Finnish holidays against two
# independent references, python3-holidays (holidays.Finland) and python3-workalendar.
TEST_PACKAGES="$TEST_PACKAGES python3-holidays python3-workalendar"
# imagemagick: import takes the end-to-end scripts' screenshots; e2e/holidays.sh counts the red of
# the holidays in them with convert, and e2e/appearance.sh measures the contrast of the text.
TEST_PACKAGES="$TEST_PACKAGES imagemagick"
# The sources' formatting, checked by scripts/test (scripts/format).
FORMAT_PACKAGES="clang-format"
BENCH_PACKAGES="libbenchmark-dev xvfb openbox trayer"
# The desktop's document opener, for the web search page; Qt's Wayland platform.
RUN_PACKAGES="xdg-utils qt6-wayland $QT_FINNISH_PACKAGES"

# ensure_packages PKG...: installs what is missing when root, else prints the line to run and exits.
ensure_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || apt-get update
    apt-get install -y -qq --no-install-recommends "${missing[@]}" || apt-get install -y "${missing[@]}"
  else
    echo "Missing packages. Run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}
