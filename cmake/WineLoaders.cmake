# Wine's loaders: the 64-bit one, and the 32-bit one, which this 64-bit kernel
# starts only through qemu-i386 registered with binfmt_misc.
set(LIM_WINE64_LOADER /usr/lib/wine/wine64)
set(LIM_WINE32_LOADER /usr/lib/wine/wine)
