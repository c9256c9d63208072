# The manual pages and shell completions, written at build time by
# velto-docs from the command table the parser reads (and the simulator's
# option table), and the install rules that put them where Debian and the
# shells look for them.
include(GNUInstallDirs)

set(VELTO_DOCS_DIR ${CMAKE_BINARY_DIR}/docs)
# Each document: the generator's name for it, the file it is written to.
set(velto_docs velto.1:velto.1 bash:velto.bash zsh:_velto fish:velto.fish)
if(TARGET velto_sim_options)
  list(APPEND velto_docs velto-sim.1:velto-sim.1)
endif()

# A generator built for another system runs here only through an emulator.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(STATUS "Cross-compiling without an emulator: no manual pages or shell completions")
  return()
endif()

file(GLOB velto_docs_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/docs/*.cpp)
if(NOT TARGET velto_sim_options)
  list(FILTER velto_docs_sources EXCLUDE REGEX "man_sim\\.cpp$")
endif()
add_executable(velto-docs ${velto_docs_sources})
target_link_libraries(velto-docs PRIVATE velto_commands)
target_include_directories(velto-docs PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
if(TARGET velto_sim_options)
  target_link_libraries(velto-docs PRIVATE velto_sim_options)
  target_compile_definitions(velto-docs PRIVATE VELTO_DOCS_SIM)
endif()

set(velto_docs_outputs)
foreach(entry IN LISTS velto_docs)
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 kind)
  list(GET parts 1 file)
  add_custom_command(OUTPUT ${VELTO_DOCS_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTO_DOCS_DIR}
    COMMAND velto-docs ${kind} ${VELTO_DOCS_DIR}/${file}
    DEPENDS velto-docs
    COMMENT "Writing ${file}"
    VERBATIM)
  list(APPEND velto_docs_outputs ${VELTO_DOCS_DIR}/${file})
endforeach()
# The pages are installed compressed, as man reads them and Debian wants
# them: without a name or time, so that they are the same bytes in every build.
foreach(page IN ITEMS velto.1 velto-sim.1)
  if(${VELTO_DOCS_DIR}/${page} IN_LIST velto_docs_outputs)
    add_custom_command(OUTPUT ${VELTO_DOCS_DIR}/${page}.gz
      COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${VELTO_DOCS_DIR}/${page} ${VELTO_DOCS_DIR}/${page}.gz
      DEPENDS ${VELTO_DOCS_DIR}/${page}
      VERBATIM)
    list(APPEND velto_docs_outputs ${VELTO_DOCS_DIR}/${page}.gz)
  endif()
endforeach()
add_custom_target(velto_docs ALL DEPENDS ${velto_docs_outputs})

install(FILES ${VELTO_DOCS_DIR}/velto.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET velto_sim_options)
  install(FILES ${VELTO_DOCS_DIR}/velto-sim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT sim)
endif()
install(FILES ${VELTO_DOCS_DIR}/velto.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME velto)
install(FILES ${VELTO_DOCS_DIR}/_velto DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${VELTO_DOCS_DIR}/velto.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
