# What the end-to-end tests (and scripts/screenshot) share; sourced with the
# folder for their files in $work. Processes they start go into pids and end
# with the test.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
mkdir -p "$work"
cd "$work"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT

fail() {
  import -window root "$work/failure.png" 2>/dev/null || true
  echo "FAIL: $* (the screen then: $work/failure.png)" >&2
  exit 1
}

windows_path() { echo "Z:${1//\//\\}"; }

# Waits for a visible window whose name matches and prints its id.
wait_window() { timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" | head -n 1 || true; }

keys() {
  for key in "$@"; do
    timeout 10 xdotool key "$key"
    sleep 0.3
  done
}

# Waits (up to seconds, default 5) until no window of the name (default
# the program's) is left; returns non-zero when one still is.
window_gone() { # seconds, name
  local _
  for _ in $(seq $((${1:-5} * 10))); do
    xdotool search --name "${2:-^Orvane\$}" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# The X clipboard holding only this, in place of what it held before:
# a file as the type given, or a text.
offer() { # type, file
  [ -z "${clipboard:-}" ] || kill "$clipboard" 2>/dev/null || true
  xclip -quiet -selection clipboard -t "$1" -i "$2" >/dev/null 2>&1 &
  clipboard=$!
  pids+=($!)
  sleep 0.5
}
# The X clipboard holding one picture in several types at once, as an image
# editor offers it: each type answered with its own file.
offer_types() { # type=file...
  [ -z "${clipboard:-}" ] || kill "$clipboard" 2>/dev/null || true
  /usr/bin/python3 "$here/tests/e2e/x-offer.py" "$@" >/dev/null 2>&1 &
  clipboard=$!
  pids+=($!)
  sleep 0.5
}
offer_text() { # text
  [ -z "${clipboard:-}" ] || kill "$clipboard" 2>/dev/null || true
  printf '%s' "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  clipboard=$!
  pids+=($!)
  sleep 0.5
}

# The BMP suite's picture (its top-left pixel red) at left, top in 260 x 170
# of white margins, alone on the clipboard as an image editor places it
# (image/png beside image/bmp; Wine's bitmap of an X program's image/bmp is
# never taken); expected.png is the picture as the window must show it
# trimmed.
offer_picture_in_margins() { # suite folder, left, top
  convert "$1/g/rgb24.bmp" expected.png
  convert -size 260x170 xc:white "$1/g/rgb24.bmp" -geometry "+$2+$3" -composite BMP3:margins.bmp
  convert margins.bmp PNG24:margins.png
  offer_types image/png=margins.png image/bmp=margins.bmp
}

# Starts the program from a folder with the clipboard as it is and waits for
# its window; sets window, and running to the process started. A window of
# a test before that is still closing (a large copy to render) must not be
# taken for this one's: it is waited for first.
launch() { # folder, orvane.exe, arguments...
  local folder=$1
  shift
  window_gone 30 || true
  (cd "$folder" && exec "$here/scripts/wine-exec" "$@" 2>/dev/null) &
  running=$!
  pids+=($running)
  window=$(wait_window '^Orvane$' 60)
  [ -n "$window" ] || fail "no Orvane window${2:+ for $2}"
}

# A click in the window: it gets the keys.
click_window() { timeout 10 xdotool mousemove --window "$window" 200 120 click 1 || true; }

# Starts the program with text on the clipboard and gives its window the
# focus with a click; sets window to its id.
start_program() { # orvane.exe
  window_gone 30 || true
  offer_text 'ただの文字'
  # Wine's bridge looks at the X clipboard again every 2 s: until then it
  # may still announce the picture a test before this one offered, which a
  # start-up would take or refuse with its error display.
  sleep 2.5
  launch "$work" "$1"
  sleep 1
  click_window
  sleep 0.5
}

# The error displays over the program's window: windows of the name (by
# default error_names where a driver sets it, else the error display's,
# Orvane) other than the window itself.
error_displays() { # name
  xdotool search --onlyvisible --name "${1:-${error_names:-^Orvane\$}}" 2>/dev/null |
    grep -vx "$window" | wc -l
}

# V, up to five times, until the command given succeeds. Wine may take a
# moment to see the X clipboard change hands: until then the clipboard still
# announces the old picture but hands out none, which the program reports in
# its error display; that is closed with Enter before the next try.
press_v_until() { # command...
  local _
  for _ in 1 2 3 4 5; do
    click_window
    sleep 0.3
    timeout 10 xdotool key v || true
    sleep 1
    "$@" && return 0
    if [ "$(error_displays)" -gt 0 ]; then
      timeout 10 xdotool key Return || true
      sleep 0.5
    fi
  done
  return 1
}

# The process of the program's window (Wine names it in _NET_WM_PID), not
# any orvane.exe that another test on this machine runs.
program_pid() { xdotool getwindowpid "$window"; }

# Presses Enter in the file dialog named title until it has gone: a key
# pressed while the dialog is still busy with the name typed can be lost.
confirm_dialog() { # title
  for _ in 1 2 3 4 5; do
    timeout 10 xdotool key Return || true
    sleep 0.5
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
    sleep 1
  done
  fail "Enter did not close the dialog"
}

# Presses key, waits for the file dialog named title and types path into it.
type_into_dialog() { # key, title, path, what the key is
  keys "$1"
  [ -n "$(wait_window "$2")" ] || fail "${4:-$1} brought no file dialog"
  timeout 20 xdotool type --delay 10 "$(windows_path "$3")"
}

# Whether the screenshot holds the picture 1:1 (within fuzz, 0 unless
# given): wherever the screenshot has the colour of the picture's top-left
# pixel (at most the first 20 places), the whole picture is compared. Prints
# the place found.
shows_picture() { # screenshot, picture, fuzz
  local corner size x y differing
  corner=$(convert "$2" -crop 1x1+0+0 txt:- | awk 'NR == 2 { print $3 }')
  size=$(identify -format '%wx%h' "$2")
  while IFS=, read -r x y; do
    convert "$1" -crop "$size+$x+$y" +repage candidate.png
    differing=$(compare -fuzz "${3:-0}" -metric AE candidate.png "$2" null: 2>&1 || true)
    if [ "$differing" = 0 ]; then
      echo "$x,$y"
      return 0
    fi
  done < <(convert "$1" txt:- | awk -v c="$corner" '$3 == c { sub(":", "", $1); print $1 }' | head -n 20)
  return 1
}

# shows_picture on a screenshot of the program's window, kept as window.png.
window_shows() { # picture, fuzz
  import -window "$window" window.png
  shows_picture window.png "$@"
}

# The pictures that stand for a user's files: in the folder given, a block
# of 23 x 11 (its top-left pixel red) in white margins, "原稿 1.bmp", and a
# PNG, "写真.png", which is no bitmap; in block.png, the block as the
# window must show it trimmed.
make_user_files() { # folder
  local block=(-size 23x11 xc:'#3366cc' -fill red -draw 'point 0,0')
  mkdir -p "$1"
  convert "${block[@]}" block.png
  convert -size 70x50 xc:white \( "${block[@]}" \) -geometry +17+9 -composite BMP3:"$1/原稿 1.bmp"
  convert -size 30x20 xc:'#3366cc' "$1/写真.png"
}
