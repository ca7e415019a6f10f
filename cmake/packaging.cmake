# Installation (cmake --install) and the Debian package (cpack -G DEB):
# the programs, their man pages and the example board.
# Included from the top CMakeLists.txt after the program targets.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging-windows.cmake)
  return()
endif()
include(GNUInstallDirs)

set(QUILLDEX_MAINTAINER
    "The QUILLDEX and CORVINE developers <quilldex@quilldex.example.org>")

foreach(program IN ITEMS quilldex corvine quilldex-publish)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Man pages go in compressed, as Debian wants them, when gzip is there. Their
# version (the footer of each page) is the project's, filled in here.
find_program(QUILLDEX_GZIP gzip)
foreach(page IN ITEMS quilldex.1 corvine.1 quilldex-publish.1)
  set(source ${PROJECT_BINARY_DIR}/man/${page})
  configure_file(${PROJECT_SOURCE_DIR}/man/${page} ${source} @ONLY)
  if(QUILLDEX_GZIP)
    set(packed ${PROJECT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${packed}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                       COMMAND ${QUILLDEX_GZIP} -9 -n -c ${source} > ${packed}
                       DEPENDS ${source} VERBATIM)
    list(APPEND QUILLDEX_MAN_PAGES ${packed})
  else()
    list(APPEND QUILLDEX_MAN_PAGES ${source})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${QUILLDEX_MAN_PAGES})
install(FILES ${QUILLDEX_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's documents: the machine-readable copyright file, and the
# changelog made from CHANGELOG.md, compressed as Debian wants it.
set(QUILLDEX_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quilldex)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${QUILLDEX_DOC_DIR})
set(QUILLDEX_CHANGELOG ${PROJECT_BINARY_DIR}/package/changelog)
find_program(QUILLDEX_AWK NAMES awk mawk gawk REQUIRED)
add_custom_command(OUTPUT ${QUILLDEX_CHANGELOG}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
                   COMMAND ${QUILLDEX_AWK} -v package=quilldex
                           "-vmaintainer=${QUILLDEX_MAINTAINER}"
                           -f ${PROJECT_SOURCE_DIR}/packaging/debian-changelog.awk
                           ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${QUILLDEX_CHANGELOG}
                   DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md
                           ${PROJECT_SOURCE_DIR}/packaging/debian-changelog.awk
                   VERBATIM)
if(QUILLDEX_GZIP)
  add_custom_command(OUTPUT ${QUILLDEX_CHANGELOG}.gz
                     COMMAND ${QUILLDEX_GZIP} -9 -n -f -k ${QUILLDEX_CHANGELOG}
                     DEPENDS ${QUILLDEX_CHANGELOG} VERBATIM)
  set(QUILLDEX_CHANGELOG ${QUILLDEX_CHANGELOG}.gz)
endif()
add_custom_target(debian_changelog ALL DEPENDS ${QUILLDEX_CHANGELOG})
install(FILES ${QUILLDEX_CHANGELOG} DESTINATION ${QUILLDEX_DOC_DIR})

# The example board, ready to publish where it is copied to:
#   cp -r /usr/share/doc/quilldex/examples board && cd board && quilldex-publish board.cfg
set(QUILLDEX_EXAMPLES_DIR ${QUILLDEX_DOC_DIR}/examples)
install(FILES
        ${PROJECT_SOURCE_DIR}/examples/DIR.LST
        ${PROJECT_SOURCE_DIR}/examples/board.cfg
        ${PROJECT_SOURCE_DIR}/examples/quilldex.cfg
        ${PROJECT_SOURCE_DIR}/examples/include.cfg
        ${PROJECT_SOURCE_DIR}/examples/paper.gif
        DESTINATION ${QUILLDEX_EXAMPLES_DIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/examples/make-board.sh
        DESTINATION ${QUILLDEX_EXAMPLES_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/dirs
        DESTINATION ${QUILLDEX_EXAMPLES_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quilldex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The QUILLDEX and CORVINE developers")
set(CPACK_PACKAGE_CONTACT "quilldex@quilldex.example.org")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quilldex.example.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "static web pages of PCBoard BBS file areas")
set(CPACK_PACKAGE_DESCRIPTION
    "QUILLDEX turns the file listing of one PCBoard bulletin-board file area\n\
into an HTML 4.01 page (and, on request, SQL INSERT statements); CORVINE\n\
turns PCBoard's DIR.LST into the area description files that QUILLDEX\n\
reads. quilldex-publish runs both for a whole board and makes its index\n\
and new-files pages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLDEX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# quilldex and corvine need the C and C++ runtime libraries only, the
# publisher with file pages also libarchive, zlib and libcrypto;
# dpkg-shlibdeps names their packages and versions when it is there.
find_program(QUILLDEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUILLDEX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(QUILLDEX_FILE_PAGES)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libarchive13, zlib1g, libssl3")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
endif()
include(CPack)
