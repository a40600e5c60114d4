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

convert "$suite/g/rgb24.bmp" expected.png
convert -size 260x170 xc:white "$suite/g/rgb24.bmp" -geometry +29+53 -composite BMP3:margins.bmp
xclip -quiet -selection clipboard -t image/bmp -i margins.bmp >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

wait_earlier_program_gone
"$here/scripts/wine-exec" "$program" 2>/dev/null &
pids+=($!)
window=$(timeout 60 xdotool search --sync --name '^Orvane$' | head -n 1)
[ -n "$window" ] || fail "no Orvane window"

width=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
[ "$width" -ge $((255 * 3 / 2)) ] || fail "the window is $width wide: not laid out at 150 %"

# The picture must be in the window 1:1 (stretched by 1.5 it would match
# nowhere). A Wine server started just now may not have seen the X clipboard
# yet when the program looks at it: V takes it again.
matched=""
for _ in 1 2 3 4 5; do
  sleep 1
  matched=$(window_shows expected.png || true)
  [ -n "$matched" ] && break
  timeout 10 xdotool mousemove --window "$window" 200 120 click 1 || true
  sleep 0.5
  timeout 10 xdotool key v || true
done
[ -n "$matched" ] || fail "the window at 150 % does not show the picture 1:1 (see $work/window.png)"
echo "the window is $width wide; the trimmed picture is in it 1:1 at $matched"
echo "1 passed, 0 failed"
