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

# Presses key, waits for the file dialog named title and types path into it.
type_into_dialog() { # key, title, path, what the key is
  keys "$1"
  [ -n "$(wait_window "$2")" ] || fail "${4:-$1} brought no file dialog"
  timeout 20 xdotool type --delay 10 "$(windows_path "$3")"
}
