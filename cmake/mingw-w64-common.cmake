# What both Windows trees share; LIM_MINGW_TRIPLE and LIM_WINE_LOADER come
# from the tree's own toolchain file.
set(CMAKE_C_COMPILER ${LIM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LIM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LIM_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LIM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libstdc++, libgcc or winpthread DLL beside the modules.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${LIM_WINE_LOADER})

# zlib from its static library, so that no zlib1.dll has to go beside.
set(ZLIB_USE_STATIC_LIBS ON)
