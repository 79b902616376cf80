#!/usr/bin/env bash
# The same kind of page drawn with ImageMagick 6, as a yardstick for the
# assistant: the background cell tiled over the page, the word cell tiled over
# the page, and the hidden word ("COPY " 10 times, Liberation Sans, 625 points
# at 96 dpi, 45-degree lines 1355 pixels apart) as the mask choosing between
# them; the result is written as a 1-bit PBM.
#
#   bench/imagemagick_peer.sh WIDTH HEIGHT OUT [CELLDIR]
#
# The cells are the 12 x 12 remaining cell R1 (bg.pbm) and the 6 x 6
# vanishing cell V1 (fg.pbm), written as plain PBM (1 = black). With CELLDIR
# they are kept there and reused by later runs; without it they go into a
# temporary directory removed on exit.
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  echo "usage: $0 WIDTH HEIGHT OUT [CELLDIR]" >&2
  exit 2
fi
width=$1
height=$2
out=$3

# Debian's ImageMagick 6 binary itself, not a wrapper earlier on the PATH.
convert_bin=/usr/bin/convert-im6.q16
[ -x "$convert_bin" ] || convert_bin=$(command -v convert)

# Dot-cell strings: first pair the tile size {w,h}, then dots {x column, y row}, ended by {-1,-1}.
readonly cell_r1="{12,12},{5,0},{6,0},{7,0},{6,1},{0,5},{0,6},{0,7},{1,6},{6,11},{11,6},{-1,-1}"
readonly cell_v1="{6,6},{3,0},{0,3},{-1,-1}"

# Writes a dot-cell string as a plain PBM file.
write_cell_pbm() {
  local cell=$1 file=$2
  local -a nums
  read -r -a nums <<<"$(tr -c '0-9-' ' ' <<<"$cell")"
  local w=${nums[0]} h=${nums[1]}
  local -a pix
  local i
  for ((i = 0; i < w * h; i++)); do pix[i]=0; done
  for ((i = 2; i + 1 < ${#nums[@]}; i += 2)); do
    local x=${nums[i]} y=${nums[i + 1]}
    [ "$x" -lt 0 ] && break
    pix[y * w + x]=1
  done
  {
    echo P1
    echo "$w $h"
    local y
    for ((y = 0; y < h; y++)); do echo "${pix[*]:y*w:w}"; done
  } >"$file"
}

if [ $# -eq 4 ]; then
  cells=$4
  mkdir -p "$cells"
else
  cells=$(mktemp -d)
  trap 'rm -rf "$cells"' EXIT
fi
[ -s "$cells/bg.pbm" ] || write_cell_pbm "$cell_r1" "$cells/bg.pbm"
[ -s "$cells/fg.pbm" ] || write_cell_pbm "$cell_v1" "$cells/fg.pbm"

# One text line per 1355 pixels, the first baseline at y = 958.
annotations=()
for k in 0 1 2 3 4 5 6 7 8; do
  annotations+=(-annotate "-45x-45+0+$((958 + k * 1355))"
    'COPY COPY COPY COPY COPY COPY COPY COPY COPY COPY ')
done

size="${width}x${height}"
"$convert_bin" -size "$size" "tile:$cells/bg.pbm" \
  \( -size "$size" "tile:$cells/fg.pbm" \) \
  \( -size "$size" xc:black -fill white -font Liberation-Sans -pointsize 625 -density 96 \
     "${annotations[@]}" \) \
  -composite -monochrome "$out"
