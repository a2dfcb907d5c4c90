# Read by cpack for each package generator it runs (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_BARDOLEX_INSTALL_PREFIX STREQUAL "/usr" OR NOT CPACK_BARDOLEX_HARDENING)
    message(FATAL_ERROR
            "The Debian packages come from a hardened build configured for /usr, whose "
            "manuals name /usr/share/bardolex; this one is for "
            "${CPACK_BARDOLEX_INSTALL_PREFIX}, hardening ${CPACK_BARDOLEX_HARDENING}. "
            "Build them with: cmake --workflow --preset package")
  endif()
  # Each package's description begins with its own synopsis; CPack would put
  # the project's in front of every one.
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
