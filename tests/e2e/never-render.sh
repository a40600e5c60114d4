#!/usr/bin/env bash
# End to end, another program that owns the clipboard, announces a picture
# to be rendered when asked and, asked, never answers (clipboard_holder
# never-render). At start-up the window still comes: after the error of a
# clipboard that hands out nothing, within the program's bound of 10 s.
# With V the same error within the bound, the window answering all the
# while as another program watches it (answer_probe), the picture shown
# kept; and the program ends at once when closed while its read still waits.
# Arguments: orvane.exe, clipboard_holder.exe, answer_probe.exe, a folder
# for the files made.
set -euo pipefail
program=$1 holder=$2 probe=$3 work=$4
rm -rf "$work"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
wine=$here/scripts/wine-exec

# An owner that stays silent for the seconds given once asked, then ends;
# owner is its process.
never_render() { # dib|png, seconds
  "$wine" "$holder" never-render "$1" "$2" >owner.txt 2>/dev/null &
  owner=$!
  pids+=($owner)
  for _ in $(seq 300); do
    grep -q announced owner.txt 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the owner did not announce its picture"
}
error_shown() { [ "$(xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | grep -vx "${window:-none}" | wc -l)" -gt 0 ]; }

never_render dib 60
started=$(date +%s)
(cd "$work" && exec "$wine" "$program" 2>/dev/null) &
running=$!
pids+=($running)
[ -n "$(wait_window '^Orvane$' 40)" ] || fail "nothing came up at start-up"
took=$(($(date +%s) - started))
sleep 1
[ "$(xdotool search --onlyvisible --name '^Orvane$' | wc -l)" = 1 ] || fail "not the error display alone"
[ "$took" -ge 8 ] && [ "$took" -le 25 ] || fail "the error display came after $took s, not the bound's 10"
timeout 10 xdotool key Return || true
window=$(wait_window '^Orvane$' 10)
[ -n "$window" ] || fail "no window after the error display"
echo "start-up with an owner that never renders: the error display after $took s, then the window"

# The first owner ends (and with it the read that still waited on it).
kill -KILL "$owner" 2>/dev/null || true
sleep 2
convert -size 30x20 xc:white -fill '#3366cc' -draw 'rectangle 5,5 24,14' -fill red -draw 'point 5,5' \
  BMP3:picture.bmp
convert -size 20x10 xc:'#3366cc' -fill red -draw 'point 0,0' expected.png
convert picture.bmp PNG24:picture.png
offer image/png picture.png
at=$(press_v_until window_shows expected.png) || fail "V took no picture after the owner ended"
echo "a picture taken with V at $at"

never_render png 40
"$wine" "$probe" 14 >probe.txt 2>/dev/null &
probing=$!
pids+=($probing)
click_window
started=$(date +%s)
timeout 10 xdotool key v
for _ in $(seq 250); do
  error_shown && break
  sleep 0.1
done
took=$(($(date +%s) - started))
error_shown || fail "V with an owner that never renders brought no error display"
[ "$took" -ge 8 ] && [ "$took" -le 25 ] || fail "V's error display came after $took s, not the bound's 10"
wait "$probing" || fail "the probe found no window"
read -r longest hung < <(tr -d '\r' <probe.txt)
[ "$longest" -lt 5000 ] || fail "the window went $longest ms without answering while V waited"
timeout 10 xdotool key Return || true
sleep 0.5
window_shows expected.png >/dev/null || fail "V with an owner that never renders changed the picture"
echo "V with an owner that never renders: the error display after $took s; the window answered within $longest ms; the picture stays"

# Closed while its read still waits on the owner: the program ends.
click_window
timeout 10 xdotool key alt+F4 || true
window_gone 10 || fail "the window did not close"
for _ in $(seq 100); do
  kill -0 "$running" 2>/dev/null || break
  sleep 0.1
done
! kill -0 "$running" 2>/dev/null || fail "the program did not end while its read waited"
echo "closed while its read waited: the program ended"
echo "1 passed, 0 failed"
