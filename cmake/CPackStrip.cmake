# Run by cpack on the installed files before it packs them
# (CPACK_PRE_BUILD_SCRIPTS). CPACK_STRIP_FILES has stripped the programs and
# shared libraries of their symbols and debug information; this removes what
# Debian's dh_strip removes besides: the compilers' .comment and .note
# sections, and the debug information of static libraries.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 8 HEX)
  if(magic MATCHES "^7f454c46")
    set(options)
  elseif(magic STREQUAL "213c617263683e0a")
    set(options --strip-debug --enable-deterministic-archives)
  else()
    continue()
  endif()
  execute_process(COMMAND "${CPACK_BARDOLEX_STRIP}" ${options} --remove-section=.comment
                          --remove-section=.note "${file}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
