#!/usr/bin/env bash
# Whole-program timing of pattern generation against an ImageMagick peer and
# the cost of merely writing the same bytes.
#
#   bash bench/run.sh
#
# Installs the packages (scripts/setup.sh), builds a release tree in
# build-release/, then times with hyperfine, side by side:
#   - the assistant on A5, A4, A3 and US Letter pages (model 12, dark cells,
#     KORAL_LIM_TEST set, a fixed tracking text);
#   - limscan reading the A4 page back (every catalogue cell pair tried), and
#     reading a scan of it: the page turned 1.7 degrees by ImageMagick and
#     thresholded at 50%, saved as PBM (the scan reader's lattice fit and cell
#     choice against the page file's pixel-exact read); and the same page
#     scanned at 300 dpi (turned, then halved, then thresholded), which is
#     read after its resolution is told and it is resampled to 600 dpi: within
#     3 times the 600-dpi scan; the same turned scan as scanners deliver it,
#     8-bit grey JPEG of quality 75, and two failed reads (a blank A4 page as
#     grey JPEG, found blank at once; the turned page blurred past reading as
#     grey JPEG, whose lattice shows but whose blocks give no group map, tried
#     every way): each within 3 times the JPEG scan's good read;
#   - the floor: dd writing the A4 pattern file's byte count (20 + S) in one block;
#   - limstamp laying the pattern under a 10-page A4 text document (textpdf),
#     against qpdf merely rewriting the same document: the whole stamp must
#     stay within 3 times one A4 generation plus that rewrite; and the peak
#     memory of stamping 10 and 5000 pages (one shared image: bounded);
#   - bench/imagemagick_peer.sh drawing the A4 page (timed with fewer runs).
# Prints one table (median time, ratio to the peer and to the floor, peak
# resident memory of one run) and whether each target is met. The hyperfine
# JSON files are kept in build-release/bench-results/.
#
# Environment: BENCH_RUNS (runs per command, default 40), PEER_RUNS (default 5).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"
bin="$build/bin"
results="$build/bench-results"
runs=${BENCH_RUNS:-40}
peer_runs=${PEER_RUNS:-5}

bash "$root/scripts/setup.sh"

echo "bench: building the release tree in $build" >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLIM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" -- --no-print-directory >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$results"

# The date and time and the adapter address stay out of the record, so every
# run codes the same data.
export KORAL_LIM_TEST=
tracking="BenchTracking0001"

assistant() {  # WIDTH HEIGHT OUT
  echo "$bin/elipassist64 $bin/liblimpack64.so /m=12 /d=1 /s=$tracking /w=$1 /h=$2 /p=$3"
}

a4_width=4960
a4_height=7016
a4_bytes=$((20 + (a4_width + 31) / 32 * 4 * a4_height))

stamp() {  # IN OUT
  echo "$bin/limstamp --model 12 --dark --tracking $tracking $1 $2"
}

names=(assistant-A5 assistant-A4 assistant-A3 assistant-Letter limscan-A4 limscan-A4-scan limscan-A4-scan-180
  limscan-A4-300dpi limscan-A4-scan-jpeg dd-floor-A4 limstamp-A4x10 qpdf-rewrite-A4x10)
commands=(
  "$(assistant 3496 4960 "$work/a5.lim")"
  "$(assistant $a4_width $a4_height "$work/a4.lim")"
  "$(assistant 7016 9920 "$work/a3.lim")"
  "$(assistant 5100 6600 "$work/letter.lim")"
  "$bin/limscan $work/a4.lim"
  "$bin/limscan $work/a4-scan.pbm"
  "$bin/limscan $work/a4-scan-180.pbm"
  "$bin/limscan $work/a4-300dpi.pbm"
  "$bin/limscan $work/a4-scan.jpg"
  "dd if=/dev/zero of=$work/floor.bin bs=$a4_bytes count=1 status=none"
  "$(stamp "$work/a4x10.pdf" "$work/a4x10-stamped.pdf")"
  "/usr/bin/qpdf $work/a4x10.pdf $work/a4x10-rewritten.pdf"
)
# Reads that find nothing, timed apart: they exit 1.
failed_names=(limscan-A4-blank-jpeg limscan-A4-blurred-jpeg)
failed_commands=("$bin/limscan $work/a4-blank.jpg" "$bin/limscan $work/a4-blurred.jpg")
peer_name=imagemagick-peer-A4
peer_command="$root/bench/imagemagick_peer.sh $a4_width $a4_height $work/peer.pbm $work/cells"

