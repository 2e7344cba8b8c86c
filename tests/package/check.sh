#!/usr/bin/env bash
# The program as installed and as a Debian package: the files that `cmake --install` puts into
# a temporary DESTDIR are exactly files.txt; the desktop entry, the AppStream file and the man
# page pass their validators; the .deb that CPack makes holds the same files, carries the
# project's version and dependencies, and lintian reports no error on it.
#
# Usage: check.sh BUILD_DIR VERSION
set -uo pipefail
BUILD="$1"
VERSION="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
for tool in desktop-file-validate appstreamcli man lintian dpkg-deb dpkg-shlibdeps cpack; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export LC_ALL=C.UTF-8

echo "-- install into a temporary DESTDIR"
DESTDIR="$WORK/root" cmake --install "$BUILD" --prefix /usr >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; fail "cmake --install"; }
(cd "$WORK/root" && find . ! -type d | sed 's|^\.||' | sort) >"$WORK/installed.txt"
diff -u "$HERE/files.txt" "$WORK/installed.txt" || fail "installed files differ from files.txt"
SHARE="$WORK/root/usr/share"

echo "-- desktop entry, AppStream file, man page"
OUT=$(desktop-file-validate "$SHARE/applications/Ormelin.desktop" 2>&1) && [ -z "$OUT" ] ||
    fail "desktop-file-validate: $OUT"
appstreamcli validate --no-net "$SHARE"/metainfo/*.metainfo.xml || fail "appstreamcli validate"
grep -q "<release version=\"$VERSION\"" "$SHARE"/metainfo/*.metainfo.xml || fail "AppStream release is not $VERSION"
OUT=$(MANWIDTH=80 man --warnings -l "$SHARE/man/man1/Ormelin.1.gz" 2>&1 >"$WORK/man.txt") && [ -z "$OUT" ] ||
    fail "man --warnings: $OUT"
grep -q "Ormelo $VERSION" "$WORK/man.txt" || fail "the man page does not name version $VERSION"
for section in SYNOPSIS OPTIONS ARGUMENTS FILES KEYS "EXIT STATUS"; do
    grep -q "^$section" "$WORK/man.txt" || fail "the man page has no $section"
done

echo "-- Debian package"
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/deb" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack"; }
ARCH=$(dpkg --print-architecture)
DEB="$WORK/deb/ormelo_${VERSION}_$ARCH.deb"
[ -f "$DEB" ] || { ls "$WORK/deb"; fail "no $DEB"; }
dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' | sort >"$WORK/packaged.txt"
diff -u "$HERE/files.txt" "$WORK/packaged.txt" || fail "the package's files differ from files.txt"
dpkg-deb -c "$DEB" | awk '$2 != "root/root" {print; bad=1} END {exit bad}' || fail "files not owned by root"
field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = ormelo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$ARCH" ] || fail "Architecture: $(field Architecture)"
case "$(field Maintainer)" in "Ormelo project <"*) ;; *) fail "Maintainer: $(field Maintainer)" ;; esac
for dep in fonts-liberation xdg-utils qt6-translations-l10n libqt6widgets6 libc6; do
    field Depends | tr ',' '\n' | grep -q "^ *$dep\b" || fail "Depends lacks $dep: $(field Depends)"
done
lintian --tag-display-limit 0 "$DEB" >"$WORK/lintian.txt" 2>&1
cat "$WORK/lintian.txt"
grep -q '^E: ' "$WORK/lintian.txt" && fail "lintian reports errors"
echo "package checks: ok"
