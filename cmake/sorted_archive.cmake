# Run by cpack once it has written the archive: CPack takes the files in the
# order the file system lists them and with the owner of whoever runs it, so
# the archive is written again from its own contents with GNU tar: members
# sorted by name, owned by root, at the release time (SOURCE_DATE_EPOCH),
# with modes that no umask changed (folders and programs rwxr-xr-x, other
# files rw-r--r--), compressed without a name or time.
if(NOT CPACK_GENERATOR STREQUAL "TGZ")
  return()
endif()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(FATAL_ERROR "sorted_archive: SOURCE_DATE_EPOCH is not set")
endif()
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  if(NOT archive MATCHES "\\.tar\\.gz$")
    continue()
  endif()
  set(unpacked ${archive}.contents)
  file(REMOVE_RECURSE ${unpacked})
  file(MAKE_DIRECTORY ${unpacked})
  execute_process(COMMAND tar -xzf ${archive} -C ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB top RELATIVE ${unpacked} ${unpacked}/*)
  list(SORT top)
  execute_process(COMMAND tar --create --file=- --directory=${unpacked} --sort=name --format=gnu
                          --owner=root:0 --group=root:0 --mtime=@$ENV{SOURCE_DATE_EPOCH} --mode=u=rwX,go=rX
                          -- ${top}
                  COMMAND gzip -9n
                  OUTPUT_FILE ${archive}.sorted
                  COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME ${archive}.sorted ${archive})
  file(REMOVE_RECURSE ${unpacked})
endforeach()
