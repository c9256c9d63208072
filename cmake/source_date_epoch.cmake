# Sets SOURCE_DATE_EPOCH, the one time (seconds since 1970, UTC) that the
# release artefacts record for themselves and their files, so that two
# builds of one commit give the same bytes: the environment's when it is set
# (a release process may fix it), else the commit time of the source tree,
# else 315532800 (1980-01-01 00:00 UTC, the earliest time a zip can hold),
# for a tree without its git history.
# No include guard: CPack reads its project config, which includes this,
# afresh before each generator of one run.

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  set(velto_epoch_origin "the environment")
else()
  set(SOURCE_DATE_EPOCH "")
  find_program(VELTO_GIT git)
  if(VELTO_GIT)
    execute_process(COMMAND ${VELTO_GIT} log -1 --format=%ct
                    WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/..
                    OUTPUT_VARIABLE SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE velto_git_failed ERROR_QUIET)
    # A source archive unpacked inside another repository (a distribution's
    # packaging, say) is not that repository's last commit.
    execute_process(COMMAND ${VELTO_GIT} rev-parse --show-toplevel
                    WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/..
                    OUTPUT_VARIABLE velto_git_top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH ${CMAKE_CURRENT_LIST_DIR}/.. velto_source_top)
    if(velto_git_failed OR NOT velto_git_top STREQUAL velto_source_top)
      set(SOURCE_DATE_EPOCH "")
    endif()
  endif()
  set(velto_epoch_origin "the last commit")
  # A checkout whose history cannot be read (no git, or git refusing a
  # folder of another owner) would give every artefact the fallback's time.
  if(SOURCE_DATE_EPOCH STREQUAL "" AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/../.git)
    message(FATAL_ERROR "SOURCE_DATE_EPOCH: the source is a git checkout whose last commit git cannot read; "
                        "set SOURCE_DATE_EPOCH to the release's time")
  endif()
  if(SOURCE_DATE_EPOCH STREQUAL "")
    set(SOURCE_DATE_EPOCH 315532800)
    set(velto_epoch_origin "no commit found")
  endif()
endif()
if(NOT SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH '${SOURCE_DATE_EPOCH}' is not a whole number of seconds")
endif()
message(STATUS "SOURCE_DATE_EPOCH ${SOURCE_DATE_EPOCH} (${velto_epoch_origin})")
