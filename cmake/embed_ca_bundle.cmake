# The public root authorities that velto trusts are built into the binary, so
# that a machine's own store (which may hold extra or stale roots) plays no part.
set(VELTO_CA_DIR /usr/share/ca-certificates/mozilla)
file(GLOB velto_ca_files ${VELTO_CA_DIR}/*.crt)
list(SORT velto_ca_files)
if(NOT velto_ca_files)
  message(FATAL_ERROR "no root certificates in ${VELTO_CA_DIR}: run scripts/bootstrap")
endif()
# Only bench/run sets it, for a local HTTPS server of its own; a build for
# use never does.
set(VELTO_EXTRA_ROOTS "" CACHE STRING "PEM files of further roots to build in (benchmarks only)")
list(APPEND velto_ca_files ${VELTO_EXTRA_ROOTS})

set(velto_generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(velto_ca_pem ${velto_generated}/ca_bundle.pem)
set(velto_ca_cpp ${velto_generated}/ca_bundle_data.cpp)
set(velto_ca_content "")
foreach(f IN LISTS velto_ca_files)
  file(READ ${f} pem)
  string(APPEND velto_ca_content "${pem}")
  if(NOT pem MATCHES "\n$")
    string(APPEND velto_ca_content "\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${velto_ca_pem} CONTENT "${velto_ca_content}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${velto_ca_files})

file(CONFIGURE OUTPUT ${velto_ca_cpp} CONTENT [=[
// Generated at configure time: the root certificates, in PEM, as one blob.
#include <cstddef>
#include "platform/embedded_data.h"
__asm__(VELTO_READ_ONLY_SECTION
        ".balign 16\n"
        "velto_ca_bundle_begin:\n"
        ".incbin \"@velto_ca_pem@\"\n"
        "velto_ca_bundle_end:\n"
        VELTO_PREVIOUS_SECTION);
extern "C" const char velto_ca_bundle_begin[];
extern "C" const char velto_ca_bundle_end[];
namespace velto::platform {
const char* ca_bundle_data() { return velto_ca_bundle_begin; }
std::size_t ca_bundle_size() { return static_cast<std::size_t>(velto_ca_bundle_end - velto_ca_bundle_begin); }
}
]=] @ONLY)
set_source_files_properties(${velto_ca_cpp} PROPERTIES OBJECT_DEPENDS ${velto_ca_pem})

# The same roots in DER, one after the other, with a table sorted by the
# OpenSSL hash of each subject: a root is found and parsed only when a
# server's chain names it.
find_program(VELTO_OPENSSL openssl REQUIRED)
set(velto_roots_dir ${velto_generated}/roots)
file(REMOVE_RECURSE ${velto_roots_dir})
file(MAKE_DIRECTORY ${velto_roots_dir})
set(velto_root_keys "")
set(velto_root_index 0)
foreach(f IN LISTS velto_ca_files)
  set(der ${velto_roots_dir}/${velto_root_index}.der)
  execute_process(COMMAND ${VELTO_OPENSSL} x509 -in ${f} -outform DER -out ${der}
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${VELTO_OPENSSL} x509 -in ${f} -noout -subject_hash
                  OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND velto_root_keys "${hash}:${velto_root_index}")
  math(EXPR velto_root_index "${velto_root_index} + 1")
endforeach()
list(SORT velto_root_keys)

set(velto_root_incbins "")
set(velto_root_entries "")
set(velto_root_offset 0)
foreach(key IN LISTS velto_root_keys)
  string(REPLACE ":" ";" parts ${key})
  list(GET parts 0 hash)
  list(GET parts 1 index)
  set(der ${velto_roots_dir}/${index}.der)
  file(SIZE ${der} size)
  string(APPEND velto_root_incbins "        \".incbin \\\"${der}\\\"\\n\"\n")
  string(APPEND velto_root_entries "    {0x${hash}u, ${velto_root_offset}u, ${size}u},\n")
  math(EXPR velto_root_offset "${velto_root_offset} + ${size}")
endforeach()

set(velto_roots_cpp ${velto_generated}/root_table_data.cpp)
file(CONFIGURE OUTPUT ${velto_roots_cpp} CONTENT [=[
// Generated at configure time: the root certificates in DER, by subject hash.
#include "platform/embedded_data.h"
#include "platform/root_table.h"
__asm__(VELTO_READ_ONLY_SECTION
        "velto_roots_begin:\n"
@velto_root_incbins@        VELTO_PREVIOUS_SECTION);
extern "C" const unsigned char velto_roots_begin[];
namespace velto::platform {
namespace {
constexpr RootEntry entries[] = {
@velto_root_entries@};
}
std::span<const RootEntry> root_entries() { return entries; }
const unsigned char* root_der_data() { return velto_roots_begin; }
}
]=] @ONLY)
set_source_files_properties(${velto_roots_cpp} PROPERTIES OBJECT_DEPENDS "${velto_ca_pem}")
set(VELTO_CA_BUNDLE_SOURCE ${velto_ca_cpp} ${velto_roots_cpp})
