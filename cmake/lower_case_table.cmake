# The Unicode default lower-case mapping, generated from the Unicode
# Character Database that Debian's unicode-data package ships, so that every
# system lower-cases alike and no Unicode library is needed at run time.
set(VELTO_UNICODE_DIR /usr/share/unicode CACHE PATH "Folder of the Unicode Character Database")
set(velto_ucd_data ${VELTO_UNICODE_DIR}/UnicodeData.txt)
set(velto_ucd_special ${VELTO_UNICODE_DIR}/SpecialCasing.txt)
set(velto_ucd_properties ${VELTO_UNICODE_DIR}/DerivedCoreProperties.txt)
foreach(f ${velto_ucd_data} ${velto_ucd_special} ${velto_ucd_properties})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing: run scripts/bootstrap")
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${velto_ucd_data} ${velto_ucd_special} ${velto_ucd_properties})

# Simple mappings: field 13 of UnicodeData.txt, where it is given.
set(field "[^;]*;")
file(STRINGS ${velto_ucd_data} mapped
     REGEX "^[0-9A-F]+;${field}${field}${field}${field}${field}${field}${field}${field}${field}${field}${field}${field}[0-9A-F]+;")
set(velto_simple "")
foreach(line IN LISTS mapped)
  string(REGEX REPLACE "^([0-9A-F]+);.*$" "\\1" code "${line}")
  string(REGEX REPLACE "^.*;([0-9A-F]+);[^;]*$" "\\1" lower "${line}")
  string(APPEND velto_simple "    {0x${code}, 0x${lower}},\n")
endforeach()

# Full mappings that differ from the simple ones and hold for every language
# and context: SpecialCasing.txt lines without a condition.
file(STRINGS ${velto_ucd_special} special REGEX "^[0-9A-F]+; [0-9A-F ]+; [0-9A-F ]*; [0-9A-F ]*; #")
set(velto_full "")
foreach(line IN LISTS special)
  string(REGEX REPLACE "^([0-9A-F]+); ([0-9A-F ]+);.*$" "\\1;\\2" parts "${line}")
  list(GET parts 0 code)
  list(GET parts 1 lower)
  string(STRIP "${lower}" lower)
  if(NOT lower MATCHES " " )
    continue()  # one character: the simple mapping already says so
  endif()
  string(REPLACE " " ", 0x" lower "${lower}")
  string(APPEND velto_full "    {0x${code}, {0x${lower}}},\n")
endforeach()

# The properties the final-sigma rule looks at.
function(velto_property_ranges property out)
  file(STRINGS ${velto_ucd_properties} lines REGEX "^[0-9A-F.]+ *; ${property} #")
  set(ranges "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^([0-9A-F.]+) *;.*$" "\\1" span "${line}")
    if(span MATCHES "\\.\\.")
      string(REPLACE ".." ";" bounds "${span}")
      list(GET bounds 0 first)
      list(GET bounds 1 last)
    else()
      set(first ${span})
      set(last ${span})
    endif()
    string(APPEND ranges "    {0x${first}, 0x${last}},\n")
  endforeach()
  set(${out} "${ranges}" PARENT_SCOPE)
endfunction()
velto_property_ranges(Cased velto_cased)
velto_property_ranges(Case_Ignorable velto_case_ignorable)

set(VELTO_LOWER_CASE_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/lower_case_table_data.cpp)
file(CONFIGURE OUTPUT ${VELTO_LOWER_CASE_SOURCE} CONTENT [=[
// Generated at configure time from the Unicode Character Database.
#include "text/lower_case_table.h"
namespace velto::text {
namespace {
constexpr SimpleLowerCase simple[] = {
@velto_simple@};
constexpr FullLowerCase full[] = {
@velto_full@};
constexpr CodeRange cased[] = {
@velto_cased@};
constexpr CodeRange case_ignorable[] = {
@velto_case_ignorable@};
}
std::span<const SimpleLowerCase> simple_lower_case() { return simple; }
std::span<const FullLowerCase> full_lower_case() { return full; }
std::span<const CodeRange> cased_ranges() { return cased; }
std::span<const CodeRange> case_ignorable_ranges() { return case_ignorable; }
}
]=] @ONLY)
