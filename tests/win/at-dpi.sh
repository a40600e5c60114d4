#!/usr/bin/env bash
# Runs a command with Wine on a screen of another scale: WINEPREFIX is a
# prefix of its own whose LogPixels is the given dots per inch (144 is 150 %,
# 192 is 200 %), so that the windows of the programs it starts are made,
# laid out and drawn at that scale from the start. Arguments: the dpi, the
# command and its arguments.
set -euo pipefail
dpi=$1
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build/wineprefix-test}-${dpi}dpi
"$here/scripts/wine-prefix" --for-tests --dpi "$dpi"
# Wine's own services start here, with nothing to hold: started by the
# program, they would keep its output open and ctest waiting.
"$here/scripts/wine-exec" wineboot </dev/null >/dev/null 2>&1 || true
status=0
"$@" || status=$?
"$here/scripts/wine-exec" --server -k 2>/dev/null || true
exit $status
