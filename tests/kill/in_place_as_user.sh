#!/bin/sh
# The kill loop with every save written in place (kill_loop ROUNDS --in-place), as an ordinary
# user: as root, whose saves never need to write in place, it runs as the user nobody (with
# setpriv), whom the build folder must let in. Exit 77 (skipped) where that cannot be done.
set -u
prog="$1"
rounds="$2"
[ "$(id -u)" -eq 0 ] || exec "$prog" "$rounds" --in-place
command -v setpriv >/dev/null 2>&1 || exit 77
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
as_nobody test -x "$prog" || { echo "nobody cannot run $prog: skipped"; exit 77; }
cd /tmp || exit 77
exec setpriv --reuid=65534 --regid=65534 --clear-groups "$prog" "$rounds" --in-place
