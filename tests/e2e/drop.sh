#!/usr/bin/env bash
# End to end, as a user drags files from a Linux file manager onto the
# window: the X drag-and-drop protocol (XDND), which Wine hands to the
# program as WM_DROPFILES. Two files dropped at once: the window shows the
# first one's picture trimmed; a file that is no bitmap brings the error
# display and the picture stays.
# Arguments: orvane.exe, a folder for the files made.
set -euo pipefail
program=$1 work=$2
rm -rf "$work"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# Wine turns the dropped paths into Windows ones in the locale's character set.
export LANG=ja_JP.UTF-8

folder="$work/図と 余白 ✓"
make_user_files "$folder"
convert -size 30x20 xc:'#00aa00' second.png
convert -size 60x60 xc:white second.png -geometry +5+5 -composite BMP3:"$folder/second.bmp"

# Drops the files on the window's client area.
drop() {
  timeout 30 /usr/bin/python3 "$here/tests/e2e/xdnd-drop.py" "$window" 100 80 "$@" ||
    fail "the window did not take the drop of $*"
  sleep 1
}

start_program "$program"

drop "$folder/原稿 1.bmp" "$folder/second.bmp"
import -window "$window" dropped.png
shows_picture dropped.png block.png >/dev/null ||
  fail "the window does not show the first file's picture (see $work/dropped.png)"
! shows_picture dropped.png second.png >/dev/null || fail "the second file was opened too"
echo "two files dropped: the window shows the first one's picture"

drop "$folder/写真.png"
[ "$(error_displays)" -gt 0 ] || fail "no error display for a file that is no bitmap"
import -window root error.png
keys Return
import -window "$window" kept.png
shows_picture kept.png block.png >/dev/null || fail "the picture did not stay after the error"
echo "a file that is no bitmap: the error display, and the picture stays"
echo "2 passed, 0 failed"
