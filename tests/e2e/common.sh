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
