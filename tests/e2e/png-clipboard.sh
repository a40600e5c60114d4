#!/usr/bin/env bash
# End to end, an X clipboard that holds only image/png, as a screenshot tool
# on a Linux desktop leaves it (Wine offers it as "PNG", with no bitmap):
# opaque, transparent and broken, each at start-up and with V. The picture
# must appear trimmed and 1:1, transparent pixels over white; a broken one
# is silent at start-up and brings up the error display on V.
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

offer() { # png file: the X clipboard holds it alone
  [ -n "${clipboard:-}" ] && kill "$clipboard" 2>/dev/null || true
  xclip -quiet -selection clipboard -t image/png -i "$1" >/dev/null 2>&1 &
  clipboard=$!
  pids+=($!)
  sleep 0.5
}
start() { # the program with the clipboard as it is; sets window
  "$here/scripts/wine-exec" "$program" 2>/dev/null &
  pids+=($!)
  window=$(wait_window '^Orvane$' 60)
  [ -n "$window" ] || fail "no Orvane window"
  sleep 1
}
stop() {
  kill -KILL "$(program_pid)" 2>/dev/null || true
  for _ in $(seq 50); do xdotool search --name '^Orvane$' >/dev/null 2>&1 || break; sleep 0.1; done
}
error_displays() { xdotool search --onlyvisible --name '^(Orvane|エラー)$' | grep -vx "$window" | wc -l; }
# Wine may take a moment to see the clipboard change hands: V until the
# window shows the picture (an error display meanwhile is closed).
v_until_shown() { # expected picture, fuzz
  for _ in 1 2 3 4 5; do
    timeout 10 xdotool mousemove --window "$window" 200 120 click 1 || true
    sleep 0.3
    timeout 10 xdotool key v || true
    sleep 1
    [ "$(error_displays)" -gt 0 ] && { timeout 10 xdotool key Return || true; sleep 0.5; continue; }
    window_shows "$@" && return 0
  done
  return 1
}

offer opaque.png
# Another Windows program finds no bitmap: the PNG alone is offered.
if "$here/scripts/wine-exec" "$peek" >/dev/null 2>&1; then fail "Wine offers a bitmap for image/png"; fi
start
at=$(window_shows opaque-expected.png) || fail "start-up: the opaque PNG is not shown 1:1 (see $work/window.png)"
echo "start-up, opaque: the trimmed picture is at $at"
offer transparent.png
at=$(v_until_shown transparent-expected.png 1%) ||
  fail "V: the transparent PNG is not shown over white (see $work/window.png)"
echo "V, transparent: the trimmed picture over white is at $at"
offer opaque.png
at=$(v_until_shown opaque-expected.png) || fail "V: the opaque PNG is not shown (see $work/window.png)"
echo "V, opaque: at $at"

# V with a broken PNG: the error display, closed with Enter; the picture stays.
offer broken.png
box=""
for _ in 1 2 3 4 5; do
  timeout 10 xdotool mousemove --window "$window" 200 120 click 1 || true
  sleep 0.3
  timeout 10 xdotool key v || true
  sleep 1
  [ "$(error_displays)" -gt 0 ] && { box=yes; break; }
done
[ -n "$box" ] || fail "V with a broken PNG brought no error display"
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

offer transparent.png
start
at=$(window_shows transparent-expected.png 1%) ||
  fail "start-up: the transparent PNG is not shown over white (see $work/window.png)"
echo "start-up, transparent: at $at"
stop

offer broken.png
start
sleep 1
[ "$(error_displays)" = 0 ] || fail "start-up with a broken PNG was not silent"
echo "start-up, broken: silent"
stop
echo "1 passed, 0 failed"
