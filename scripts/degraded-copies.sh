#!/usr/bin/env bash
# Measures what limscan reads of degraded copies, for every model and both
# cell darknesses: a 2400 x 3000-pixel page is generated, photocopied by
# limview's simulation, then scanned turned 1 degree, blurred by 0.6 pixel and
# thresholded at 40, 50 and 60 %; and the original with every dot grown to 3
# pixels (each black pixel spread to its 8 neighbours), turned 0.7 degree and
# thresholded at 50 %. Prints a Markdown table, one row per cell pair, "yes"
# where the whole record was read, and the totals. Uses the 64-bit tree in
# build/ (scripts/build.sh 64), or the programs in $LIM_BIN_DIR, and
# ImageMagick; two reads at a time.
#   scripts/degraded-copies.sh [WORKDIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${LIM_BIN_DIR:-$root/build/bin}
work=${1:-$(mktemp -d)}
mkdir -p "$work"
for tool in elipassist64 limview limscan; do
  if [ ! -x "$bin/$tool" ]; then
    echo "degraded-copies: $bin/$tool is missing; build with scripts/build.sh 64" >&2
    exit 2
  fi
done
magick() {
  MAGICK_CONFIGURE_PATH="$root/scripts/magick" convert -limit memory 2GiB -limit map 4GiB "$@"
}
variants=(copy-blur-40 copy-blur-50 copy-blur-60 grown-3px)

# Makes the page of one cell pair and its four degraded forms.
make_pair() {  # MODEL DARK
  local dir="$work/m$1-d$2"
  mkdir -p "$dir"
  "$bin/elipassist64" "$bin/liblimpack64.so" /m="$1" /d="$2" /s="Degraded 0042" /n=SN7070 /j="Faint copy" \
    /w=2400 /h=3000 /o=0 /p="$dir/page.lim" >/dev/null
  "$bin/limview" "$dir/page.lim" "$dir" >/dev/null
  for t in 40 50 60; do
    magick "$dir/copy.png" -background white -rotate 1 -blur 0x0.6 -threshold "$t%" "$dir/copy-blur-$t.png"
  done
  magick "$dir/page.png" -background white -morphology Erode Square:1 -rotate 0.7 -threshold 50% \
    "$dir/grown-3px.png"
}

# Reads one degraded page; notes yes or no.
read_page() {  # DIR VARIANT
  if "$bin/limscan" "$1/$2.png" >/dev/null 2>"$1/$2.err"; then
    echo yes >"$1/$2.result"
  else
    echo no >"$1/$2.result"
  fi
}
export -f read_page

jobs=()
for m in $(seq 0 15); do
  for d in 0 1; do
    make_pair "$m" "$d"
    for v in "${variants[@]}"; do
      jobs+=("$work/m$m-d$d $v")
    done
  done
done
printf '%s\n' "${jobs[@]}" | bin="$bin" xargs -P 2 -L 1 bash -c 'read_page "$0" "$1"'

echo "| model | cells | copy, blur 0.6, threshold 40 % | 50 % | 60 % | dots grown to 3 px |"
echo "|---|---|---|---|---|---|"
declare -A total
for m in $(seq 0 15); do
  for d in 0 1; do
    row="| $m | $([ "$d" = 1 ] && echo dark || echo light) |"
    for v in "${variants[@]}"; do
      r=$(cat "$work/m$m-d$d/$v.result")
      row+=" $r |"
      [ "$r" = yes ] && total[$v]=$(( ${total[$v]:-0} + 1 ))
    done
    echo "$row"
  done
done
row="| all | 32 pairs |"
for v in "${variants[@]}"; do
  row+=" ${total[$v]:-0} |"
done
echo "$row"
