# Shared by the scripts: find the project, and install missing Debian packages.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

BUILD_PACKAGES="cmake make g++ pkg-config qt6-base-dev libgl-dev fonts-liberation"
# Qt's own Finnish texts (the standard buttons of boxes): the program loads them at start, and the
# window tests check them.
QT_FINNISH_PACKAGES="qt6-translations-l10n"
# x11-utils: xprop and xwininfo, for the window and its frame in the end-to-end scripts.
TEST_PACKAGES="libgtest-dev libgmock-dev xvfb openbox trayer xdotool x11-utils $QT_FINNISH_PACKAGES"
BENCH_PACKAGES="libbenchmark-dev"
# The desktop's document opener, for the web search page.
RUN_PACKAGES="xdg-utils $QT_FINNISH_PACKAGES"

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
