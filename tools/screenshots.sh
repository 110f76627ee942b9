#!/bin/sh
# Renders offscreen pictures of every screen of the game, in English and in Japanese, so they can be
# looked at without a display: the home screen with and without its start overlay, the skin list,
# the HUD in play, the revive dialog, the game-over dialog, and the home screen and HUD after a
# change of skin. The pictures come from the screens' test program on the manual clock, over the
# generated content in data/ (or the folder in POMVEX_DATA_DIR).
#
#   tools/screenshots.sh [OUT_DIR]      (default: build/screenshots)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshots}
data=${POMVEX_DATA_DIR:-$root/data}

if [ ! -f "$data/manifest.json" ]; then
    echo "screenshots: no content under $data; make it with: python3 tools/gen_content.py" >&2
    exit 1
fi

cd "$root"
cmake --preset debug >/dev/null
cmake --build --preset debug --target pomvex_game_screens_tests -j4
mkdir -p "$out"
out=$(cd "$out" && pwd)
POMVEX_DATA_DIR="$data" POMVEX_SCREENSHOT_DIR="$out" \
    build/debug/tests/src/game/screens/pomvex_game_screens_tests --gtest_filter='Languages/ScreenshotScreenTest.*'
echo "screenshots: written to $out"
ls "$out"
