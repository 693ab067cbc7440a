#!/usr/bin/env bash
# The running game as assistive technology sees it: a private X server, a
# session bus with the AT-SPI bus on it, the game, and a client that reads
# and presses through AT-SPI (tests/atspi_client.py).
# Arguments: the program, the client script.
set -u
program=$1
client=$2
. "$(dirname "$0")/support/private_x.sh"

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
