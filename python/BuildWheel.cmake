# Run by the bardolex_wheel target: builds the wheel with setuptools against
# LIBRARY (the static libbardolex), offline, into BINARY/dist, and unpacks it
# into BINARY/unpacked for the installation.
file(REMOVE_RECURSE "${BINARY}/dist" "${BINARY}/unpacked")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env
          "BARDOLEX_STATIC_LIBRARY=${LIBRARY}" "BARDOLEX_BUILD_BASE=${BINARY}/setuptools"
          "CC=${CC}" "CXX=${CXX}" "BARDOLEX_WERROR=${WERROR}"
          "${PYTHON}" -m build --wheel --no-isolation --outdir "${BINARY}/dist" "${SOURCE}"
  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the wheel did not build:\n${log}")
endif()
file(GLOB wheel "${BINARY}/dist/bardolex-*.whl")
file(ARCHIVE_EXTRACT INPUT "${wheel}" DESTINATION "${BINARY}/unpacked")
message(STATUS "Built ${wheel}")
file(TOUCH "${STAMP}")
