#!/usr/bin/env bash
# A PNG of 20,000 x 20,000 pixels with alpha on the X clipboard (1.6 GB as
# the decoder hands it out, a few megabytes as a file): V takes it, trimmed
# to its one dark pixel, while another program watches the window as
# Windows does; the window must answer all the while (the decoding takes
# seconds) and never count as hung.
# Arguments: orvane.exe, answer_probe.exe, a folder for the files made.
set -euo pipefail
program=$1 probe=$2 work=$3
rm -rf "$work"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

/usr/bin/python3 - <<'PY'
import struct, zlib
width = height = 20000
def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
white = b"\0" + b"\xff" * (width * 4)
dot = bytearray(white)
dot[1 + 12345 * 4: 1 + 12345 * 4 + 3] = b"\x10\x20\x30"
packer = zlib.compressobj(6)
parts = []
for y in range(height):
    parts.append(packer.compress(bytes(dot) if y == 7000 else white))
parts.append(packer.flush())
with open("big.png", "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
    f.write(chunk(b"IDAT", b"".join(parts)))
    f.write(chunk(b"IEND", b""))
PY
convert -size 1x1 xc:'#102030' expected.png

start_program "$program"
offer image/png big.png
"$here/scripts/wine-exec" "$probe" 25 >probe.txt 2>/dev/null &
probing=$!
pids+=($probing)
sleep 1
click_window
keys v
wait "$probing" || fail "the probe found no window"
read -r longest hung < <(tr -d '\r' <probe.txt)
echo "while V took the 20,000 x 20,000 PNG the window answered within $longest ms; hung: $hung"
[ "$hung" = 0 ] || fail "the system counted the window as hung"
[ "$longest" -lt 5000 ] || fail "the window went $longest ms without answering"
at=$(window_shows expected.png) || fail "the picture is not its one dark pixel (see $work/window.png)"
echo "the trimmed picture is at $at"
echo "1 passed, 0 failed"
