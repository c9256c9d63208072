# The public root authorities that velto trusts are built into the binary, so
# that a machine's own store (which may hold extra or stale roots) plays no part.
set(VELTO_CA_DIR /usr/share/ca-certificates/mozilla)
file(GLOB velto_ca_files CONFIGURE_DEPENDS ${VELTO_CA_DIR}/*.crt)
list(SORT velto_ca_files)
if(NOT velto_ca_files)
  message(FATAL_ERROR "no root certificates in ${VELTO_CA_DIR}: run scripts/bootstrap")
endif()
# Only bench/run sets it, for a local HTTPS server of its own; a build for
# use never does.
set(VELTO_EXTRA_ROOTS "" CACHE STRING "PEM files of further roots to build in (benchmarks only)")
list(APPEND velto_ca_files ${VELTO_EXTRA_ROOTS})

# velto-root-table writes the roots as one PEM blob, and each in DER with a
# table sorted by the OpenSSL hash of its subject: a root is found and parsed
# only when a server's chain names it.
set(velto_generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(velto_ca_pem ${velto_generated}/ca_bundle.pem)
set(velto_ca_cpp ${velto_generated}/ca_bundle_data.cpp)
set(velto_roots_cpp ${velto_generated}/root_table_data.cpp)
add_custom_command(OUTPUT ${velto_ca_pem} ${velto_roots_cpp}
  COMMAND ${VELTO_ROOT_TABLE_PROGRAM} ${velto_generated} ${velto_ca_files}
  DEPENDS ${VELTO_ROOT_TABLE_PROGRAM} ${VELTO_TABLE_PROGRAMS_TARGET} ${velto_ca_files}
  COMMENT "Writing the built-in root certificates"
  VERBATIM)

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
# What .incbin takes in is no dependency the compiler reports; every root
# changes the PEM blob.
set_source_files_properties(${velto_ca_cpp} ${velto_roots_cpp} PROPERTIES OBJECT_DEPENDS ${velto_ca_pem})
set(VELTO_CA_BUNDLE_SOURCE ${velto_ca_cpp} ${velto_roots_cpp})
