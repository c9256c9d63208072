# The cross build gives the same velto.exe wherever and whenever it runs:
# the linker writes no build time into the PE header, the compiler names
# source and build files relative to their folders, and the static archives
# hold no times or owners (Debian's ar does this by default; another
# binutils may not).
add_link_options(LINKER:--no-insert-timestamp)
# Where one folder holds the other, the build folder's map is the more
# specific one, and the compiler applies the last that matches.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
foreach(language C CXX)
  set(CMAKE_${language}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
endforeach()
