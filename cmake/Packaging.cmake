# Installation and the Debian package.
#
#   cmake --install build [--prefix DIR]     (DESTDIR is honoured)
#   cd build && cpack -G DEB
#
# Installs bin/corvex, its PDF module lib/corvex/corvex-pdf.so, its graph module lib/corvex/corvex-graph.so, the manual page, the bash completion, the README and the
# example program under share/doc/corvex/.

include(GNUInstallDirs)

# The manual page is kept in docs/corvex.1 without a version; the installed copy
# gets the project version in the footer of its .TH line.
set(CORVEX_MAN_SOURCE ${CMAKE_SOURCE_DIR}/docs/corvex.1)
set(CORVEX_MAN_PAGE ${CMAKE_BINARY_DIR}/man/man1/corvex.1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CORVEX_MAN_SOURCE})
file(READ ${CORVEX_MAN_SOURCE} corvex_man_text)
set(corvex_man_title "\n.TH CORVEX 1 \"\" \"corvex\" ")
string(FIND "${corvex_man_text}" "${corvex_man_title}" corvex_man_at)
if(corvex_man_at EQUAL -1)
  message(FATAL_ERROR "docs/corvex.1 must hold the line: .TH CORVEX 1 \"\" \"corvex\" \"User Commands\"")
endif()
string(REPLACE "${corvex_man_title}" "\n.TH CORVEX 1 \"\" \"corvex ${PROJECT_VERSION}\" "
  corvex_man_text "${corvex_man_text}")
set(corvex_man_old "")
if(EXISTS ${CORVEX_MAN_PAGE})
  file(READ ${CORVEX_MAN_PAGE} corvex_man_old)
endif()
if(NOT corvex_man_old STREQUAL corvex_man_text)
  file(WRITE ${CORVEX_MAN_PAGE} "${corvex_man_text}")
endif()

install(TARGETS corvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET corvex_pdf)
  install(TARGETS corvex_pdf LIBRARY DESTINATION ${CORVEX_MODULE_DIR})
endif()
install(TARGETS corvex_gtags LIBRARY DESTINATION ${CORVEX_GTAGS_MODULE_DIR})
install(TARGETS corvex_graph LIBRARY DESTINATION ${CORVEX_MODULE_DIR})
install(FILES ${CORVEX_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/completion/corvex.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME corvex)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/completion/corvex.zsh
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions RENAME _corvex)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/completion/corvex.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
# Looked up when installing, so that examples added later need no new configure run.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
install(FILES ${CMAKE_SOURCE_DIR}/docs/corvex-index.schema.json DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
  OPTIONAL FILES_MATCHING PATTERN "*.pas" PATTERN "*.inc" PATTERN "*.PAS" PATTERN "*.INC")

# The Debian package.
set(CORVEX_PACKAGE_MAINTAINER "corvex maintainers <maintainers@corvex.invalid>"
  CACHE STRING "Maintainer named in the Debian package")
set(CPACK_PACKAGE_NAME corvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "corvex")
set(CPACK_PACKAGE_CONTACT "${CORVEX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pascal source lister with structure bars and cross references")
set(CPACK_PACKAGE_DESCRIPTION "\
corvex lists a Pascal program page by page to a printer, a disk file or the
screen, with page headings, line numbers, structure bars that show how the
blocks nest, marked reserved words, include files expanded in place and the
page of each called routine written after the call. After the listing it can
print a flow diagram of the calls, a procedure cross-reference and a variable
cross index. It has a full-screen options form and a batch mode.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CORVEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The built-in printer command is lp, from the CUPS client.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
# A PDF listing is drawn in DejaVu Sans Mono, found through fontconfig; the libraries the
# PDF module links (fontconfig, HarfBuzz, libdeflate) are found by dpkg-shlibdeps.
find_program(CORVEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CORVEX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
else()
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$" AND NOT CORVEX_SANITIZE)
    # These builds link libstdc++ and libgcc into the program: only the C library is needed.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libfontconfig1, libharfbuzz0b, libharfbuzz-subset0, libdeflate0, fonts-dejavu-core")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libfontconfig1, libharfbuzz0b, \
libharfbuzz-subset0, libdeflate0, fonts-dejavu-core")
  endif()
endif()
set(CPACK_GENERATOR DEB)
include(CPack)

# The manual page and the install tree are checked by the test suite.
if(TARGET corvex_tests)
  target_compile_definitions(corvex_tests PRIVATE CORVEX_MAN_PAGE="${CORVEX_MAN_PAGE}")
  add_test(NAME install_layout
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
      -DMODULE_DIR=${CORVEX_MODULE_DIR}
      -P ${CMAKE_SOURCE_DIR}/cmake/InstallLayoutTest.cmake)
endif()