# The documents to stamp.
"$bin/textpdf" "$work/a4x10.pdf" 10 a4
"$bin/textpdf" "$work/a4x5000.pdf" 5000 a4

# One run of each first: every command must work and write what it should
# before it is timed. The peer's run also makes its cells (bg.pbm, fg.pbm).
if ! /usr/bin/convert -list font | grep -q 'Font: Liberation-Sans$'; then
  echo "bench: ImageMagick does not list the font Liberation-Sans" >&2
  exit 1
fi
# The scans are made from the page once it exists: limview's PNG of it turned
# and thresholded by ImageMagick, under the project's resource policy. The
# 300-dpi scan is turned before it is halved, as a page lies turned on the
# glass: turned after, its dots, a pixel each, would be smeared by the turn
# and lost to the threshold.
magick() {
  MAGICK_CONFIGURE_PATH="$root/scripts/magick" /usr/bin/convert -limit memory 2GiB -limit map 4GiB "$@"
}
for c in "${commands[@]}" "$peer_command"; do
  if [[ $c == *a4-scan.pbm ]]; then
    mkdir -p "$work/a4-view"
    "$bin/limview" "$work/a4.lim" "$work/a4-view" >/dev/null
    magick "$work/a4-view/page.png" -background white -rotate 1.7 -threshold 50% "$work/a4-scan.pbm"
    # The same scan of the sheet laid the other way round.
    magick "$work/a4-view/page.png" -background white -rotate 181.7 -threshold 50% "$work/a4-scan-180.pbm"
    # As a scanner delivers it: grey, JPEG; and a blank sheet so.
    magick "$work/a4-view/page.png" -background white -rotate 1.7 -colorspace Gray -quality 75 "$work/a4-scan.jpg"
    magick -size ${a4_width}x${a4_height} xc:white -colorspace Gray -quality 75 "$work/a4-blank.jpg"
    # Blurred past reading: the lattice shows, but no block gives its group map.
    magick "$work/a4-view/page.png" -background white -rotate 1.7 -blur 0x3 -colorspace Gray -quality 75 \
      "$work/a4-blurred.jpg"
  elif [[ $c == *a4-300dpi.pbm ]]; then
    magick "$work/a4-view/page.png" -background white -rotate 1.7 -resize 50% -threshold 50% "$work/a4-300dpi.pbm"
  fi
  $c >/dev/null
done
python3 - "$work" "$a4_width" "$a4_height" <<'EOF'
import os, sys
work, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
pages = {"a5.lim": (3496, 4960), "a4.lim": (4960, 7016), "a3.lim": (7016, 9920), "letter.lim": (5100, 6600)}
for name, (pw, ph) in pages.items():
    size = os.path.getsize(os.path.join(work, name))
    want = 20 + (pw + 31) // 32 * 4 * ph
    if size != want:
        sys.exit(f"bench: {name} has {size} bytes, expected {want}")
with open(os.path.join(work, "peer.pbm"), "rb") as f:
    head = f.read(64).split(b"\n")
if head[0] != b"P4" or head[1] != f"{w} {h}".encode():
    sys.exit("bench: the ImageMagick peer did not write a %d x %d PBM" % (w, h))
EOF

