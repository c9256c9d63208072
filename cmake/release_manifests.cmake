# Writes the winget manifest set for the Windows installer and the scoop
# manifest for the zip, each naming its artefact by download address and
# SHA-256:
#   cmake -D VERSION=<x.y.z> -D BASE_URL=<url> -D ARTEFACTS=<folder> -D OUTPUT=<folder>
#         [-D PRODUCT_CODE=<{guid}>] -P release_manifests.cmake
# ARTEFACTS holds velto-<version>-windows-x64.msi and .zip; each is fetched
# from <BASE_URL>/v<version>/<file name>. The installer's product code is
# read from it with msiinfo unless given.
cmake_minimum_required(VERSION 3.25)

set(WINGET_PACKAGE_IDENTIFIER velto.velto)
set(WINGET_MANIFEST_VERSION 1.6.0)
set(HOMEPAGE https://veltohub.com)
set(templates ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows)

foreach(input VERSION BASE_URL ARTEFACTS OUTPUT)
  if(NOT DEFINED ${input} OR "${${input}}" STREQUAL "")
    message(FATAL_ERROR "release_manifests: ${input} is not set")
  endif()
endforeach()
# Both go into YAML and JSON text unquoted by anything but the templates.
if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "release_manifests: the version '${VERSION}' is not <major>.<minor>.<patch>")
endif()
if(NOT BASE_URL MATCHES "^https://[A-Za-z0-9._~:/%+@!$&()*,=-]+$")
  message(FATAL_ERROR "release_manifests: the download base '${BASE_URL}' is not an https URL of plain characters")
endif()
string(REGEX REPLACE "/+$" "" base "${BASE_URL}")

set(name velto-${VERSION}-windows-x64)
foreach(kind msi zip)
  set(file ${ARTEFACTS}/${name}.${kind})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "release_manifests: ${file} is missing; cpack writes it")
  endif()
  string(TOUPPER ${kind} KIND)
  file(SHA256 ${file} ${KIND}_SHA256)
  set(${KIND}_URL ${base}/v${VERSION}/${name}.${kind})
endforeach()
# winget's own manifests write the hash in capitals.
string(TOUPPER ${MSI_SHA256} MSI_SHA256)

if(NOT DEFINED PRODUCT_CODE)
  find_program(MSIINFO msiinfo REQUIRED)
  execute_process(COMMAND ${MSIINFO} export ${ARTEFACTS}/${name}.msi Property OUTPUT_VARIABLE properties
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "\nProductCode\t({[0-9A-F-]+})" found "${properties}")
  set(PRODUCT_CODE ${CMAKE_MATCH_1})
endif()
string(LENGTH "${PRODUCT_CODE}" length)
if(NOT PRODUCT_CODE MATCHES "^{[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+-[0-9A-F]+}$" OR NOT length EQUAL 38)
  message(FATAL_ERROR "release_manifests: no product code found in ${name}.msi")
endif()

# The winget layout: manifests/<first letter>/<publisher>/<package>/<version>/.
string(REPLACE "." "/" package_path ${WINGET_PACKAGE_IDENTIFIER})
string(SUBSTRING ${WINGET_PACKAGE_IDENTIFIER} 0 1 letter)
string(TOLOWER ${letter} letter)
set(winget ${OUTPUT}/winget/manifests/${letter}/${package_path}/${VERSION})
file(REMOVE_RECURSE ${OUTPUT}/winget ${OUTPUT}/scoop)
configure_file(${templates}/winget/version.yaml.in ${winget}/${WINGET_PACKAGE_IDENTIFIER}.yaml @ONLY)
configure_file(${templates}/winget/installer.yaml.in ${winget}/${WINGET_PACKAGE_IDENTIFIER}.installer.yaml @ONLY)
configure_file(${templates}/winget/locale.en-US.yaml.in ${winget}/${WINGET_PACKAGE_IDENTIFIER}.locale.en-US.yaml
               @ONLY)
configure_file(${templates}/scoop/velto.json.in ${OUTPUT}/scoop/velto.json @ONLY)
message(STATUS "winget manifests: ${winget}")
message(STATUS "scoop manifest: ${OUTPUT}/scoop/velto.json")
