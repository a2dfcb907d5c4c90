# How an installation becomes packages: one Debian package per install
# component, and the source archive. The components are bardolex (the
# commands, their manuals and completions, the vocabularies) and, where the library is built,
# libbardolex1 (the shared library) and libbardolex-dev (what programs using
# it are built with), and with BARDOLEX_PYTHON python3-bardolex (the Python
# package); each install() rule names its component.
#
#   cmake --workflow --preset package            # build-package/*.deb
#   (cd build && cpack --config CPackSourceConfig.cmake)

set(bardolex_packages bardolex)
if(TARGET bardolex_library)
  list(APPEND bardolex_packages libbardolex1 libbardolex-dev)
endif()
if(TARGET bardolex_wheel AND BARDOLEX_PYTHON)
  list(APPEND bardolex_packages python3-bardolex)
endif()

# Debian's own tools read DEBFULLNAME and DEBEMAIL for the packager.
set(maintainer "Bardolex developers <bardolex@example.org>")
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
set(BARDOLEX_PACKAGE_MAINTAINER "${maintainer}" CACHE STRING
    "Name <address> of whoever builds the packages: their Maintainer field and changelog signature")

# Every package carries the copyright file and the changelog in its own
# folder under /usr/share/doc, as Debian requires; a plain cmake --install
# leaves out these and the lintian overrides (EXCLUDE_FROM_ALL), which only
# packages need.
file(STRINGS packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^bardolex \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog has no entry for version ${PROJECT_VERSION} on top")
endif()
set(changelog "${PROJECT_BINARY_DIR}/packaging/changelog")
configure_file(packaging/changelog "${changelog}" @ONLY)
execute_process(COMMAND "${BARDOLEX_GZIP}" -9nc "${changelog}" OUTPUT_FILE "${changelog}.gz"
                COMMAND_ERROR_IS_FATAL ANY)
foreach(package IN LISTS bardolex_packages)
  install(FILES packaging/copyright "${changelog}.gz"
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
          COMPONENT ${package} EXCLUDE_FROM_ALL)
  # lintian reads the program's fixed messages as misspellings; each override
  # in these files says why, one line above it.
  set(overrides "${PROJECT_BINARY_DIR}/packaging/${package}.lintian-overrides")
  if(EXISTS "${PROJECT_SOURCE_DIR}/packaging/${package}.lintian-overrides")
    configure_file(packaging/${package}.lintian-overrides "${overrides}" @ONLY)
    install(FILES "${overrides}"
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${package}
            COMPONENT ${package} EXCLUDE_FROM_ALL)
  endif()
endforeach()

# Values reach cpack as written here, backslashes included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME bardolex)
set(CPACK_PACKAGE_VENDOR "The Bardolex developers")
set(CPACK_PACKAGE_CONTACT "${BARDOLEX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "writes a short random poem from a vocabulary file")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_BARDOLEX_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/CPackStrip.cmake")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${bardolex_packages})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE bardolex)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BARDOLEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Debian packages are built from a hardened build configured for /usr
# (the package preset), since the manuals name the installed vocabulary folder.
set(CPACK_BARDOLEX_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_BARDOLEX_HARDENING "${BARDOLEX_HARDENING}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake")

set(CPACK_DEBIAN_BARDOLEX_PACKAGE_NAME bardolex)
set(CPACK_DEBIAN_BARDOLEX_PACKAGE_SECTION text)
string(CONCAT CPACK_DEBIAN_BARDOLEX_DESCRIPTION
       "writes a short random poem from a vocabulary file\n"
       "Bardolex writes one short poem of randomly composed lines from a plain-text\n"
       "vocabulary of exclamations, nouns, verb templates and qualities. The same\n"
       "seed, vocabulary and options always give the same poem. A sample\n"
       "vocabulary and further examples are included; bardolex-lint, which\n"
       "reports every problem of a vocabulary file with its line;\n"
       "bardolex-poem, which writes many poems at once as text, JSON or Markdown,\n"
       "finds vocabularies by name and completes in bash, zsh and fish; and\n"
       "bardolex-lsp, a language server that gives editors those findings as you\n"
       "type, completion, an outline and colours for vocabulary files.")

