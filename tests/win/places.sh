#!/usr/bin/env bash
# Runs the file tests with places on the host that refuse part of what saving
# asks: a small disk to fill (a tmpfs), a folder that takes no new files
# (immutable, which even root cannot bypass) and Unix links, which Wine
# cannot make itself, one of them onto the small disk. A place this host cannot make is left out with a note,
# and its test skips. Arguments: the wine runner, the test program.
set -uo pipefail
runner=$1
program=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sample=$here/../fixtures/bmp/mask-of-all-32-bits.bmp
work=$(mktemp -d /tmp/orvane-places.XXXXXX)
cleanup() {
  chattr -i "$work/sealed" 2>/dev/null
  mountpoint -q "$work/disk" && umount "$work/disk"
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/disk"
mkdir "$work/links"
if mount -t tmpfs -o size=256k tmpfs "$work/disk" 2>/dev/null; then
  export ORVANE_SMALL_DISK=$work/disk
  # A link whose file sits on the small disk, for a write in place that
  # meets the disk full.
  mkdir "$work/disk/linked"
  cp "$sample" "$work/disk/linked/picture.bmp"
  ln -s "$work/disk/linked/picture.bmp" "$work/links/onto-small-disk.bmp"
else
  echo "note: no tmpfs can be mounted here; the full-disk test skips"
fi

mkdir "$work/sealed"
cp "$sample" "$work/sealed/picture.bmp"
if chattr +i "$work/sealed" 2>/dev/null; then
  export ORVANE_SEALED_FOLDER=$work/sealed
else
  echo "note: this file system has no immutable folders; that test skips"
fi

cp "$sample" "$work/links/shared.bmp"
ln -s shared.bmp "$work/links/symbolic.bmp"
cp "$sample" "$work/links/hard-twin.bmp"
ln "$work/links/hard-twin.bmp" "$work/links/hard.bmp"
export ORVANE_LINKS_FOLDER=$work/links

"$runner" "$program" --gtest_brief=1
status=$?
# What the Windows side cannot see: the links are still links.
if [ ! -L "$work/links/symbolic.bmp" ] ||
  { [ -n "${ORVANE_SMALL_DISK:-}" ] && [ ! -L "$work/links/onto-small-disk.bmp" ]; } ||
  [ "$(stat -c %i "$work/links/hard.bmp")" != "$(stat -c %i "$work/links/hard-twin.bmp")" ]; then
  echo "a link was broken by saving through it"
  status=1
fi
exit $status
