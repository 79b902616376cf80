# The modules of a Windows tree as a Windows user meets them:
#
#   lim_windows_module(target DESCRIPTION text [NO_INSTALL_RULE])
#
# gives a module (DLL or program) its version resource, the one template
# cmake/windows/VersionInfo.rc.in compiled by windres: the project's version
# (project() in CMakeLists.txt), the product's name, vendor and copyright
# (LIM_PRODUCT_NAME, LIM_VENDOR, LIM_COPYRIGHT), the module's description and
# its file name. It also installs the module in the tree's folder, bin/:
# `cmake --install` of a Windows tree writes everything a Windows machine
# needs into that one folder, the DLLs beside the programs (Windows finds a
# program's DLLs in its own folder), the chrome package beside the plug-in,
# the run-time DLLs the modules share and the licence notices of what they
# are made of. NO_INSTALL_RULE: the module is installed by a rule of its own
# (the assistant's puts it in bin/ in every tree), or not at all (a program
# the build runs).
#
# In a Linux tree it does nothing: the Debian package installs with the
# modules' own rules.
function(lim_windows_module target)
  cmake_parse_arguments(MODULE "NO_INSTALL_RULE" "DESCRIPTION" "" ${ARGN})
  if(MODULE_UNPARSED_ARGUMENTS OR NOT MODULE_DESCRIPTION)
    message(FATAL_ERROR "lim_windows_module(${target} DESCRIPTION text [NO_INSTALL_RULE]): ${ARGN}")
  endif()
  if(NOT WIN32)
    return()
  endif()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(LIM_FILE_TYPE VFT_APP)
  else()
    set(LIM_FILE_TYPE VFT_DLL)
  endif()
  # A resource script writes a double quote inside a string twice.
  string(REPLACE "\"" "\"\"" LIM_FILE_DESCRIPTION "${MODULE_DESCRIPTION}")
  set(LIM_TARGET ${target})
  # The file's name is the target's, known when the build is generated.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_version)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/VersionInfo.rc.in ${script}.rc.in @ONLY)
  file(GENERATE OUTPUT ${script}.rc INPUT ${script}.rc.in)
  target_sources(${target} PRIVATE ${script}.rc)

  if(NOT MODULE_NO_INSTALL_RULE)
    # The import libraries stay in the build tree: nothing on the machine links
    # against the modules.
    install(TARGETS ${target} RUNTIME DESTINATION bin
      ARCHIVE DESTINATION lib COMPONENT import_libraries EXCLUDE_FROM_ALL)
  endif()
endfunction()

# The version as a Windows file version's four numbers, major, minor, patch
# and tweak (0 where the project's version has none), for the resources and
# for the tests that read them back.
set(LIM_FILE_VERSION "")
foreach(part MAJOR MINOR PATCH TWEAK)
  set(number "${PROJECT_VERSION_${part}}")
  if(number STREQUAL "")
    set(number 0)
  endif()
  list(APPEND LIM_FILE_VERSION ${number})
endforeach()
list(JOIN LIM_FILE_VERSION "," LIM_FILE_VERSION)

# What the Windows installer package takes from the tree (scripts/package.sh
# windows, cmake/windows/make-msi.sh): the product's name, vendor and version,
# as shell assignments.
if(WIN32)
  file(WRITE ${CMAKE_BINARY_DIR}/windows-package.env
    "LIM_PRODUCT_NAME='${LIM_PRODUCT_NAME}'\n"
    "LIM_VENDOR='${LIM_VENDOR}'\n"
    "LIM_VERSION='${PROJECT_VERSION}'\n")
endif()
