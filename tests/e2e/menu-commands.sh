#!/usr/bin/env bash
# End to end through the menu, with keys as a user presses them: O and the
# real open dialog, Alt+E M 3 for the 32 x 32 canvas, C and the X clipboard's
# image/bmp read back, S and the real save dialog; then a name that does not
# exist in the open dialog brings up the error display. Last, the block is
# opened again and copied, the program is killed, and another Windows
# program still pastes that copy.
# Arguments: orvane.exe, clipboard_peek.exe (another program that pastes), a
# folder for the files made.
set -euo pipefail
program=$1 peek=$2 work=$3
rm -rf "$work"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Presses key, waits for the file dialog named title, types path, Enter.
through_dialog() { # key, title, path, what the key is
  type_into_dialog "$@"
  confirm_dialog "$2"
}

# A 20 x 10 block (its top-left pixel red) inside white margins, and what
# it must become on the 32 x 32 canvas: the block at (6, 11).
block=(-size 20x10 xc:'#3366cc' -fill red -draw 'point 0,0')
convert -size 60x40 xc:white \( "${block[@]}" \) -geometry +17+9 -composite BMP3:source.bmp
convert -size 32x32 xc:white \( "${block[@]}" \) -geometry +6+11 -composite expected.png

start_program "$program"

through_dialog o '^(開く|Open)$' "$work/source.bmp" O
sleep 1
keys alt+e m 3 c
sleep 1
timeout 10 xclip -o -selection clipboard -t image/bmp >copied.bmp || fail "no image/bmp on the clipboard after C"
differing=$(compare -metric AE copied.bmp expected.png null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the copied picture differs from the 32 x 32 canvas in $differing pixels"

through_dialog s '^(名前を付けて保存|Save As)$' "$work/saved" S
for _ in $(seq 50); do [ -s saved.bmp ] && break; sleep 0.1; done
[ -s saved.bmp ] || fail "no saved.bmp (the default extension) after saving"
differing=$(compare -metric AE saved.bmp expected.png null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the saved picture differs from the canvas in $differing pixels"
# The display format: 54 bytes of headers, then 32 x 32 pixels of 4 bytes.
[ "$(stat -c %s saved.bmp)" = $((54 + 32 * 32 * 4)) ] || fail "saved.bmp is not a 32-bit file with a 54-byte header"

through_dialog o '^(開く|Open)$' "$work/missing.bmp" "O the second time"
sleep 1
# The error display is a second window named Orvane.
[ "$(error_displays)" -gt 0 ] || fail "no error display for a missing file"
import -window root error.png
keys Return

# A copy that nobody has pasted yet (the block opened anew, then C) was
# placed at C, so it outlives the program. Wine clears its clipboard when
# its last process ends: another program keeps it alive.
through_dialog o '^(開く|Open)$' "$work/source.bmp" "O the third time"
sleep 1
keys c
sleep 1
"$here/scripts/wine-exec" notepad >/dev/null 2>&1 &
pids+=($!)
[ -n "$(wait_window 'メモ帳|Notepad' 60)" ] || fail "notepad did not start"
kill -KILL "$(program_pid)"
window_gone 5 || fail "the program was not killed"
pasted=$("$here/scripts/wine-exec" "$peek" 0 0 19 9 2>/dev/null | tr -d '\r') ||
  fail "nothing to paste once the program was killed"
# The 20 x 10 block: its red top-left pixel, #3366cc elsewhere.
[ "$pasted" = "$(printf '20 10\n0 0 255\n204 102 51')" ] || fail "pasted after the kill: $pasted"
echo "1 passed, 0 failed"
