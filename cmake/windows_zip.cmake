# CPack runs this after each of its generators: the zip it wrote is written
# anew by windows_zip.py, with the release's one time for every member.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    execute_process(COMMAND ${CPACK_VELTO_PYTHON} ${CPACK_VELTO_ZIP_WRITER} ${package}
                            ${CPACK_VELTO_SOURCE_DATE_EPOCH} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
