# The outside libraries of a Windows tree. zlib comes from Debian's MinGW
# package; nlohmann::json is headers only and GoogleTest is built here from
# Debian's sources, so both come from the host's folders, each through a door
# of its own: never the host's whole /usr/include, whose Linux headers a
# Windows compiler must not see.

# nlohmann::json: a folder holding only its headers, found through a package
# configuration of our own, so that find_package(nlohmann_json 3) works as
# in a Linux tree.
set(LIM_NLOHMANN_HEADERS /usr/include/nlohmann)
set(LIM_THIRD_PARTY ${CMAKE_BINARY_DIR}/third-party)
file(MAKE_DIRECTORY ${LIM_THIRD_PARTY}/include)
file(CREATE_LINK ${LIM_NLOHMANN_HEADERS} ${LIM_THIRD_PARTY}/include/nlohmann SYMBOLIC)
file(READ /usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake LIM_NLOHMANN_VERSION_FILE)
file(WRITE ${LIM_THIRD_PARTY}/nlohmann_json/nlohmann_jsonConfigVersion.cmake "${LIM_NLOHMANN_VERSION_FILE}")
file(WRITE ${LIM_THIRD_PARTY}/nlohmann_json/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
  "    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${LIM_THIRD_PARTY}/include\n"
  "    INTERFACE_INCLUDE_DIRECTORIES ${LIM_THIRD_PARTY}/include)\n"
  "endif()\n")
set(nlohmann_json_DIR ${LIM_THIRD_PARTY}/nlohmann_json CACHE PATH "nlohmann::json for the Windows tree" FORCE)

# GoogleTest, for the test suites.
if(LIM_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  # Its own CMake names the targets GTest::gtest, GTest::gtest_main, GTest::gmock.
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# The run-time DLLs the modules share, where the toolchain has them
# (LIM_MINGW_RUNTIME_DLLS: the 32-bit tree), beside the modules, in the build
# and in the installed folder.
foreach(dll IN LISTS LIM_MINGW_RUNTIME_DLLS)
  file(COPY ${dll} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()
install(PROGRAMS ${LIM_MINGW_RUNTIME_DLLS} DESTINATION bin)
# Debian's copies keep their debugging sections (four fifths of the file): an
# install with --strip strips them as it strips the modules.
foreach(dll IN LISTS LIM_MINGW_RUNTIME_DLLS)
  get_filename_component(name ${dll} NAME)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${name}\")
    endif()")
endforeach()

# The licence notices of what the installed modules carry besides our own
# code, in bin/licences/: each is the copyright file of the Debian package
# the piece comes from (the package that holds the file named here).
#   column 1: the notice's file name; column 2: a file of the piece
set(LIM_SHIPPED_PIECES
  # The C++ and GCC run-times, libstdc++ and libgcc: linked into each module
  # (the 32-bit tree's libgcc as libgcc_s_dw2-1.dll, of the same sources).
  gcc-runtime.txt "libstdc++.a"
  # MinGW-w64's C run-time start-up code and winpthreads (linked in, or the
  # 32-bit tree's libwinpthread-1.dll).
  mingw-w64-runtime.txt "libwinpthread.a"
  # zlib, linked into the plug-in and limhost.
  zlib.txt "${ZLIB_LIBRARY_RELEASE}")
while(LIM_SHIPPED_PIECES)
  list(POP_FRONT LIM_SHIPPED_PIECES notice piece)
  if(NOT IS_ABSOLUTE "${piece}")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${piece}
      OUTPUT_VARIABLE piece OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  get_filename_component(piece "${piece}" REALPATH)
  execute_process(COMMAND dpkg-query --search "${piece}" OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
  # "package: path"
  string(REGEX MATCH "^[^:, ]+" package "${owner}")
  if(failed OR NOT EXISTS /usr/share/doc/${package}/copyright)
    message(FATAL_ERROR "No Debian package's copyright file found for ${piece}, whose notice ${notice} the "
      "installed folder must carry")
  endif()
  # The file itself, where the package's notice is a link to another's.
  get_filename_component(copyright /usr/share/doc/${package}/copyright REALPATH)
  install(FILES ${copyright} DESTINATION bin/licences RENAME ${notice})
endwhile()
