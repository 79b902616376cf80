# The 32-bit Windows tree: as cmake/mingw-w64-x86_64.cmake, for i686. Wine's
# 32-bit loader runs here only through qemu-i386 (cmake/wine-run.sh sets it up).
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LIM_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/WineLoaders.cmake)
set(LIM_WINE_LOADER ${LIM_WINE32_LOADER})
set(LIM_MINGW_SHARED_LIBGCC ON)
set(LIM_MINGW_RUNTIME_DLLS
  /usr/lib/gcc/i686-w64-mingw32/12-posix/libgcc_s_dw2-1.dll
  /usr/i686-w64-mingw32/lib/libwinpthread-1.dll)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
