#!/usr/bin/env bash
# The running game as assistive technology sees it: a private X server, a
# session bus with the AT-SPI bus on it, the game, and a client that reads
# and presses through AT-SPI (tests/atspi_client.py).
# Arguments: the program, the client script.
set -u
program=$1
client=$2
work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAILED: Xvfb reported no display"; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# Debian's own interpreter, which the pyatspi bindings belong to.
timeout 90 dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$0" 2>"$2" &
  game=$!
  /usr/bin/python3 "$1"
  status=$?
  kill $game $launcher 2>/dev/null
  exit $status
' "$program" "$client" "$work/game.err" 2>"$work/session.err"
status=$?
[ $status -eq 0 ] || cat "$work/session.err"
if [ -s "$work/game.err" ]; then
  echo "the game wrote on stderr:"
  cat "$work/game.err"
fi
[ $status -eq 0 ] && echo "accessibility: all checks passed"
exit $status
