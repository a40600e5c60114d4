#!/usr/bin/env bash
# End to end, as a user would: a picture with white margins on the clipboard,
# the program started, its window must show exactly the picture without the
# margins; then V with text on the clipboard brings up the "エラー" box, which
# Enter closes.
# Arguments: orvane.exe, the BMP suite folder, a folder for the files made.
set -euo pipefail
program=$1 suite=$2 work=$3
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The suite's picture, whose top-left pixel is red, inside white margins.
convert "$suite/g/rgb24.bmp" expected.png
convert -size 260x170 xc:white "$suite/g/rgb24.bmp" -geometry +41+37 -composite BMP3:margins.bmp
xclip -quiet -selection clipboard -t image/bmp -i margins.bmp >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

"$here/scripts/wine-exec" "$program" 2>/dev/null &
pids+=($!)
window=$(timeout 60 xdotool search --sync --name '^Orvane$' | head -n 1)
[ -n "$window" ] || fail "no Orvane window"
sleep 1
matched=$(window_shows expected.png) ||
  fail "the window does not show the trimmed picture 1:1 (see $work/window.png)"
echo "the trimmed picture is in the window at $matched"

# V with text on the clipboard: the error box, closed with Enter.
kill "${pids[0]}" 2>/dev/null || true
printf 'ただの文字' | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
# A click in the window makes it the one that gets the keys. Wine may take a
# moment to see the clipboard change hands: until then the clipboard still
# announces the old bitmap but hands out none, which the program reports in
# its error display (a second window named Orvane); close that and try again.
box=""
for _ in 1 2 3 4 5; do
  sleep 1
  timeout 10 xdotool mousemove --window "$window" 200 120 click 1 || true
  sleep 0.5
  timeout 10 xdotool key v || true
  box=$(timeout 5 xdotool search --sync --name '^エラー$' | head -n 1 || true)
  [ -n "$box" ] && break
  if [ "$(xdotool search --name '^Orvane$' | wc -l)" -gt 1 ]; then timeout 10 xdotool key Return || true; fi
done
[ -n "$box" ] || fail "V with text on the clipboard brought no error box"
import -window "$box" alert.png
timeout 10 xdotool key Return
for _ in $(seq 50); do
  xdotool search --name '^エラー$' >/dev/null 2>&1 || break
  sleep 0.1
done
if xdotool search --name '^エラー$' >/dev/null 2>&1; then fail "Enter did not close the error box"; fi
xdotool search --name '^Orvane$' >/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
