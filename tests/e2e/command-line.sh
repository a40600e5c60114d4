#!/usr/bin/env bash
# End to end, as Explorer starts the program for "Open with" or for a file
# dropped on orvane.exe: with the file's path as its argument. With another
# picture on the clipboard, the window must first appear showing the file's
# picture trimmed, named in full (spaces, Japanese characters) or relative
# to the current folder, or by a name that Win32's path rules would rewrite
# (a trailing dot or space, a device's name) beside the file of the
# rewritten name, which holds the clipboard's picture; a missing file, a
# file that is no bitmap and a FIFO bring the error display over the open
# window.
# Arguments: orvane.exe, a folder for the files made.
set -euo pipefail
program=$1 work=$2
rm -rf "$work"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# Wine hands the program its arguments in the locale's character set.
export LANG=ja_JP.UTF-8

# The clipboard's picture, which a named file takes the place of.
convert -size 80x60 xc:white -fill '#00aa00' -draw 'rectangle 10,10 50,40' BMP3:clipboard.bmp
convert -size 41x31 xc:'#00aa00' clipboard.png
convert clipboard.bmp PNG24:clipboard-offered.png
offer_types image/png=clipboard-offered.png image/bmp=clipboard.bmp

folder="$work/図と 余白 ✓"
make_user_files "$folder"
mkdir -p "$folder/下"
cp "$folder/原稿 1.bmp" "$folder/下/a b.bmp"
mkfifo "$folder/管.bmp"
for name in 'x.bmp.' 'y.bmp ' 'CON.bmp' 'nul.bmp'; do cp "$folder/原稿 1.bmp" "$folder/$name"; done
cp clipboard.bmp "$folder/x.bmp"
cp clipboard.bmp "$folder/y.bmp"

# Ends the program started last, and waits until its windows are gone.
stop_program() {
  kill "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
  window_gone 5 || fail "the program did not end"
}

passed=0
opens() { # what, folder, argument
  launch "$2" "$program" "$3"
  # The first sight of the window: the file is read before it is shown.
  import -window "$window" "window-$passed.png"
  shows_picture "window-$passed.png" block.png >/dev/null ||
    fail "$1: the window does not show the file's picture (see $work/window-$passed.png)"
  ! shows_picture "window-$passed.png" clipboard.png >/dev/null || fail "$1: the clipboard's picture is shown"
  stop_program
  echo "$1: the window shows the file's picture"
  passed=$((passed + 1))
}

refused() { # what, folder, argument
  launch "$2" "$program" "$3"
  # The error display is a second window named Orvane, over the open main window.
  local _
  for _ in $(seq 100); do
    [ "$(error_displays)" -gt 0 ] && break
    sleep 0.1
  done
  [ "$(error_displays)" -gt 0 ] || fail "$1: no error display over the window"
  import -window root "error-$passed.png"
  ! shows_picture "error-$passed.png" clipboard.png >/dev/null || fail "$1: the clipboard's picture is shown"
  keys Return
  [ "$(xdotool search --onlyvisible --name '^Orvane$' | wc -l)" = 1 ] ||
    fail "$1: Enter did not leave the window alone"
  stop_program
  echo "$1: the error display comes over the open window"
  passed=$((passed + 1))
}

opens "a full path with spaces and Japanese characters" "$work" "$(windows_path "$folder/原稿 1.bmp")"
opens "a path relative to the current folder" "$folder" '下\a b.bmp'
opens "a path through .." "$folder/下" '..\原稿 1.bmp'
opens "a name ending in a dot, beside the name without it" "$folder" 'x.bmp.'
opens "a name ending in a space, beside the name without it" "$folder" 'y.bmp '
opens "a name that Win32 takes for a device" "$folder" 'CON.bmp'
opens "another such name, in full" "$work" "$(windows_path "$folder/nul.bmp")"
refused "a missing file" "$folder" '無い.bmp'
refused "a missing file ending in a dot, beside one without it" "$folder" 'y.bmp.'
refused "a file that is no bitmap" "$folder" '写真.png'
refused "a FIFO, which is no file on a disk" "$folder" '管.bmp'
echo "$passed passed, 0 failed"
