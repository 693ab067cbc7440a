# Sourced by the tests that run the game on an X server of their own: makes
# the folder $work, starts Xvfb, and exports DISPLAY and XDG_RUNTIME_DIR. On
# exit the server ends and the folder goes; KEEP_WORK=DIR keeps a copy of it,
# logs and all, for a look after a failure.
work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] && cp -r "$work" "$KEEP_WORK"
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
# -noreset: as on a desktop, the server never starts over between clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAILED: Xvfb reported no display"; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
