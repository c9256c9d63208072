# The Unicode default lower-case mapping, written at build time by
# velto-lower-case-table from the Unicode Character Database that Debian's
# unicode-data package ships, so that every system lower-cases alike and no
# Unicode library is needed at run time.
set(VELTO_UNICODE_DIR /usr/share/unicode CACHE PATH "Folder of the Unicode Character Database")
set(velto_ucd_files ${VELTO_UNICODE_DIR}/UnicodeData.txt ${VELTO_UNICODE_DIR}/SpecialCasing.txt
    ${VELTO_UNICODE_DIR}/DerivedCoreProperties.txt)
foreach(f IN LISTS velto_ucd_files)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing: run scripts/bootstrap")
  endif()
endforeach()

set(VELTO_LOWER_CASE_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/lower_case_table_data.cpp)
add_custom_command(OUTPUT ${VELTO_LOWER_CASE_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND ${VELTO_LOWER_CASE_TABLE_PROGRAM} ${velto_ucd_files} ${VELTO_LOWER_CASE_SOURCE}
  DEPENDS ${VELTO_LOWER_CASE_TABLE_PROGRAM} ${VELTO_TABLE_PROGRAMS_TARGET} ${velto_ucd_files}
  COMMENT "Writing the lower-case table"
  VERBATIM)
