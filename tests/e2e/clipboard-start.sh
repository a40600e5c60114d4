#!/usr/bin/env bash
# End to end, as a user would: a picture with white margins on the clipboard,
# the program started, its window must show exactly the picture without the
# margins; then V with text on the clipboard brings up the "エラー" box, which
# Enter closes.
# Arguments: orvane.exe, the BMP suite folder, a folder for the files made.
set -euo pipefail
program=$1 suite=$2 work=$3
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

offer_picture_in_margins "$suite" 41 37
launch "$work" "$program"
sleep 1
matched=$(window_shows expected.png) ||
  fail "the window does not show the trimmed picture 1:1 (see $work/window.png)"
echo "the trimmed picture is in the window at $matched"

# V with text on the clipboard: the error box, closed with Enter.
offer_text 'ただの文字'
alert_shown() {
  box=$(wait_window '^エラー$' 5)
  [ -n "$box" ]
}
press_v_until alert_shown || fail "V with text on the clipboard brought no error box"
import -window "$box" alert.png
timeout 10 xdotool key Return
window_gone 5 '^エラー$' || fail "Enter did not close the error box"
xdotool search --name '^Orvane$' >/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
