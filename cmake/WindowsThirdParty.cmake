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
# (LIM_MINGW_RUNTIME_DLLS: the 32-bit tree), beside the modules.
foreach(dll IN LISTS LIM_MINGW_RUNTIME_DLLS)
  file(COPY ${dll} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()
