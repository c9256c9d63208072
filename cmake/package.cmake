# The Debian package: `cpack -G DEB` in the build folder writes
# velto_<version>_<arch>.deb from the install rules. In the Windows build,
# `cpack` writes the release archive velto-<version>-windows-x64.zip and,
# from the same files, the installer velto-<version>-windows-x64.msi.

set(CPACK_PACKAGE_NAME velto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})

if(WIN32)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
  set(CPACK_PACKAGE_FILE_NAME velto-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_GENERATOR ZIP)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_release.cmake)
  include(CPack)
  return()
endif()

# libcurl is opened at run time, so dpkg-shlibdeps cannot see it: the lowest
# release velto accepts is read from the loader, which refuses older ones.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/curl_library.cpp velto_curl_line
     REGEX "oldest_usable_version = 0x[0-9a-fA-F]+")
string(REGEX MATCH "0x[0-9a-fA-F]+" velto_curl_number "${velto_curl_line}")
math(EXPR velto_curl_major "(${velto_curl_number} >> 16) & 255")
math(EXPR velto_curl_minor "(${velto_curl_number} >> 8) & 255")
math(EXPR velto_curl_patch "${velto_curl_number} & 255")
set(VELTO_DEB_CURL_DEPENDS "libcurl4 (>= ${velto_curl_major}.${velto_curl_minor}.${velto_curl_patch})")

set(CPACK_PACKAGE_VENDOR "velto")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Manage your Veltohub projects from the terminal")
# The extended description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "velto signs in with a personal access token, lists your projects, shows a
project's deployment state, deploys and follows the deployment, reads or
follows logs, and edits environment variables. velto-sim, a local stand-in
for the service, is included for trying velto and testing scripts.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "velto developers <velto@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${VELTO_DEB_CURL_DEPENDS}")
set(CPACK_GENERATOR DEB)
include(CPack)
