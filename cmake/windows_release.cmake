# The Windows release beyond the zip: the installer, which cpack writes with
# its External generator when wixl and msibuild are at hand (Debian's wixl
# and msitools), and the target release_manifests, which writes the winget
# and scoop manifests from the two artefacts once cpack has made them.

find_program(VELTO_WIXL wixl)
find_program(VELTO_MSIBUILD msibuild)
if(VELTO_WIXL AND VELTO_MSIBUILD)
  list(APPEND CPACK_GENERATOR External)
  set(CPACK_EXTERNAL_ENABLE_STAGING ON)
  set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/windows_installer.cmake)
  set(CPACK_VELTO_WIXL ${VELTO_WIXL})
  set(CPACK_VELTO_MSIBUILD ${VELTO_MSIBUILD})
  set(CPACK_VELTO_WXS ${PROJECT_SOURCE_DIR}/packaging/windows/velto.wxs)
  # The same in every release: it is how a newer package finds and replaces
  # an installed older one.
  set(CPACK_VELTO_UPGRADE_CODE 5CFDF9BF-89CC-440B-9A57-95150B3E750C)
else()
  message(STATUS "No wixl or msibuild (packages wixl, msitools): cpack writes the zip alone")
endif()

# The release process replaces the placeholder with where it uploads the
# artefacts: each is fetched from <base>/v<version>/<file name>.
set(VELTO_RELEASE_BASE_URL "https://example.invalid/velto/releases/download" CACHE STRING
    "Download base of the release artefacts named in the winget and scoop manifests")
add_custom_target(release_manifests
  COMMAND ${CMAKE_COMMAND} -D VERSION=${PROJECT_VERSION} -D BASE_URL=${VELTO_RELEASE_BASE_URL}
          -D ARTEFACTS=${CMAKE_BINARY_DIR} -D OUTPUT=${CMAKE_BINARY_DIR}/manifests
          -P ${CMAKE_CURRENT_LIST_DIR}/release_manifests.cmake
  VERBATIM)
