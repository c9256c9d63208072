# Cross-compiles velto for 64-bit ARM Linux with Debian's aarch64 GCC
# (g++-aarch64-linux-gnu). The headers and libraries of the libraries velto
# and its tests build against come from a Debian 12 arm64 root
# (VELTO_TARGET_ROOT, made by `scripts/debian-root DIR 12 arm64`), as a
# native build takes the build machine's; a build whose programs all link
# there (the tests' build) also sets CMAKE_SYSROOT to it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(VELTO_TARGET_ROOT "" CACHE PATH "A Debian 12 arm64 root: the headers and libraries built against")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELTO_TARGET_ROOT)
if(NOT VELTO_TARGET_ROOT)
  message(FATAL_ERROR "VELTO_TARGET_ROOT: run scripts/debian-root DIR 12 arm64 and name DIR")
endif()
# Under qemu, with the root's libraries where the loader looks for them
# (scripts/emulate): each program the build runs, and each test program.
get_filename_component(velto_source_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${velto_source_dir}/scripts/emulate arm64 --libraries ${VELTO_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH ${VELTO_TARGET_ROOT})
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${VELTO_TARGET_ROOT})
set(ENV{PKG_CONFIG_LIBDIR} ${VELTO_TARGET_ROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${VELTO_TARGET_ROOT}/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
