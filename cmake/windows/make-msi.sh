#!/usr/bin/env bash
# Writes the Windows installer package of an installed folder with Debian's
# wixl:
#
#   make-msi.sh PRODUCT FOLDER OUTPUT [VERSION]
#
# PRODUCT is the product's name, vendor and version as a Windows tree writes
# them (build-win64/windows-package.env); FOLDER the folder to install (the
# 64-bit tree's folder, the 32-bit tree's in its x86/); OUTPUT the .msi file.
# VERSION, when given, is the package's version instead of the product's (a
# newer package of the same files, to try an upgrade with).
#
# The package's file list is made here from FOLDER itself, so that it holds
# exactly the files installed; cmake/windows/latentimagemark.wxs is the rest
# of the package.
set -euo pipefail
if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  echo "usage: make-msi.sh PRODUCT FOLDER OUTPUT [VERSION]" >&2
  exit 2
fi
# LIM_PRODUCT_NAME, LIM_VENDOR, LIM_VERSION (by its path: "." alone would
# look a bare name up along PATH)
# shellcheck source=/dev/null
. "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
folder=$(cd "$2" && pwd)
output=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
version=${4:-$LIM_VERSION}
here=$(cd "$(dirname "$0")" && pwd)

# Identifiers and component codes come from a path below the folder, so that
# every package gives a file or folder the same ones: an installer keeps to a
# component's code as long as its path stays.
digest() { printf '%s' "$1" | md5sum | cut -c1-32 | tr a-f A-F; }
guid() {
  local d
  d=$(digest "$1")
  echo "${d:0:8}-${d:8:4}-${d:12:4}-${d:16:4}-${d:20:12}"
}
xml_text() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/"/\&quot;/g' <<<"$1"; }

components=()
# The elements of the folder `$1` below FOLDER ("" for FOLDER itself): a
# component for each file, with the file as its key, and one that removes the
# folder with the product, as some installers leave a folder without files
# of its own behind (Wine's after an upgrade); then each subfolder.
folder_elements() {
  local dir=$1 name path id
  id=$(digest "folder:$dir")
  echo "<Component Id=\"r$id\" Guid=\"$(guid "folder:$dir")\" Win64=\"yes\"><RemoveFolder Id=\"r$id\" On=\"uninstall\"/></Component>"
  components+=("r$id")
  while IFS= read -r name; do
    path=$dir$name
    id=$(digest "file:$path")
    echo "<Component Id=\"c$id\" Guid=\"$(guid "file:$path")\" Win64=\"yes\"><File Id=\"f$id\" Source=\"$(xml_text "$path")\" KeyPath=\"yes\"/></Component>"
    components+=("c$id")
  done < <(find "$folder/$dir" -mindepth 1 -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort)
  while IFS= read -r name; do
    echo "<Directory Id=\"d$(digest "folder:$dir$name/")\" Name=\"$(xml_text "$name")\">"
    folder_elements "$dir$name/"
    echo "</Directory>"
  done < <(find "$folder/$dir" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | LC_ALL=C sort)
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment><DirectoryRef Id="INSTALLDIR">'
  folder_elements ""
  echo '</DirectoryRef><ComponentGroup Id="Files">'
  printf '<ComponentRef Id="%s"/>\n' "${components[@]}"
  echo '</ComponentGroup></Fragment></Wix>'
} >"$work/files.wxs"

# wixl takes the files' paths relative to where it runs: the folder.
cd "$folder"
wixl --arch x64 --output "$output" \
  --define ProductName="$LIM_PRODUCT_NAME" --define Manufacturer="$LIM_VENDOR" --define Version="$version" \
  "$here/latentimagemark.wxs" "$work/files.wxs"
