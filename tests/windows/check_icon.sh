#!/usr/bin/env bash
# The program's icon, as Explorer and the taskbar read it from the .exe: one
# image at each of the desktop's sizes from 16 to 256, each pixel for pixel
# the desktop's own PNG icon, the two largest stored PNG-compressed.
#
#   tests/windows/check_icon.sh PROGRAM ICONS_DIR
set -euo pipefail
program=$1
icons=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

wrestool --extract --type=14 --output="$work/program.ico" "$program"
icotool --extract --output="$work" "$work/program.ico"
sizes=$(cd "$work" && ls -- *.png | sed 's/^program_[0-9]*_\([0-9]*\)x.*/\1/' | sort -n | tr '\n' ' ')
[ "$sizes" = "16 24 32 48 64 128 256 " ] || fail "the icon's sizes are $sizes"
for image in "$work"/program_*.png; do
  size=$(basename "$image" | sed 's/^program_[0-9]*_\([0-9]*\)x.*/\1/')
  differing=$(compare -metric AE "$image" "$icons/$size.png" null: 2>&1 || true)
  [ "$differing" = 0 ] || fail "$size x $size: $differing pixels differ from $size.png"
done
# Stored as bitmaps, the two largest images alone would be 320 KiB.
size=$(stat -c %s "$work/program.ico")
[ "$size" -lt 65536 ] || fail "the icon is $size bytes: its large images are not PNG-compressed"
[ "$failed" -eq 0 ] && echo "ok: the program's icon, seven sizes, $size bytes"
exit "$failed"
