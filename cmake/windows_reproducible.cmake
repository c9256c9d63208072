# The cross build gives the same velto.exe wherever and whenever it runs:
# the linker writes no build time into the PE header, the compiler names
# the source and build folders by fixed names (cmake/build_paths.cmake, as
# in every build), and the static archives hold no times or owners
# (Debian's ar does this by default; another binutils may not).
add_link_options(LINKER:--no-insert-timestamp)
foreach(language C CXX)
  set(CMAKE_${language}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
endforeach()