echo "bench: timing (hyperfine, $runs runs each; the peer $peer_runs runs)" >&2
hyperfine_args=()
for i in "${!commands[@]}"; do
  hyperfine_args+=(-n "${names[$i]}" "${commands[$i]}")
done
hyperfine -N --style basic --warmup 3 --runs "$runs" --export-json "$results/main.json" \
  "${hyperfine_args[@]}" >"$results/main.txt"
hyperfine -N --style basic --warmup 1 --runs "$peer_runs" --export-json "$results/peer.json" \
  -n "$peer_name" "$peer_command" >"$results/peer.txt"
failed_args=()
for i in "${!failed_commands[@]}"; do
  failed_args+=(-n "${failed_names[$i]}" "${failed_commands[$i]}")
done
hyperfine -N -i --style basic --warmup 1 --runs "$runs" --export-json "$results/failed.json" \
  "${failed_args[@]}" >"$results/failed.txt"

# Peak resident memory of one run of each.
rss_file="$results/rss.txt"
: >"$rss_file"
all_names=("${names[@]}" "$peer_name" "${failed_names[@]}")
all_commands=("${commands[@]}" "$peer_command" "${failed_commands[@]}")
for i in "${!all_commands[@]}"; do
  /usr/bin/time -v -o "$work/time.txt" ${all_commands[$i]} >/dev/null 2>&1 || [[ " ${failed_names[*]} " == *" ${all_names[$i]} "* ]]
  kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time.txt")
  echo "${all_names[$i]} $kb" >>"$rss_file"
done
# Memory only: 5000 pages of one size share one image.
/usr/bin/time -v -o "$work/time.txt" $(stamp "$work/a4x5000.pdf" "$work/a4x5000-stamped.pdf") >/dev/null
echo "limstamp-A4x5000 $(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time.txt")" >>"$rss_file"

python3 - "$results/main.json" "$results/peer.json" "$rss_file" "$peer_name" "$results/failed.json" <<'EOF'
import json, sys

main_json, peer_json, rss_path, peer_name, failed_json = sys.argv[1:6]
rows = []
for path in (main_json, peer_json, failed_json):
    with open(path) as f:
        rows += json.load(f)["results"]
rss = {}
with open(rss_path) as f:
    for line in f:
        name, kb = line.split()
        rss[name] = int(kb)

median = {r["command"]: r["median"] for r in rows}
runs = {r["command"]: len(r["times"]) for r in rows}
peer = median[peer_name]
floor = median["dd-floor-A4"]

print()
print(f"{'command':<20} {'runs':>4} {'median':>10} {'vs peer':>9} {'vs dd floor':>11} {'peak RSS':>10}")
for r in rows:
    name = r["command"]
    t = median[name]
    print(f"{name:<20} {runs[name]:>4} {t * 1000:>7.1f} ms {t / peer * 100:>8.2f}% {t / floor:>10.1f}x "
          f"{rss[name] / 1024:>6.1f} MiB")

