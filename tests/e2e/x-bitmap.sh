#!/usr/bin/env bash
# End to end, bitmaps that Linux programs place on the X clipboard. Wine's
# bridge turns an X program's image/bmp into a Windows bitmap by reading as
# far as the file's header claims, past the file's end when it lies, so a
# liar reaches every Windows program as a picture of whatever lay after it
# in Wine's memory (another program, clipboard_peek, is handed one here),
# and nothing on the Windows side can tell it from an honest file. The
# program takes no such bitmap: a liar alone is the error display at
# start-up and with V, and so is an honest BMP alone; the picture shown
# stays. The same picture as an image editor offers it, image/png beside
# image/bmp, is taken through its PNG, at start-up and with V.
# Arguments: orvane.exe, clipboard_peek.exe, the BMP suite folder, a folder
# for the files made.
set -euo pipefail
program=$1 peek=$2 suite=$3 work=$4
rm -rf "$work"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Headers of 60 x 40 and 60 x 400 pixels of 24 bits: the first with no
# pixels at all, the second with 40 of its rows.
/usr/bin/python3 - <<'PY'
import struct
def bmp(width, height, rows):
    row = (width * 3 + 3) & ~3
    header = struct.pack("<2sIHHI", b"BM", 54 + row * height, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 0, 0, 0, 0)
    return header + info + bytes([0x80]) * (row * rows)
open("liar-empty.bmp", "wb").write(bmp(60, 40, 0))
open("liar-short.bmp", "wb").write(bmp(60, 400, 40))
PY
convert "$suite/g/rgb24.bmp" expected.png
convert -size 260x170 xc:white "$suite/g/rgb24.bmp" -geometry +41+37 -composite BMP3:honest.bmp
convert honest.bmp PNG24:honest.png

error_names='^(Orvane|エラー)$'
error_display_shown() { [ "$(error_displays)" -gt 0 ]; }
close_error_displays() {
  for _ in $(seq 10); do
    [ "$(error_displays)" = 0 ] && return 0
    timeout 10 xdotool key Return || true
    sleep 0.5
  done
  fail "Enter did not close the error display"
}

offer image/bmp liar-empty.bmp
pasted=$("$here/scripts/wine-exec" "$peek" 2>/dev/null | head -n 1 || true)
echo "another Windows program pasting the 54-byte liar gets: ${pasted:-no bitmap}"

# Start-up with the liar: the error display comes before the window, which
# then opens with no picture: C says there is none to copy.
window=none
(cd "$work" && exec "$here/scripts/wine-exec" "$program" 2>/dev/null) &
pids+=($!)
[ -n "$(wait_window '^Orvane$' 60)" ] || fail "nothing came up at start-up"
sleep 1
[ "$(xdotool search --onlyvisible --name '^Orvane$' | wc -l)" = 1 ] || fail "not the error display alone"
timeout 10 xdotool key Return || true
sleep 1
window=$(wait_window '^Orvane$' 10)
[ -n "$window" ] || fail "no window after the error display"
click_window
keys c
box=$(wait_window '^エラー$' 5)
[ -n "$box" ] || fail "start-up took the liar: C found a picture to copy"
timeout 10 xdotool key Return
window_gone 5 '^エラー$' || fail "Enter did not close the alert"
echo "start-up, a liar alone: the error display, and no picture taken"

# The picture as an image editor offers it: taken through its PNG.
offer_types image/png=honest.png image/bmp=honest.bmp
at=$(press_v_until window_shows expected.png) || fail "V: the editor's picture is not shown (see $work/window.png)"
echo "V, image/png beside image/bmp: the trimmed picture is at $at"

for liar in liar-short.bmp honest.bmp; do
  offer image/bmp "$liar"
  press_v_until error_display_shown || fail "V with $liar alone brought no error display"
  close_error_displays
  window_shows expected.png >/dev/null || fail "V with $liar alone changed the picture (see $work/window.png)"
  echo "V, $liar alone as image/bmp: the error display, and the picture stays"
done
kill -KILL "$(program_pid)" 2>/dev/null || true
window_gone 5 || true

# Start-up with the editor's picture.
offer_picture_in_margins "$suite" 41 37
launch "$work" "$program"
sleep 1
at=$(window_shows expected.png || press_v_until window_shows expected.png) ||
  fail "start-up: the editor's picture is not shown (see $work/window.png)"
echo "start-up, image/png beside image/bmp: at $at"
echo "1 passed, 0 failed"
