# The 64-bit Windows tree: the same sources built as Windows modules by
# Debian's MinGW-w64 cross-compiler (its POSIX thread model, for std::thread),
# the C++ run-time linked in statically so that the folder runs on a Windows
# machine with nothing installed. Programs the build or the tests run go
# through Wine, in a prefix of the tree's own (cmake/wine-run.sh).
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LIM_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/WineLoaders.cmake)
set(LIM_WINE_LOADER ${LIM_WINE64_LOADER})

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
