# The 32-bit Windows tree: as cmake/mingw-w64-x86_64.cmake, for i686. Wine's
# 32-bit loader runs here only through qemu-i386 (cmake/wine-run.sh sets it up).
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LIM_MINGW_TRIPLE i686-w64-mingw32)
set(LIM_WINE_LOADER /usr/lib/wine/wine)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
