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
# The compiler names a root's headers both as the root was given and by the
# real path it leads to.
foreach(root IN ITEMS VELTO_TARGET_ROOT:/target-root VELTO_SYSROOT:/sysroot)
  string(REPLACE ":" ";" root ${root})
  list(GET root 0 setting)
  list(GET root 1 name)
  if(${setting})
    file(REAL_PATH ${${setting}} real_path)
    list(APPEND velto_path_maps "${${setting}}=${name}" "${real_path}=${name}")
  endif()
endforeach()
foreach(map IN LISTS velto_path_maps)
  add_compile_options(-ffile-prefix-map=${map})
endforeach()
# GCC names a system header by its real path where that is the shorter, so
# a header reached through a link (build/host-headers, a root's link) would
# be named by one path or the other as the folders' lengths fall: it is
# named as it was reached, always.
add_compile_options($<$<CXX_COMPILER_ID:GNU>:-fno-canonical-system-headers>)
