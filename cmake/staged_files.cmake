# Run by cpack once the files are staged: every file and folder gets the
# release time (SOURCE_DATE_EPOCH, set by the packages' project config) and
# a mode that no umask narrowed (folders and programs rwxr-xr-x, other files
# rw-r--r--), so that no package records when its sources were checked out
# or built, or who built them. The .deb and the archive write that time
# themselves; rpmbuild only lowers later times to it, and keeps an older
# one, such as a README's that no checkout has touched since.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(FATAL_ERROR "staged_files: SOURCE_DATE_EPOCH is not set")
endif()
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                COMMAND_ERROR_IS_FATAL ANY)
