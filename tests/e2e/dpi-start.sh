#!/usr/bin/env bash
# End to end on a screen of 150 % (run through tests/win/at-dpi.sh 144): a
# picture with white margins on the clipboard, the program started; its
# window is laid out at 150 % (its client area alone wider than the whole
# window at 100 %), and shows the trimmed picture pixel for pixel, not
# stretched. Arguments: orvane.exe, the BMP suite folder, a folder for the
# files made.
set -euo pipefail
program=$1 suite=$2 work=$3
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

offer_picture_in_margins "$suite" 29 53
launch "$work" "$program"

width=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
[ "$width" -ge $((255 * 3 / 2)) ] || fail "the window is $width wide: not laid out at 150 %"

# The picture must be in the window 1:1 (stretched by 1.5 it would match
# nowhere). A Wine server started just now may not have seen the X clipboard
# yet when the program looks at it: V takes it again.
sleep 1
matched=$(window_shows expected.png || press_v_until window_shows expected.png) ||
  fail "the window at 150 % does not show the picture 1:1 (see $work/window.png)"
echo "the window is $width wide; the trimmed picture is in it 1:1 at $matched"
echo "1 passed, 0 failed"
