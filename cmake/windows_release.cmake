# The Windows release: the zip, written anew after cpack makes it so that
# it holds no builder's times or ids; the installer, which cpack writes with
# its External generator when wixl and msibuild are at hand (Debian's wixl
# and msitools); and the target release_manifests, which writes the winget
# and scoop manifests from the two artefacts once cpack has made them.

# Two builds of one commit give the same artefacts: every time they record
# is the release's one, taken when cpack runs (cmake/windows_package_time.cmake).
find_program(VELTO_PYTHON python3 REQUIRED)
set(CPACK_VELTO_PYTHON ${VELTO_PYTHON})
set(CPACK_VELTO_ZIP_WRITER ${CMAKE_CURRENT_LIST_DIR}/windows_zip.py)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows_package_time.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake)

find_program(VELTO_WIXL wixl)
find_program(VELTO_MSIBUILD msibuild)
find_program(VELTO_MSIINFO msiinfo)
if(VELTO_WIXL AND VELTO_MSIBUILD AND VELTO_MSIINFO)
  list(APPEND CPACK_GENERATOR External)
  set(CPACK_EXTERNAL_ENABLE_STAGING ON)
  set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/windows_installer.cmake)
  set(CPACK_VELTO_WIXL ${VELTO_WIXL})
  set(CPACK_VELTO_MSIBUILD ${VELTO_MSIBUILD})
  set(CPACK_VELTO_MSIINFO ${VELTO_MSIINFO})
  set(CPACK_VELTO_WXS ${PROJECT_SOURCE_DIR}/packaging/windows/velto.wxs)
  # The same in every release: it is how a newer package finds and replaces
  # an installed older one.
  set(CPACK_VELTO_UPGRADE_CODE 5CFDF9BF-89CC-440B-9A57-95150B3E750C)
else()
  message(STATUS "No wixl, msibuild or msiinfo (packages wixl, msitools): cpack writes the zip alone")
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
