# The packages, made by cpack from the install rules. In the Windows build,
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

# The packages for Linux, from the install rules, in the build folder, each
# named for the processor it is built for (<deb>, <rpm>, <archive>: amd64,
# x86_64, x86_64 or arm64, aarch64, arm64):
#   cpack -G DEB   velto_<version>_<deb>.deb and velto-sim_<version>_<deb>.deb
#   cpack -G RPM   velto-<version>-1.<rpm>.rpm (velto alone, below)
#   cpack -G TGZ   velto-<version>-linux-<archive>.tar.gz, the programs with
#                  their pages, completions and README, for other systems
# velto goes in a package of its own: built against the Debian 11 root
# (VELTO_SYSROOT), it asks for no newer C library or libcurl than that
# system's, where the simulator needs whatever its build machine has. A
# build without the simulator (VELTO_SIM=OFF) makes no package of it.

# The processor in the words of each kind of package.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|amd64|AMD64)$")
  set(velto_deb_architecture amd64)
  set(velto_rpm_architecture x86_64)
  set(velto_archive_architecture x86_64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(velto_deb_architecture arm64)
  set(velto_rpm_architecture aarch64)
  set(velto_archive_architecture arm64)
else()
  message(FATAL_ERROR "no package architecture known for the processor ${CMAKE_SYSTEM_PROCESSOR}")
endif()

# libcurl is opened at run time, so no tool that reads the program finds it:
# the lowest release velto accepts is read from the loader, which refuses
# older ones.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/curl_library.cpp velto_curl_line
     REGEX "oldest_usable_version = 0x[0-9a-fA-F]+")