a4 = median["assistant-A4"]
a3 = median["assistant-A3"]
letter = median["assistant-Letter"]
scan = median["limscan-A4"]
rotated_scan = median["limscan-A4-scan"]
half_turned_scan = median["limscan-A4-scan-180"]
scan_300dpi = median["limscan-A4-300dpi"]
scan_jpeg = median["limscan-A4-scan-jpeg"]
failed_read = median["limscan-A4-blank-jpeg"]
blurred_read = median["limscan-A4-blurred-jpeg"]
rss_jpeg = rss["limscan-A4-scan-jpeg"] / 1024
rss_blurred = rss["limscan-A4-blurred-jpeg"] / 1024
rss_a4 = rss["assistant-A4"] / 1024
stamp10 = median["limstamp-A4x10"]
rewrite10 = median["qpdf-rewrite-A4x10"]
rss_stamp10 = rss["limstamp-A4x10"] / 1024
rss_stamp5000 = rss["limstamp-A4x5000"] / 1024
checks = [
    ("assistant A4 <= 1% of the peer", a4 / peer <= 0.01, f"{a4 / peer * 100:.2f}%"),
    ("assistant A4 <= 5x the dd floor", a4 / floor <= 5, f"{a4 / floor:.1f}x"),
    ("assistant A4 peak RSS <= 32 MiB", rss_a4 <= 32, f"{rss_a4:.1f} MiB"),
    ("A3 / A4 within 2 +- 25% (1.5 .. 2.5)", 1.5 <= a3 / a4 <= 2.5, f"{a3 / a4:.2f}"),
    ("Letter / A4 about 1 (0.85 .. 1.15)", 0.85 <= letter / a4 <= 1.15, f"{letter / a4:.2f}"),
    ("limscan A4 <= assistant A4", scan <= a4, f"{scan * 1000:.1f} ms vs {a4 * 1000:.1f} ms"),
    ("limscan A4 scan (turned 1.7 degrees) <= 3x limscan A4 page file", rotated_scan <= 3 * scan,
     f"{rotated_scan * 1000:.1f} ms = {rotated_scan / scan:.2f}x"),
    ("limscan A4 scan turned 181.7 degrees <= 3x the scan turned 1.7", half_turned_scan <= 3 * rotated_scan,
     f"{half_turned_scan * 1000:.1f} ms = {half_turned_scan / rotated_scan:.2f}x"),
    ("limscan A4 scan at 300 dpi <= 3x limscan A4 scan at 600 dpi", scan_300dpi <= 3 * rotated_scan,
     f"{scan_300dpi * 1000:.1f} ms = {scan_300dpi / rotated_scan:.2f}x"),
    ("limscan A4 grey JPEG scan read within about a second", scan_jpeg <= 1.2, f"{scan_jpeg * 1000:.1f} ms"),
    ("limscan failed read of a blank A4 JPEG <= 3x the JPEG scan's read", failed_read <= 3 * scan_jpeg,
     f"{failed_read * 1000:.1f} ms = {failed_read / scan_jpeg:.2f}x"),
    ("limscan failed read of an A4 JPEG blurred past reading <= 3x the JPEG scan's read",
     blurred_read <= 3 * scan_jpeg, f"{blurred_read * 1000:.1f} ms = {blurred_read / scan_jpeg:.2f}x"),
    ("limscan failed read of an A4 JPEG blurred past reading peak RSS <= 4x the JPEG scan's",
     rss_blurred <= 4 * rss_jpeg, f"{rss_blurred:.1f} MiB vs {rss_jpeg:.1f} MiB"),
    ("limstamp 10 A4 pages <= 3x (assistant A4 + qpdf rewrite)", stamp10 <= 3 * (a4 + rewrite10),
     f"{stamp10 * 1000:.1f} ms = {stamp10 / (a4 + rewrite10):.2f}x; 10 assistant A4 runs would take "
     f"{10 * a4 * 1000:.0f} ms"),
    ("limstamp 5000 A4 pages peak RSS within 64 MiB of 10 pages", rss_stamp5000 <= rss_stamp10 + 64,
     f"{rss_stamp5000:.1f} MiB vs {rss_stamp10:.1f} MiB"),
]
print()
for text, ok, figure in checks:
    print(f"{'met    ' if ok else 'not met'}  {text}: {figure}")
EOF

echo
echo "Commands (KORAL_LIM_TEST set and empty; page files in a temporary directory):"
for i in "${!all_commands[@]}"; do
  echo "  ${all_names[$i]}: ${all_commands[$i]}" | sed "s|$work|\$TMP|g; s|$root/||g"
done
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
mem_gib=$(awk '/^MemTotal:/ { printf "%.0f", $2 / 1048576 }' /proc/meminfo)
echo "Machine: $(nproc) cores, $cpu, $mem_gib GiB, Linux $(uname -r); load average $(cut -d' ' -f1-3 /proc/loadavg)"
