# What the end-to-end tests share; sourced with the folder for their files
# in $work. Processes they start go into pids and end with the test.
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

# Waits (up to 30 s) until the window of a test before has gone: one still
# closing (a large copy to render) must not be taken for this test's.
wait_earlier_program_gone() {
  for _ in $(seq 300); do
    xdotool search --name '^Orvane$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
}

# Starts the program with text on the clipboard and gives its window the
# focus with a click; sets window to its id.
start_program() { # orvane.exe
  wait_earlier_program_gone
  printf 'ただの文字' | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  pids+=($!)
  "$here/scripts/wine-exec" "$1" 2>/dev/null &
  pids+=($!)
  window=$(wait_window '^Orvane$' 60)
  [ -n "$window" ] || fail "no Orvane window"
  sleep 1
  timeout 10 xdotool mousemove --window "$window" 200 120 click 1
  sleep 0.5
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
