#!/usr/bin/env bash
# The Windows installer under Wine, silently: it puts the program, its
# licence and readme in Program Files, a Start-menu entry and an entry in the
# list of installed programs; the uninstaller, silently too, takes all of it
# away again and leaves nothing of the game behind.
#
#   tests/windows/check_installer.sh BUILD_DIR
set -euo pipefail
build=$1
installer=$(ls "$build"/paddleball-*-setup.exe)
. "$(dirname "$0")/../../scripts/wine-session.sh"

drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/Paddleball"
link="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Paddleball.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Paddleball'
failed=0
check() { # what, then the command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}
registered() { # the value's name, then a pattern its line must match; what Wine said is shown when it does not
  local said
  said=$(wine reg query "$key" /v "$1" /reg:64 2>&1 | tr -d '\r') && grep -q "$2" <<<"$said" && return
  echo "wine reg query $1 said: $said" >&2
  return 1
}
# Everything of the game's: files named after it, anywhere on the drive.
traces() { find "$drive" -iname '*paddleball*' -not -path '*/temp/*' 2>/dev/null | sort; }

before=$(traces)
wine "$installer" /S
wineserver -w
check "the program is installed" test -f "$folder/paddleball.exe"
check "its licence and readme are installed" test -f "$folder/LICENSE.txt" -a -f "$folder/README.txt"
check "the uninstaller is installed" test -f "$folder/Uninstall.exe"
check "a Start-menu entry" test -f "$link"
check "listed among the installed programs" registered DisplayName Paddleball
check "with its version" registered DisplayVersion '1\.'
check "and how to remove it silently" registered QuietUninstallString 'Uninstall.exe" /S'

wine "C:\\Program Files\\Paddleball\\Uninstall.exe" /S
wineserver -w # the uninstaller runs from a copy of itself and returns at once
check "the program's folder is gone" test ! -e "$folder"
check "the Start-menu entry is gone" test ! -e "$link"
check "the list of installed programs no longer names it" bash -c "! wine reg query '$key' /reg:64 >/dev/null 2>&1"
check "nothing of the game is left on the drive" test "$(traces)" = "$before"
[ "$failed" -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit "$failed"
