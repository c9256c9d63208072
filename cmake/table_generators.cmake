# The programs that write the built-in tables (tools/tables) run on the
# machine that builds. A cross build makes them for that machine in a build
# of their own (host-tools/), with its compiler; any other build makes them
# as targets of its own. Either way a command runs VELTO_ROOT_TABLE_PROGRAM
# or VELTO_LOWER_CASE_TABLE_PROGRAM and DEPENDS on it and on
# VELTO_TABLE_PROGRAMS_TARGET.
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(velto_host_tools ${CMAKE_BINARY_DIR}/host-tools)
  set(VELTO_ROOT_TABLE_PROGRAM ${velto_host_tools}/velto-root-table)
  set(VELTO_LOWER_CASE_TABLE_PROGRAM ${velto_host_tools}/velto-lower-case-table)
  set(VELTO_TABLE_PROGRAMS_TARGET velto_host_tables)
  # Built each time: its own build then decides whether a source changed.
  ExternalProject_Add(velto_host_tables
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tools/tables
    BINARY_DIR ${velto_host_tools}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${VELTO_ROOT_TABLE_PROGRAM} ${VELTO_LOWER_CASE_TABLE_PROGRAM}
    INSTALL_COMMAND "")
else()
  add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/tools/tables ${CMAKE_CURRENT_BINARY_DIR}/tools/tables)
  # Target names: a command runs the program they build and depends on it.
  set(VELTO_ROOT_TABLE_PROGRAM velto-root-table)
  set(VELTO_LOWER_CASE_TABLE_PROGRAM velto-lower-case-table)
  set(VELTO_TABLE_PROGRAMS_TARGET "")
endif()
