#!/usr/bin/env bash
# A page scanned at 1200 dpi (9,921 x 14,031 pixels, 418 MB of 24-bit file,
# content box 8,400 x 12,300) through every command of the real program, one
# after another: open, save, copy read back from the X clipboard, each preset
# (refused: the page is larger), the longer side's canvas, copy and save of
# that canvas. Measures from outside the time from the open dialog's OK to
# the readouts, and the program's peak working set over the whole road,
# which must stay within the budget (ORVANE_PEAK_BUDGET_MB, default 2.5 x the
# largest picture of the road); then copies the canvas and pastes it while it
# is shown. The peak comes as the canvas is made: the page (418 MB), the
# device bitmap of the copy made at C (413 MB), which Wine's clipboard keeps
# in the program until someone else empties it, and the canvas (605 MB).
# Arguments: orvane.exe, clipboard_peek.exe (another program that pastes), a
# folder for the files made.
set -euo pipefail
program=$1 peek=$2 work=$3
rm -rf "$work"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -f "$work"/*.bmp' EXIT

width=9921 height=14031 box_left=700 box_top=900 box_width=8400 box_height=12300
canvas_bytes=$((12300 * 12300 * 4))
budget_mb=${ORVANE_PEAK_BUDGET_MB:-$((canvas_bytes * 5 / 2 / 1048576))}
bmp() { python3 "$here/tests/e2e/bmp.py" "$@"; }
bmp page $width $height $box_left $box_top $box_width $box_height page.bmp
bmp page 8000 6000 100 80 7800 5840 photo.bmp

# A pixel of a bitmap file as "b g r".
pixel() { bmp pixel "$@"; } # file, x, y from the top
expect_pixels() { # file, then x:y:"b g r" triples
  local file=$1 point
  shift
  for point in "$@"; do
    IFS=: read -r x y want <<<"$point"
    [ "$(pixel "$file" "$x" "$y")" = "$want" ] || fail "$file at $x,$y is $(pixel "$file" "$x" "$y"), not $want"
  done
}

start_program "$program"
orvane=$(program_pid)
[ -n "$orvane" ] || fail "no orvane.exe process to measure"

# The program paints nothing while it works: its window stays what it was
# when the command began until the result and the readouts are in (the
# status bar itself lies below a large picture, out of view).
window_picture() { import -window "$window" rgb:- 2>/dev/null | md5sum; }
wait_readouts() { # prints the seconds from now until the window settles anew
  local start=$EPOCHREALTIME stale now previous=""
  sleep 0.1
  stale=$(window_picture)
  for _ in $(seq 1200); do
    now=$(window_picture)
    [ "$now" != "$stale" ] && [ "$now" = "$previous" ] && break
    previous=$now
    sleep 0.05
  done
  awk -v now="$EPOCHREALTIME" -v start="$start" 'BEGIN { printf "%.2f\n", now - start }'
}
wait_file() { # path, bytes
  for _ in $(seq 600); do [ "$(stat -c %s "$1" 2>/dev/null)" = "$2" ] && return; sleep 0.1; done
  fail "$1 did not reach $2 bytes"
}
# Pastes in another Windows program: the size, then the pixels at x:y.
expect_pasted() { # width, height, then x:y:"b g r" triples
  local want=("$1 $2") args=() point
  shift 2
  for point in "$@"; do
    IFS=: read -r x y colour <<<"$point"
    args+=("$x" "$y")
    want+=("$colour")
  done
  # The copy is made at C, which takes a while for a page: until then the
  # program holds the clipboard open and the paste finds nothing.
  local got="" _
  for _ in $(seq 120); do
    got=$("$here/scripts/wine-exec" "$peek" "${args[@]}" 2>/dev/null | tr -d '\r') && break
    got=""
    sleep 0.5
  done
  [ -n "$got" ] || fail "no bitmap to paste"
  [ "$got" = "$(printf '%s\n' "${want[@]}")" ] || fail "pasted: $got; wanted: ${want[*]}"
}

type_into_dialog o '^(開く|Open)$' "$work/photo.bmp"
timeout 10 xdotool key Return
echo "open 8000 x 6000: $(wait_readouts) s from the dialog's OK to the readouts"
type_into_dialog o '^(開く|Open)$' "$work/page.bmp"
timeout 10 xdotool key Return
echo "open the page: $(wait_readouts) s from the dialog's OK to the readouts"

type_into_dialog s '^(名前を付けて保存|Save As)$' "$work/trimmed.bmp"
confirm_dialog '^(名前を付けて保存|Save As)$'
wait_file trimmed.bmp $((54 + box_width * 3 * box_height))
expect_pixels trimmed.bmp "0:0:0 0 255" "1:0:0 0 0" "1:1:255 255 255" "8399:12299:0 0 0"

keys c
expect_pasted $box_width $box_height "0:0:0 0 255" "1:1:255 255 255" "8399:12299:0 0 0"

for preset in 1 3 4 6 8; do # the access keys of 16, 32, 48, 64 and 128
  keys alt+e m $preset
  [ -n "$(wait_window '^エラー$' 10)" ] || fail "preset $preset did not refuse the page"
  keys Return
done

keys alt+e m
timeout 10 xdotool key r
echo "canvas: $(wait_readouts) s to the readouts"
type_into_dialog s '^(名前を付けて保存|Save As)$' "$work/canvas.bmp"
confirm_dialog '^(名前を付けて保存|Save As)$'
wait_file canvas.bmp $((54 + canvas_bytes))
expect_pixels canvas.bmp "1950:0:0 0 255" "10350:100:255 255 255"
peak() { echo $(($(awk '/^VmHWM/ { print $2 }' "/proc/$orvane/status") / 1024)); }
peak_mb=$(peak)
echo "peak working set over the road: $peak_mb MiB (budget $budget_mb MiB)"
[ "$peak_mb" -le "$budget_mb" ] || fail "the peak working set $peak_mb MiB is over the budget"

# A picture no 32-bit process can hold (40,000 x 30,000 at 24 bits): the
# error display, and the canvas stays.
bmp header 40000 30000 huge.bmp
type_into_dialog o '^(開く|Open)$' "$work/huge.bmp"
confirm_dialog '^(開く|Open)$'
sleep 1
[ "$(error_displays)" -gt 0 ] || fail "no error display for a picture that cannot be held"
keys Return

# The canvas copied and pasted while it is shown. Wine turns every CF_BITMAP
# it is given into a device-independent copy of its own, in the giver's
# process: shown picture, device bitmap and that copy are three canvases.
keys c
# The box centred: 1950 columns of white on each side.
expect_pasted 12300 12300 "0:0:255 255 255" "1949:0:255 255 255" "1950:0:0 0 255" \
  "10349:12299:0 0 0"
echo "peak working set with the canvas pasted: $(peak) MiB"
ls "$work" | grep -v '\.\(bmp\|png\|py\)$' | grep . && fail "files left beside the pictures"
keys alt+F4
echo "1 passed, 0 failed"
