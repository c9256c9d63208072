# Run by cpack once the files are staged: RPM systems' zsh reads completions
# from site-functions, Debian's from vendor-completions, where the install
# rules put velto's.
if(NOT CPACK_GENERATOR STREQUAL "RPM")
  return()
endif()
file(GLOB_RECURSE velto_zsh_completions "${CPACK_TEMPORARY_DIRECTORY}/_velto")
list(FILTER velto_zsh_completions INCLUDE REGEX "/share/zsh/vendor-completions/_velto$")
foreach(completion IN LISTS velto_zsh_completions)
  get_filename_component(vendor_dir ${completion} DIRECTORY)
  get_filename_component(zsh_dir ${vendor_dir} DIRECTORY)
  file(MAKE_DIRECTORY ${zsh_dir}/site-functions)
  file(RENAME ${completion} ${zsh_dir}/site-functions/_velto)
endforeach()
