# Shared by the scripts: find the project, and install missing Debian packages.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

BUILD_PACKAGES="cmake make g++ pkg-config qt6-base-dev libgl-dev fonts-liberation"
TEST_PACKAGES="libgtest-dev libgmock-dev xvfb openbox trayer xdotool"
BENCH_PACKAGES="libbenchmark-dev xvfb openbox trayer"
# The desktop's document opener, for the web search page.
RUN_PACKAGES="xdg-utils"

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
