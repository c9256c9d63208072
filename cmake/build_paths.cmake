# The compiler writes folder names into the programs: in file names that
# assertions and the debug information carry, and so into the build ID,
# a hash of the whole linked file taken before the packages strip it. Each
# folder a build reads or writes is written under a fixed name instead, so
# that builds of one commit in different folders give the same bytes:
#   the source folder   .         (a debugger run there finds the sources)
#   the build folder    build
#   the system roots    /sysroot (VELTO_SYSROOT), /target-root (VELTO_TARGET_ROOT)
# GCC takes the last map that matches, so the innermost folder comes last:
# a build folder may lie in the source folder, a root in the build folder.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  return()
endif()
set(velto_path_maps "${PROJECT_SOURCE_DIR}=." "${PROJECT_BINARY_DIR}=build")
if(VELTO_TARGET_ROOT)
  list(APPEND velto_path_maps "${VELTO_TARGET_ROOT}=/target-root")
endif()
if(VELTO_SYSROOT)
  list(APPEND velto_path_maps "${VELTO_SYSROOT}=/sysroot")
endif()
foreach(map IN LISTS velto_path_maps)
  add_compile_options(-ffile-prefix-map=${map})
endforeach()
