# Manual pages: doc/PAGE.in (or doc/PAGE, when it names no installed path)
# with @BARDOLEX_DATA_DIR@ replaced at configure time by the folder the
# vocabularies are installed in, written as build/doc/PAGE to read with
# man -l, and installed compressed as Debian does: gzip -9n, so that the
# archive holds neither a file name nor a time and builds are reproducible.
include(GNUInstallDirs)
set(BARDOLEX_DATA_DIR "${CMAKE_INSTALL_FULL_DATADIR}/bardolex")
find_program(BARDOLEX_GZIP gzip REQUIRED)

# bardolex_manual(PAGE COMPONENT NAME): PAGE is the file name in doc/, its
# extension the manual section ("bardolex.1", "libbardolex.3").
function(bardolex_manual page)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPONENT" "")
  set(source "${PROJECT_SOURCE_DIR}/doc/${page}")
  if(EXISTS "${source}.in")
    string(APPEND source ".in")
  endif()
  set(output "${PROJECT_BINARY_DIR}/doc/${page}")
  configure_file("${source}" "${output}" @ONLY)
  execute_process(COMMAND "${BARDOLEX_GZIP}" -9nc "${output}" OUTPUT_FILE "${output}.gz"
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "[^.]+$" section "${page}")
  install(FILES "${output}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}"
          COMPONENT ${arg_COMPONENT})
endfunction()
