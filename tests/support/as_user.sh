#!/bin/sh
# Runs the permission tests (named *AsUser) of a test program as an unprivileged user: as root
# they skip, since root reads and writes every file. Exit 77 (skipped) where that cannot be done.
set -u
prog="$1"
[ "$(id -u)" -eq 0 ] || exit 77
command -v setpriv >/dev/null 2>&1 || exit 77
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
# The build folder must be reachable for that user.
as_nobody test -x "$prog" || { echo "nobody cannot run $prog: skipped"; exit 77; }
cd /tmp || exit 77
as_nobody env TZ=Europe/Helsinki "$prog" --gtest_filter='*AsUser' > /tmp/ormelo-as-user.$$ 2>&1
rc=$?
cat /tmp/ormelo-as-user.$$
# A filter that matched nothing would pass silently: demand that the tests ran.
grep -q '^\[  PASSED  \] [1-9]' /tmp/ormelo-as-user.$$ || rc=1
grep -q 'SKIPPED' /tmp/ormelo-as-user.$$ && rc=1
rm -f /tmp/ormelo-as-user.$$
exit $rc
