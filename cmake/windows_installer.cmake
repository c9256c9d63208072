# CPack's External generator runs this to write the Windows installer
# velto-<version>-windows-x64.msi from the staged release files, the same
# ones the zip holds. wixl compiles packaging/windows/velto.wxs; it knows no
# Environment element, so the user-PATH entry and the two actions that
# write and remove it are added to the database afterwards with msibuild.

set(msi ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
execute_process(
  COMMAND ${CPACK_VELTO_WIXL} --arch x64 -D Version=${CPACK_PACKAGE_VERSION} -o ${msi} ${CPACK_VELTO_WXS}
  WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}  # wixl takes no absolute source paths
  COMMAND_ERROR_IS_FATAL ANY)

# "=-": set while the component is installed, take out again when it is
# removed; no "*": the user's variable, not the machine's; "[~];" first:
# appended to what PATH holds, never replacing it.
set(environment_table
    "CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)")
set(path_entry
    "INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) VALUES ('UserPath', '=-PATH', '[~];[INSTALLDIR]', 'Program')")
# Where the Windows Installer's own sequence puts these two actions.
set(remove_action "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)")
set(write_action "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)")
execute_process(
  COMMAND ${CPACK_VELTO_MSIBUILD} ${msi} -q "${environment_table}" -q "${path_entry}" -q "${remove_action}"
          -q "${write_action}"
  COMMAND_ERROR_IS_FATAL ANY)

set(CPACK_EXTERNAL_BUILT_PACKAGES ${msi})
