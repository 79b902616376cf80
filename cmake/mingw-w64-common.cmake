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

# The C++ run-time linked into each module. The run-time's exception
# support goes with it where that is safe: 64-bit Windows unwinds through the
# system's tables, so an exception thrown in one module is caught in another
# whatever each module links. The 32-bit run-time unwinds by DWARF tables that
# each copy of libgcc keeps for itself, so there every module shares one
# libgcc DLL (and the thread library it needs), copied beside the modules
# (LIM_MINGW_RUNTIME_DLLS).
if(LIM_MINGW_SHARED_LIBGCC)
  set(LIM_MINGW_LINK_FLAGS "-static-libstdc++")
else()
  set(LIM_MINGW_LINK_FLAGS "-static")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${LIM_MINGW_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${LIM_MINGW_LINK_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${LIM_MINGW_LINK_FLAGS}")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${LIM_WINE_LOADER})

# zlib from its static library, so that no zlib1.dll has to go beside.
set(ZLIB_USE_STATIC_LIBS ON)
