# The platform layer keeps one file per platform side of a service:
# <Concept>Posix.cpp for Linux, <Concept>Win32.cpp for Windows. A tree
# compiles its own side only:
#   lim_platform_sources(OUT_VAR glob...)
if(WIN32)
  set(LIM_OTHER_PLATFORM_SIDE Posix)
else()
  set(LIM_OTHER_PLATFORM_SIDE Win32)
endif()

function(lim_platform_sources out)
  file(GLOB sources CONFIGURE_DEPENDS ${ARGN})
  list(FILTER sources EXCLUDE REGEX ".*${LIM_OTHER_PLATFORM_SIDE}\\.cpp$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
