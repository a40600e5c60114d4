#!/usr/bin/env bash
# End to end, an X clipboard that holds only image/png, as a screenshot tool
# on a Linux desktop leaves it (Wine offers it as "PNG", with no bitmap):
# opaque, transparent and broken, each at start-up and with V. The picture
# must appear trimmed and 1:1, transparent pixels over white; a broken one
# is silent at start-up and brings up the alert of a clipboard without a
# bitmap on V.
# Arguments: orvane.exe, clipboard_peek.exe (another program that pastes a
# bitmap), the BMP suite folder, a folder for the files made.
set -euo pipefail
program=$1 peek=$2 suite=$3 work=$4
rm -rf "$work"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The suite's picture (its top-left pixel red) inside 41 and 37 pixels of
# margin: white, or transparent with the picture's right half half-covered.
convert "$suite/g/rgb24.bmp" PNG24:opaque-expected.png
convert -size 260x170 xc:white opaque-expected.png -geometry +41+37 -composite PNG24:opaque.png
convert opaque-expected.png -alpha set -channel A -fx 'i < w / 2 ? 1 : 0.5' +channel \
  PNG32:picture.png
convert -size 260x170 xc:none picture.png -geometry +41+37 -composite PNG32:transparent.png
convert picture.png -background white -flatten PNG24:transparent-expected.png
head -c 300 opaque.png >broken.png

# The error display, and the alert of a clipboard that hands out nothing.
error_names='^(Orvane|エラー)$'
start() { # the program with the clipboard as it is; sets window
  launch "$work" "$program"
  sleep 1
}
stop() {
  kill -KILL "$(program_pid)" 2>/dev/null || true
  window_gone 5 || true
}
error_display_shown() { [ "$(error_displays)" -gt 0 ]; }

offer image/png opaque.png
# Another Windows program finds no bitmap: the PNG alone is offered.
if "$here/scripts/wine-exec" "$peek" >/dev/null 2>&1; then fail "Wine offers a bitmap for image/png"; fi
start
at=$(window_shows opaque-expected.png) || fail "start-up: the opaque PNG is not shown 1:1 (see $work/window.png)"
echo "start-up, opaque: the trimmed picture is at $at"
offer image/png transparent.png
at=$(press_v_until window_shows transparent-expected.png 1%) ||
  fail "V: the transparent PNG is not shown over white (see $work/window.png)"
echo "V, transparent: the trimmed picture over white is at $at"
offer image/png opaque.png
at=$(press_v_until window_shows opaque-expected.png) || fail "V: the opaque PNG is not shown (see $work/window.png)"
echo "V, opaque: at $at"

# V with a broken PNG: the alert, closed with Enter; the picture stays.
offer image/png broken.png
press_v_until error_display_shown || fail "V with a broken PNG brought no error display"
import -window root broken-v.png
for _ in $(seq 10); do
  timeout 10 xdotool key Return || true
  sleep 0.5
  [ "$(error_displays)" = 0 ] && break
done
[ "$(error_displays)" = 0 ] || fail "Enter did not close the error display"
window_shows opaque-expected.png >/dev/null || fail "the picture went with the broken PNG"
echo "V, broken: the error display, and the picture stays"
stop

offer image/png transparent.png
start
at=$(window_shows transparent-expected.png 1%) ||
  fail "start-up: the transparent PNG is not shown over white (see $work/window.png)"
echo "start-up, transparent: at $at"
stop

offer image/png broken.png
start
sleep 1
[ "$(error_displays)" = 0 ] || fail "start-up with a broken PNG was not silent"
echo "start-up, broken: silent"
stop
echo "1 passed, 0 failed"
