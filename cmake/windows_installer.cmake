# CPack's External generator runs this to write the Windows installer
# velto-<version>-windows-x64.msi from the staged release files, the same
# ones the zip holds. wixl compiles packaging/windows/velto.wxs; what it
# cannot express is added to the database afterwards with msibuild.

set(msi ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
set(epoch ${CPACK_VELTO_SOURCE_DATE_EPOCH})

# The cabinet records each file's modification time, in local time: every
# staged file gets the release's time, and wixl runs in UTC.
set(staging ${CPACK_TEMPORARY_DIRECTORY})
file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE ${staging} ${staging}/*)
execute_process(COMMAND touch -d @${epoch} ${staged} WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)

# wixl would make both codes up at random. Derived instead from all that
# goes into the package, they stay the same for the same files and change
# with anything it installs or how: a package of another version or of other
# files replaces this one. CPACK_VELTO_PRODUCT_CODE, when given, replaces the
# derived product code (the installer check's stand-in for another build of
# the same version).
file(SHA256 ${CPACK_VELTO_WXS} wxs_hash)
file(SHA256 ${CMAKE_CURRENT_LIST_FILE} script_hash)
set(inputs "velto ${CPACK_PACKAGE_VERSION}\nwxs ${wxs_hash}\nscript ${script_hash}\n")
foreach(name IN LISTS staged)
  file(SHA256 ${staging}/${name} hash)
  string(APPEND inputs "${name} ${hash}\n")
endforeach()
set(product_code ${CPACK_VELTO_PRODUCT_CODE})
if(NOT product_code)
  string(UUID product_code NAMESPACE ${CPACK_VELTO_UPGRADE_CODE} NAME "product\n${inputs}" TYPE SHA1 UPPER)
endif()
string(UUID package_code NAMESPACE ${CPACK_VELTO_UPGRADE_CODE} NAME "package ${product_code}\n${inputs}" TYPE SHA1
       UPPER)

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${CPACK_VELTO_WIXL} --arch x64 -D Version=${CPACK_PACKAGE_VERSION}
          -D UpgradeCode=${CPACK_VELTO_UPGRADE_CODE} -D ProductCode=${product_code} -o ${msi} ${CPACK_VELTO_WXS}
  WORKING_DIRECTORY ${staging}  # wixl takes no absolute source paths
  COMMAND_ERROR_IS_FATAL ANY)

# wixl knows no Environment element. "=-": set while the component is
# installed, taken out again when it is removed; no "*": the user's
# variable, not the machine's; "[~];" first: appended to what PATH holds,
# never replacing it.
set(environment_table
    "CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)")
set(path_entry
    "INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) VALUES ('UserPath', '=-PATH', '[~];[INSTALLDIR]', 'Program')")
# Where the Windows Installer's own sequence puts these two actions.
set(remove_action "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)")
set(write_action "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)")
# Nor AllowSameVersionUpgrades: without it a rebuilt package of the version
# installed would go in beside it, a second entry owning the same files. The
# upgrade row's attributes (1, detect and remove) are part of its key, so it
# is written anew with the maximum version included (512).
set(upgrade_row_out "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'")
set(upgrade_row_in
    "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('{${CPACK_VELTO_UPGRADE_CODE}}', '${CPACK_PACKAGE_VERSION}', 513, 'WIX_UPGRADE_DETECTED')")
execute_process(
  COMMAND ${CPACK_VELTO_MSIBUILD} ${msi} -q "${environment_table}" -q "${path_entry}" -q "${remove_action}"
          -q "${write_action}" -q "${upgrade_row_out}" -q "${upgrade_row_in}"
  COMMAND_ERROR_IS_FATAL ANY)

# wixl reads no package code from the source and writes the time it ran as
# the package's creation and last save: the summary information is written
# again with the derived code and the release's time (SOURCE_DATE_EPOCH, as
# string(TIMESTAMP) reads it: cmake/windows_package_time.cmake).
string(TIMESTAMP release_time "%Y/%m/%d %H:%M:%S" UTC)
execute_process(COMMAND ${CPACK_VELTO_MSIINFO} export ${msi} _SummaryInformation
                OUTPUT_VARIABLE summary COMMAND_ERROR_IS_FATAL ANY)
foreach(field "9\t{${package_code}}" "12\t${release_time}" "13\t${release_time}")
  string(REGEX MATCH "^[0-9]+\t" id "${field}")
  if(NOT summary MATCHES "\n${id}")
    message(FATAL_ERROR "${msi}: its summary information has no property ${id}")
  endif()
  string(REGEX REPLACE "\n${id}[^\r\n]*" "\n${field}" summary "${summary}")
endforeach()
set(summary_folder ${CPACK_TOPLEVEL_DIRECTORY}/summary)
file(MAKE_DIRECTORY ${summary_folder})
file(WRITE ${summary_folder}/_SummaryInformation.idt "${summary}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${CPACK_VELTO_MSIBUILD} ${msi} -i _SummaryInformation.idt
                WORKING_DIRECTORY ${summary_folder} COMMAND_ERROR_IS_FATAL ANY)

set(CPACK_EXTERNAL_BUILT_PACKAGES ${msi})
