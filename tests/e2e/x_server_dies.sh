#!/usr/bin/env bash
# The X server goes away under the running Linux program (killed), once while
# it waits and once while it writes an archive of a dropped file: the program
# ends with exit code 1, without a crash, and the archive's temporary is gone.
# Each case on an X server of its own. Usage: x_server_dies.sh LINUX_BIN
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)

if [[ ${1:-} != --case ]]; then
  rc=0
  for case in idle busy; do
    TAMSEL_FORCE_XVFB=1 "$scripts/with-display" bash "$0" --case "$case" "$1" || rc=1
  done
  exit $rc
fi
case=$2
linux_bin=$3
failures=0
tmp=$(mktemp -d /tmp/tamsel-x-dies-XXXXXX)
source "$here/lib.sh"

mkdir -p "$tmp/home/.config/Tamsel" "$tmp/fakebin" "$tmp/docs"
printf '#!/bin/sh\nexit 0\n' >"$tmp/fakebin/xdg-open"
chmod +x "$tmp/fakebin/xdg-open"
# "yes": a dropped file is archived.
printf '[zip]\r\nzips=yes\r\n' >"$tmp/home/.config/Tamsel/set.ini"
HOME=$tmp/home PATH=$tmp/fakebin:$PATH XDG_CONFIG_HOME=$tmp/home/.config \
  "$linux_bin/tamsel" >"$tmp/linux.log" 2>&1 &
program=$!
window=$(wait_window Tamselv1.0 30) || { fail "$case: the main window did not appear"; exit 1; }

if [[ $case == busy ]]; then
  # Data that does not compress, enough for an archive of several seconds.
  head -c $((400 << 20)) /dev/urandom >"$tmp/docs/big.bin"
  drag_onto "$window" qt "" accept "$tmp/docs/big.bin"
  wait_until compgen -G "$tmp/docs/bigbak/.big*.zip.partial-*" >/dev/null || fail "busy: no archive under way"
fi

# The X server of this case, killed as a crash or a lost session kills it.
display=${DISPLAY#:}
xserver=$(tr -d ' \n' </tmp/.X"$display"-lock)
kill -KILL "$xserver"
for _ in $(seq 150); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
# What the killed server left behind goes, so that the display is free again.
for _ in $(seq 50); do kill -0 "$xserver" 2>/dev/null || break; sleep 0.1; done
rm -f "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"
if kill -0 "$program" 2>/dev/null; then
  fail "$case: the program did not end without its X server"
else
  wait "$program"; rc=$?
  ((rc == 1)) || fail "$case: exit code $rc (a signal: $((rc > 128 ? rc - 128 : 0)))"
fi
program=
if [[ $case == busy ]]; then
  left=$(find "$tmp/docs" -name '.*partial*' | head -3)
  [[ -z $left ]] || fail "busy: temporaries left: $left"
fi
((failures == 0)) && echo "x_server_dies: $case passed"
exit $((failures > 0))