if(TARGET bardolex_library)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

  set(CPACK_DEBIAN_LIBBARDOLEX1_PACKAGE_NAME libbardolex1)
  set(CPACK_DEBIAN_LIBBARDOLEX1_PACKAGE_SECTION libs)
  string(CONCAT CPACK_DEBIAN_LIBBARDOLEX1_DESCRIPTION
         "library that writes short random poems from a vocabulary\n"
         "libbardolex loads a Bardolex vocabulary file once and composes any number\n"
         "of poems from it, byte for byte what the bardolex command writes for the\n"
         "same seed and options, from any number of threads. Errors come back as\n"
         "values with the command's messages.\n"
         "\n"
         "This package holds the shared library.")
  # Debian updates the loader's cache through the ldconfig trigger. CPack
  # would add postinst and postrm scripts that run ldconfig instead, unless
  # the package names scripts of its own; naming ones that do not exist
  # leaves both out (CPack warns of them, and adds only the files it finds).
  set(CPACK_DEBIAN_LIBBARDOLEX1_PACKAGE_CONTROL_EXTRA
      "${PROJECT_SOURCE_DIR}/packaging/libbardolex1/triggers"
      "${PROJECT_BINARY_DIR}/packaging/libbardolex1/ldconfig-by-trigger/postinst"
      "${PROJECT_BINARY_DIR}/packaging/libbardolex1/ldconfig-by-trigger/postrm")

  set(CPACK_DEBIAN_LIBBARDOLEX-DEV_PACKAGE_NAME libbardolex-dev)
  set(CPACK_DEBIAN_LIBBARDOLEX-DEV_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_LIBBARDOLEX-DEV_PACKAGE_DEPENDS "libbardolex1 (= ${PROJECT_VERSION})")
  string(CONCAT CPACK_DEBIAN_LIBBARDOLEX-DEV_DESCRIPTION
         "library that writes short random poems from a vocabulary (development)\n"
         "libbardolex loads a Bardolex vocabulary file once and composes any number\n"
         "of poems from it, byte for byte what the bardolex command writes for the\n"
         "same seed and options, from any number of threads. Errors come back as\n"
         "values with the command's messages.\n"
         "\n"
         "This package holds the C header, the static library, the CMake package\n"
         "(find_package(Bardolex)), the pkg-config file and the manual page.")
endif()

if(TARGET bardolex_wheel AND BARDOLEX_PYTHON)
  set(CPACK_DEBIAN_PYTHON3-BARDOLEX_PACKAGE_NAME python3-bardolex)
  set(CPACK_DEBIAN_PYTHON3-BARDOLEX_PACKAGE_SECTION python)
  # The module is built on the stable ABI of 3.9, and so serves every
  # python3 from 3.9 on; it carries libbardolex and the C++ runtime inside.
  set(CPACK_DEBIAN_PYTHON3-BARDOLEX_PACKAGE_DEPENDS "python3 (>= 3.9)")
  string(CONCAT CPACK_DEBIAN_PYTHON3-BARDOLEX_DESCRIPTION
         "Python module that writes short random poems from a vocabulary\n"
         "The bardolex module loads a Bardolex vocabulary file once and composes any\n"
         "number of poems from it, byte for byte what the bardolex command writes for\n"
         "the same seed and options, from any number of threads. Errors come back as\n"
         "exceptions carrying the command's messages; it also lints vocabularies as\n"
         "bardolex-lint does, and python3 -m bardolex runs the command itself.")
  # Byte-compiled on installation and cleaned away on removal, as Debian's
  # Python packages are.
  set(CPACK_DEBIAN_PYTHON3-BARDOLEX_PACKAGE_CONTROL_EXTRA
      "${PROJECT_SOURCE_DIR}/packaging/python3-bardolex/postinst"
      "${PROJECT_SOURCE_DIR}/packaging/python3-bardolex/prerm")
endif()

# The source archive builds and tests offline from what it holds: everything
# but version control, build folders and downloaded JavaScript packages.
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" source_dir "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "bardolex-${PROJECT_VERSION}")
set(CPACK_SOURCE_IGNORE_FILES
    "^${source_dir}/\\.git(/|$)"
    "^${source_dir}/(build|out)(-[^/]*)?(/|$)"
    "^${source_dir}/python/(build|dist)(/|$)"
    "/__pycache__(/|$)"
    "\\.egg-info(/|$)"
    "/node_modules(/|$)"
    "\\.vsix$"
    "\\.swp$"
    "~$")

include(CPack)
