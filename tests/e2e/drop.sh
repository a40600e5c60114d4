#!/usr/bin/env bash
# End to end, as a user drags files from a Linux file manager onto the
# window: the X drag-and-drop protocol (XDND), which Wine hands to the
# program as WM_DROPFILES. Two files dropped at once: the window shows the
# first one's picture trimmed; a file whose name Win32's path rules take
# for a device (CON.bmp) opens its own picture; a file that is no bitmap
# brings the error display and the picture stays. (A name ending in a dot
# or a space cannot be tried here: Wine's XDND bridge drops them from the
# path before the program gets the drop, so that "x.bmp." reaches it as
# "x.bmp"; the window tests drop such names as Explorer does.)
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
cp "$folder/second.bmp" "$folder/CON.bmp"
cp "$folder/second.bmp" "$folder/nul.bmp"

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

for name in CON.bmp nul.bmp; do
  drop "$folder/原稿 1.bmp"
  drop "$folder/$name"
  import -window "$window" device-name.png
  shows_picture device-name.png second.png >/dev/null ||
    fail "$name did not open its own picture (see $work/device-name.png)"
  echo "$name dropped: its own picture"
done
drop "$folder/原稿 1.bmp"

drop "$folder/写真.png"
[ "$(error_displays)" -gt 0 ] || fail "no error display for a file that is no bitmap"
import -window root error.png
keys Return
import -window "$window" kept.png
shows_picture kept.png block.png >/dev/null || fail "the picture did not stay after the error"
echo "a file that is no bitmap: the error display, and the picture stays"
echo "3 passed, 0 failed"
