# What the Windows build takes from the Linux machine it is built on. The
# JSON library is header-only, but its Debian home /usr/include also holds
# the C library's headers, which must not reach the cross compiler: only
# its own folder is put on the include path, through a folder of its own.
set(velto_json_headers /usr/include/nlohmann)
if(NOT EXISTS ${velto_json_headers}/json.hpp)
  message(FATAL_ERROR "${velto_json_headers}/json.hpp is missing: run scripts/bootstrap")
endif()
set(velto_third_party ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${velto_third_party})
file(CREATE_LINK ${velto_json_headers} ${velto_third_party}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${velto_third_party})
# The programs need Windows 7's API at least; the console's escape
# sequences are switched on where the system has them.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE)