string(REGEX MATCH "0x[0-9a-fA-F]+" velto_curl_number "${velto_curl_line}")
math(EXPR velto_curl_major "(${velto_curl_number} >> 16) & 255")
math(EXPR velto_curl_minor "(${velto_curl_number} >> 8) & 255")
math(EXPR velto_curl_patch "${velto_curl_number} & 255")
set(velto_curl_floor "${velto_curl_major}.${velto_curl_minor}.${velto_curl_patch}")
# The C library of the system a release build was made against.
set(velto_libc_floor "")
if(VELTO_SYSROOT)
  file(GLOB velto_root_libc ${VELTO_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/libc-*.so)
  string(REGEX MATCH "libc-([0-9.]+)\\.so$" velto_root_libc_match "${velto_root_libc}")
  set(velto_libc_floor ${CMAKE_MATCH_1})
endif()

# Who answers for the packages and who holds the copyright: each one setting.
# The publisher has chosen no licence yet, so the packages grant none.
set(VELTO_MAINTAINER "velto maintainers <maintainers@veltohub.com>" CACHE STRING
    "The packages' maintainer, as \"name <address>\"")
set(VELTO_COPYRIGHT_HOLDER "velto maintainers" CACHE STRING "Who holds the copyright of velto")
set(VELTO_RPM_LICENSE "LicenseRef-AllRightsReserved" CACHE STRING
    "The RPM packages' License field: the licence's SPDX name once one is chosen")
set(VELTO_URL "https://veltohub.com" CACHE STRING "The project's home page, named by the packages")

set(CPACK_PACKAGE_VENDOR "velto")
set(CPACK_PACKAGE_CONTACT "${VELTO_MAINTAINER}")
set(CPACK_COMPONENTS_ALL velto)
if(TARGET velto-sim)
  list(APPEND CPACK_COMPONENTS_ALL sim)
endif()
set(CPACK_STRIP_FILES ON)

# Each package's copyright and changelog, where Debian looks for them; the
# changelog compressed without a name or time, so that it is the same bytes
# in every build.
set(velto_package_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright.in ${velto_package_dir}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog.in ${velto_package_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${velto_package_dir}/changelog.gz
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${velto_package_dir}/changelog ${velto_package_dir}/changelog.gz
  DEPENDS ${velto_package_dir}/changelog
  VERBATIM)
add_custom_target(velto_package_files ALL DEPENDS ${velto_package_dir}/changelog.gz)
install(FILES ${velto_package_dir}/copyright ${velto_package_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(TARGET velto-sim)
  install(FILES ${velto_package_dir}/copyright ${velto_package_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velto-sim COMPONENT sim)
endif()

# The compiler's names in .comment are no use to anyone who installs the
# packages: dropped from each installed program when cpack strips it.
foreach(program IN ITEMS velto velto-sim)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(component velto)
  if(program STREQUAL "velto-sim")
    set(component sim)
  endif()
  install(CODE "
if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT ${component})
endforeach()

# Debian: each package's dependencies are what its program links, and
# velto's also the C library and libcurl at the floor, each package named
# once at the higher version.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${velto_deb_architecture})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_VELTO_PACKAGE_NAME velto)
set(CPACK_DEBIAN_SIM_PACKAGE_NAME velto-sim)
# Each description's first line is its package's summary: no summary is set
# for the whole project, which CPack would put above both.
set(velto_summary "Manage your Veltohub projects from the terminal")
set(velto_description "velto signs in with a personal access token, lists your projects, shows a
project's deployment state, deploys and follows the deployment, reads or
follows logs, and edits environment variables.")
set(velto_sim_summary "Local stand-in for the Veltohub service")
set(velto_sim_description "velto-sim serves the Veltohub API on the loopback, with demo projects, for
trying velto and testing scripts without an account.")
set(CPACK_DEBIAN_VELTO_DESCRIPTION "${velto_summary}\n${velto_description}")
set(CPACK_DEBIAN_SIM_DESCRIPTION "${velto_sim_summary}\n${velto_sim_description}")
set(velto_deb_depends "libcurl4 (>= ${velto_curl_floor})")
if(velto_libc_floor)
  string(PREPEND velto_deb_depends "libc6 (>= ${velto_libc_floor}), ")
endif()
# dpkg-shlibdeps's list would stand beside the floors, naming the C library
# twice, and it reads only programs of the build machine's processor: each
# program's list is read by scripts/deb-depends, with the floors merged in,
# against the root it was built with, when cpack runs: velto's the Debian 11
# root (VELTO_SYSROOT), or else the cross build's own (VELTO_TARGET_ROOT,
# cmake/linux-arm64.toolchain.cmake) or this machine; the simulator's in a
# cross build the cross build's own, in a native one what dpkg-shlibdeps
# finds.
set(CPACK_DEBIAN_VELTO_PACKAGE_SHLIBDEPS OFF)
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()
set(velto_depends_script ${CMAKE_CURRENT_SOURCE_DIR}/scripts/deb-depends)
set(velto_depends_config "")
foreach(component IN ITEMS velto sim)
  set(program velto)
  set(root ${VELTO_SYSROOT})
  if(NOT root)
    set(root ${VELTO_TARGET_ROOT})
  endif()
  if(NOT root AND NOT CMAKE_CROSSCOMPILING)
    set(root /)
  endif()
  set(floors "${velto_deb_depends}")
  if(component STREQUAL "sim")
    if(NOT TARGET velto-sim OR NOT CMAKE_CROSSCOMPILING)
      continue()
    endif()
    set(program velto-sim)
    set(root ${VELTO_TARGET_ROOT})
    set(floors "")
  endif()
  if(NOT root)
    message(FATAL_ERROR "a cross build's packages need the root ${program} is built against")
  endif()
  string(TOUPPER ${component} upper)
  string(APPEND velto_depends_config "
execute_process(COMMAND ${velto_depends_script} ${CMAKE_OBJDUMP} ${root} ${CMAKE_LIBRARY_ARCHITECTURE} $<TARGET_FILE:${program}> \"${floors}\"
                OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS \"\${depends}\")
")
endforeach()
# The release time every package records, for itself and its files, is
# taken when cpack runs (cmake/source_date_epoch.cmake): CPack and rpmbuild
# read it from the environment.
set(velto_release_time_config "
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
if(DEFINED SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} \${SOURCE_DATE_EPOCH})
endif()
")
# The RPM systems velto supports lack cpp-httplib's library, which Debian
# has only as a shared one: the simulator is packaged for Debian alone.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/package_depends.cmake
     CONTENT "${velto_release_time_config}if(CPACK_GENERATOR STREQUAL \"DEB\")${velto_depends_config}endif()
if(CPACK_GENERATOR STREQUAL \"RPM\")
  set(CPACK_PACKAGE_RELOCATABLE OFF)
  set(CPACK_COMPONENTS_ALL velto)
endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package_depends.cmake)

# RPM: rpmbuild finds the libraries each program links; velto's libcurl and
# C library at the floor are named by their packages.
set(CPACK_RPM_COMPONENT_INSTALL ON)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${velto_rpm_architecture})
set(CPACK_RPM_VELTO_PACKAGE_NAME velto)
set(CPACK_RPM_SIM_PACKAGE_NAME velto-sim)
set(CPACK_RPM_VELTO_PACKAGE_SUMMARY "${velto_summary}")
set(CPACK_RPM_SIM_PACKAGE_SUMMARY "${velto_sim_summary}")
set(CPACK_RPM_VELTO_PACKAGE_DESCRIPTION "${velto_description}")
set(CPACK_RPM_SIM_PACKAGE_DESCRIPTION "${velto_sim_description}")
set(CPACK_RPM_PACKAGE_LICENSE "${VELTO_RPM_LICENSE}")
set(CPACK_RPM_PACKAGE_URL "${VELTO_URL}")
# rpmbuild names the packager from its macro; CPack has no field for it.
# The same bytes from every build of one commit: the build time is the
# release time, no file is newer than it, and the build machine's name is
# a fixed word.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${VELTO_MAINTAINER}
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/rpm_completions.cmake)
# Installed where the system puts programs, never elsewhere: CPack makes an
# RPM relocatable unless the project says otherwise, as it does below for
# RPM alone (package_depends.cmake).
set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
# The folders the system's own packages own: each package owns only the
# files it puts in them, and the folders named for it.
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
     /usr/share/man /usr/share/man/man1 /usr/share/bash-completion /usr/share/bash-completion/completions
     /usr/share/zsh /usr/share/zsh/vendor-completions /usr/share/zsh/site-functions /usr/share/fish
     /usr/share/fish/vendor_completions.d)
set(velto_rpm_requires "libcurl >= ${velto_curl_floor}")
if(velto_libc_floor)
  string(PREPEND velto_rpm_requires "glibc >= ${velto_libc_floor}, ")
endif()
set(CPACK_RPM_VELTO_PACKAGE_REQUIRES "${velto_rpm_requires}")

# The archive: everything in one folder named like the file. The packages
# above name their files themselves.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_PACKAGE_FILE_NAME velto-${PROJECT_VERSION}-linux-${velto_archive_architecture})

# The same bytes from every build of one commit, whoever makes them and
# with whatever umask: each staged file at the release time and a fixed mode,
# the .deb's members' modes fixed, and the archive's members sorted and
# owned by root.
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/staged_files.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_member_modes.cmake
    ${CMAKE_CURRENT_LIST_DIR}/sorted_archive.cmake)

set(CPACK_GENERATOR DEB)
include(CPack)
