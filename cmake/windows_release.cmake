# The Windows release beyond the zip: the installer, which cpack writes with
# its External generator when wixl and msibuild are at hand (Debian's wixl
# and msitools).

find_program(VELTO_WIXL wixl)
find_program(VELTO_MSIBUILD msibuild)
if(VELTO_WIXL AND VELTO_MSIBUILD)
  list(APPEND CPACK_GENERATOR External)
  set(CPACK_EXTERNAL_ENABLE_STAGING ON)
  set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/windows_installer.cmake)
  set(CPACK_VELTO_WIXL ${VELTO_WIXL})
  set(CPACK_VELTO_MSIBUILD ${VELTO_MSIBUILD})
  set(CPACK_VELTO_WXS ${PROJECT_SOURCE_DIR}/packaging/windows/velto.wxs)
else()
  message(STATUS "No wixl or msibuild (packages wixl, msitools): cpack writes the zip alone")
endif()

