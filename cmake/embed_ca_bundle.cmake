# The public root authorities that velto trusts are built into the binary, so
# that a machine's own store (which may hold extra or stale roots) plays no part.
set(VELTO_CA_DIR /usr/share/ca-certificates/mozilla)
file(GLOB velto_ca_files ${VELTO_CA_DIR}/*.crt)
list(SORT velto_ca_files)
if(NOT velto_ca_files)
  message(FATAL_ERROR "no root certificates in ${VELTO_CA_DIR}: run scripts/bootstrap")
endif()

set(velto_ca_pem ${CMAKE_CURRENT_BINARY_DIR}/generated/ca_bundle.pem)
set(velto_ca_cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/ca_bundle_data.cpp)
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
__asm__(".section .rodata\n"
        ".balign 16\n"
        "velto_ca_bundle_begin:\n"
        ".incbin \"@velto_ca_pem@\"\n"
        "velto_ca_bundle_end:\n"
        ".previous\n");
extern "C" const char velto_ca_bundle_begin[];
extern "C" const char velto_ca_bundle_end[];
namespace velto::platform {
const char* ca_bundle_data() { return velto_ca_bundle_begin; }
std::size_t ca_bundle_size() { return static_cast<std::size_t>(velto_ca_bundle_end - velto_ca_bundle_begin); }
}
]=] @ONLY)
set_source_files_properties(${velto_ca_cpp} PROPERTIES OBJECT_DEPENDS ${velto_ca_pem})
set(VELTO_CA_BUNDLE_SOURCE ${velto_ca_cpp})
