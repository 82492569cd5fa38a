#!/bin/sh
# Screenshots of every stage while drawing on the phone and tablet shapes the drawing view must
# fit (20:9 and 16:9 portrait, 3:4 tablet, 16:9 landscape), to look at after a change to a stage
# or to the camera:   tools/shoot-screens.sh [PATHFALL] [OUT_DIR]
set -eu
exe=${1:-build/release/app/pathfall}
out=${2:-build/screens}
mkdir -p "$out"
stages=$(python3 -c "import json; print(len(json.load(open('content/build.json'))['scenes']) - 1)")
i=1
while [ "$i" -le "$stages" ]; do
  for size in 1080x2400 1080x1920 1536x2048 1920x1080; do
    data=$(mktemp -d)
    # Frame 60: the stage is up and its opening fade is over.
    "$exe" --headless --data-dir "$data" --stage "$i" --screen "$size" --screenshot "$out/stage$i-$size.png" \
      --at-frame 60 > /dev/null
    rm -rf "$data"
  done
  i=$((i + 1))
done
echo "screenshots in $out"
