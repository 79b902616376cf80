# The 32-bit tree: the same sources built with -m32 against Debian's i386
# multiarch libraries. What the build or the tests run starts directly where
# the kernel has 32-bit support, and through qemu-user where it has none.
#   cmake -S . -B build32 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i386.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# Libraries, headers with an architecture of their own, CMake packages and
# pkg-config files come from the i386 multiarch directories.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")

# The i386 dynamic loader tells: it runs only where the kernel (or an
# emulator registered with binfmt_misc) starts i386 programs.
execute_process(COMMAND /lib/ld-linux.so.2 --version RESULT_VARIABLE LIM_I386_STARTS OUTPUT_QUIET ERROR_QUIET)
if(NOT LIM_I386_STARTS STREQUAL "0")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L /)
endif()
