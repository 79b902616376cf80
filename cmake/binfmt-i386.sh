#!/usr/bin/env bash
# Lets this 64-bit kernel start i386 programs, which 32-bit Wine needs: it
# starts its own helper processes by exec. A kernel with 32-bit support starts
# them itself, much faster and steadier than the emulator, and nothing is
# done. Otherwise registers qemu-i386 with binfmt_misc (the kernel opens the
# emulator at once, flag F, so the registration serves containers too)
# unless it is registered already. Needs root; says why and exits 1 when it
# cannot register.
set -euo pipefail
dir=/proc/sys/fs/binfmt_misc
[ -e "$dir/qemu-i386" ] && exit 0
/lib/ld-linux.so.2 --version >/dev/null 2>&1 && exit 0
fail() {
  echo "binfmt-i386: $1" >&2
  exit 1
}
[ -x /usr/bin/qemu-i386 ] || fail "/usr/bin/qemu-i386 is missing (package qemu-user)"
if [ ! -e "$dir/register" ]; then
  mount -t binfmt_misc binfmt_misc "$dir" 2>/dev/null || fail "cannot mount binfmt_misc on $dir"
fi
[ -e "$dir/qemu-i386" ] && exit 0
# An i386 ELF executable or shared object.
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
printf ':qemu-i386:M::%s:%s:/usr/bin/qemu-i386:F\n' "$magic" "$mask" >"$dir/register" 2>/dev/null ||
  fail "cannot register qemu-i386 in $dir/register"
