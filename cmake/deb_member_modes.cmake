# Run by cpack once it has written the .deb files: CPack gives the three
# members of a .deb (debian-binary, control.tar.gz, data.tar.gz) the modes
# its umask gave the files it wrote them from. Each member's mode is written
# as rw-r--r--, as dpkg-deb writes it, in place in its header (an ar header:
# 60 bytes of text, the mode at byte 40, the size at byte 48).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE ${deb} deb_size)
  set(offset 8)
  while(offset LESS deb_size)
    file(READ ${deb} header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "deb_member_modes: ${deb} has no ar header at byte ${offset}")
    endif()
    math(EXPR mode_offset "${offset} + 40")
    execute_process(COMMAND sh -c "printf '%-8s' 100644 | dd of=\"$1\" bs=1 seek=\"$2\" conv=notrunc status=none"
                            sh ${deb} ${mode_offset}
                    COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
