#!/usr/bin/env bash
# The game as a blind player meets it: Debian's screen reader (Orca) with
# speech-dispatcher's dummy voice, on a private X server with a window
# manager, a private session bus and a private home. A dialogue script
# starts the game (the desktop program, or the page in a browser), presses
# the keys and reads what Orca says back from its debug log.
# Arguments: the dialogue script, then its own arguments. It is called with
# Orca's log and a file for the stderr of what it starts, then those.
set -u
dialogue=$1
shift
. "$(dirname "$0")/support/private_x.sh"
mkdir -p "$work/home/.config/speech-dispatcher"
# No sound card is needed: the dummy module says nothing aloud.
cat >"$work/home/.config/speech-dispatcher/speechd.conf" <<'CONF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
CONF
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
  XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# Orca will not start beside another Orca of the same user, and with
# --replace it kills every other one, the desktop's own screen reader or a
# second run of this test among them. In a process namespace of its own it
# sees only this session's processes, and touches no other.
# Its own /proc is mounted over the old one there, made private first: the
# root of a chroot is no mount point, so unshare cannot make it private.
isolated=(unshare --mount --propagation unchanged --pid --fork)
[ "$(id -u)" -eq 0 ] || isolated=(unshare --user --map-root-user --mount --propagation unchanged --pid --fork)
isolated+=(sh -c 'mount --make-private /proc && mount -t proc proc /proc && exec "$@"' isolated)
if ! "${isolated[@]}" true 2>/dev/null; then
  echo "FAILED: cannot start Orca in a process namespace of its own (${isolated[*]}): another Orca would be in its way"
  exit 1
fi

# Orca finds the active window through the window manager, as on a desktop.
timeout 270 "${isolated[@]}" dbus-run-session -- bash -c '
  dialogue=$0 work=$1
  shift
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.out" 2>&1 &
  pids=$!
  openbox --sm-disable >"$work/openbox.out" 2>&1 &
  manager=$!
  pids="$pids $manager"
  # The game starts once the window manager manages the screen (its sign on
  # the root window), so that its window is given the focus that Orca follows.
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    if ! kill -0 $manager 2>/dev/null || [ $SECONDS -gt 60 ]; then
      echo "FAILED: openbox did not manage the screen: $(cat "$work/openbox.out")"
      kill $pids 2>/dev/null
      exit 1
    fi
    sleep 0.05
  done
  speech-dispatcher --run-single --timeout 0 -C "$HOME/.config/speech-dispatcher" >"$work/speechd.out" 2>&1 &
  pids="$pids $!"
  # Orca writes its log line by line only to a terminal: script(1) gives it
  # one, and copies what it writes into the log at once.
  script --quiet --flush --command "orca --debug-file=/dev/tty" "$work/orca.log" \
    </dev/null >/dev/null 2>&1 &
  pids="$pids $!"
  /usr/bin/python3 "$dialogue" "$work/orca.log" "$work/program.err" "$@"
  status=$?
  kill $pids 2>/dev/null
  exit $status
' "$dialogue" "$work" "$@" 2>"$work/session.err"
status=$?
if [ $status -ne 0 ]; then
  cat "$work/session.err"
  echo "what Orca said:"
  grep -a "SPEECH OUTPUT" "$work/orca.log" 2>/dev/null | tail -40
  echo "the end of Orca's own log, where it was when the test gave up:"
  tail -n 60 "$work/orca.log" 2>/dev/null | cut -c1-300
fi
if [ -s "$work/program.err" ]; then
  echo "what the dialogue started wrote on stderr:"
  tail -n 40 "$work/program.err"
fi
[ $status -eq 0 ] && echo "screen reader ($(basename "$dialogue" .py) $*): all checks passed"
exit $status
