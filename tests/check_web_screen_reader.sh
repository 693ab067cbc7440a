#!/usr/bin/env bash
# The page by ear: Orca beside each browser engine in turn, each in a
# session of its own (check_screen_reader.sh), playing the page as
# web_screen_reader_dialogue.py does.
# Arguments: the page's folder, then the engines (all three if none).
set -u
here=$(dirname "$0")
page=$1
shift
engines=("$@")
[ ${#engines[@]} -gt 0 ] || engines=(Chromium Firefox WebKit)
failed=()
for engine in "${engines[@]}"; do
  echo "--- $engine"
  "$here/check_screen_reader.sh" "$here/web_screen_reader_dialogue.py" "$page" "$engine" || failed+=("$engine")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "web screen reader: FAILED in ${failed[*]}"
  exit 1
fi
echo "web screen reader: all checks passed in ${engines[*]}"
