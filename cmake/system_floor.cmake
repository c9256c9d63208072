# The release build: velto compiled and linked against the C library of an
# older system (VELTO_SYSROOT, made by scripts/debian11-root), so that one
# binary runs there and on every newer one. The compiler, its C++ headers
# and the headers of the libraries velto opens at run time stay the build
# machine's; only the C library's headers, start files and link stubs come
# from the root. Tests, the simulator and the tools are built as usual.
set(VELTO_SYSROOT "" CACHE PATH "A system root whose C library velto is built against (release builds)")

if(VELTO_SYSROOT)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR WIN32)
    message(FATAL_ERROR "VELTO_SYSROOT needs GCC on Linux")
  endif()
  if(NOT EXISTS ${VELTO_SYSROOT}/usr/include/stdio.h)
    message(FATAL_ERROR "VELTO_SYSROOT ${VELTO_SYSROOT} has no C library headers: run scripts/debian11-root")
  endif()
  # With --sysroot the compiler looks for every C header in the root: the
  # folders of these libraries are shown to it one by one, so that no other
  # header of the build machine comes with them.
  set(velto_host_headers ${CMAKE_BINARY_DIR}/host-headers)
  file(REMOVE_RECURSE ${velto_host_headers})
  set(velto_host_include_dirs "")
  set(velto_header_index 0)
  foreach(header curl/curl.h nlohmann/json.hpp openssl/ssl.h openssl/configuration.h)
    unset(velto_header_dir)
    find_path(velto_header_dir ${header} NO_CACHE REQUIRED)
    get_filename_component(folder ${header} DIRECTORY)
    set(link_dir ${velto_host_headers}/${velto_header_index})
    file(MAKE_DIRECTORY ${link_dir})
    file(REAL_PATH ${velto_header_dir}/${folder} headers)
    file(CREATE_LINK ${headers} ${link_dir}/${folder} SYMBOLIC)
    list(APPEND velto_host_include_dirs ${link_dir})
    math(EXPR velto_header_index "${velto_header_index} + 1")
  endforeach()
endif()

# Builds `target` against the root, when there is one. The libraries are
# compiled there too, and the program linked with the root's start files
# and stubs ahead of the build machine's, and with libpthread, which the
# C library had not yet taken in.
function(velto_system_floor target)
  if(NOT VELTO_SYSROOT)
    return()
  endif()
  target_compile_options(${target} PRIVATE --sysroot=${VELTO_SYSROOT})
  foreach(dir IN LISTS velto_host_include_dirs)
    target_compile_options(${target} PRIVATE "SHELL:-isystem ${dir}")
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(lib ${VELTO_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
    target_link_options(${target} PRIVATE --sysroot=${VELTO_SYSROOT} -B${lib}/ -L${lib} -pthread)
  endif()
endfunction()

# What the static C++ library of a newer GCC asks of the C library that an
# older one lacks.
set(VELTO_SYSTEM_FLOOR_SOURCES "")
if(VELTO_SYSROOT)
  set(VELTO_SYSTEM_FLOOR_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/newer_c_library_symbols.cpp)
endif()
