# CPack's External generator runs this to write the Windows installer
# velto-<version>-windows-x64.msi from the staged release files, the same
# ones the zip holds. wixl compiles packaging/windows/velto.wxs; what it
# cannot express is added to the database afterwards with msibuild.

set(msi ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
execute_process(
  COMMAND ${CPACK_VELTO_WIXL} --arch x64 -D Version=${CPACK_PACKAGE_VERSION}
          -D UpgradeCode=${CPACK_VELTO_UPGRADE_CODE} -o ${msi} ${CPACK_VELTO_WXS}
  WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}  # wixl takes no absolute source paths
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

set(CPACK_EXTERNAL_BUILT_PACKAGES ${msi})
