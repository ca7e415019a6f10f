# The Windows zip (cpack -G ZIP in the windows build):
# quilldex-<version>-win64.zip holds one folder with the programs, the README
# and the licence as text, the man pages and the manual of docs/ as plain text
# (doc\) and the example board (example\). Text files get CR LF line ends, as Windows editors want.
# Included from packaging.cmake in a Windows build.
foreach(program IN ITEMS quilldex corvine quilldex-publish)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
  endif()
endforeach()

# text_file(SOURCE OUTPUT): OUTPUT is SOURCE with CR LF line ends.
set(QUILLDEX_WINDOWS_TEXT_DIR ${PROJECT_BINARY_DIR}/windows-text)
function(quilldex_text_file source output)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${output}
                             -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
                     DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
                     VERBATIM)
endfunction()

set(QUILLDEX_WINDOWS_TEXTS)
foreach(pair IN ITEMS README.md:README.txt LICENSE:LICENSE.txt
                      CHANGELOG.md:CHANGELOG.txt)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 name)
  quilldex_text_file(${PROJECT_SOURCE_DIR}/${source}
                     ${QUILLDEX_WINDOWS_TEXT_DIR}/${name})
  list(APPEND QUILLDEX_WINDOWS_TEXTS ${QUILLDEX_WINDOWS_TEXT_DIR}/${name})
endforeach()
install(FILES ${QUILLDEX_WINDOWS_TEXTS} DESTINATION .)

# The manual (docs/NAME.md) as doc\NAME.txt, beside the man pages.
file(GLOB QUILLDEX_MANUAL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
set(QUILLDEX_MANUAL_TEXTS)
foreach(source IN LISTS QUILLDEX_MANUAL_SOURCES)
  get_filename_component(name ${source} NAME_WE)
  quilldex_text_file(${source} ${QUILLDEX_WINDOWS_TEXT_DIR}/doc/${name}.txt)
  list(APPEND QUILLDEX_MANUAL_TEXTS ${QUILLDEX_WINDOWS_TEXT_DIR}/doc/${name}.txt)
endforeach()

# The man pages as the man command shows them, in UTF-8 plain text.
find_program(QUILLDEX_GROFF groff REQUIRED)
file(GLOB QUILLDEX_MAN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
set(QUILLDEX_MAN_TEXTS)
foreach(source IN LISTS QUILLDEX_MAN_SOURCES)
  get_filename_component(page ${source} NAME_WE)
  if(NOT TARGET ${page})
    continue()  # the page of a program this build does not make
  endif()
  set(plain ${QUILLDEX_WINDOWS_TEXT_DIR}/${page}.man)
  add_custom_command(OUTPUT ${plain}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLDEX_WINDOWS_TEXT_DIR}
                     COMMAND ${QUILLDEX_GROFF} -man -Tutf8 -P-cbou ${source} > ${plain}
                     DEPENDS ${source} VERBATIM)
  quilldex_text_file(${plain} ${QUILLDEX_WINDOWS_TEXT_DIR}/${page}.txt)
  list(APPEND QUILLDEX_MAN_TEXTS ${QUILLDEX_WINDOWS_TEXT_DIR}/${page}.txt)
endforeach()
add_custom_target(windows_texts ALL DEPENDS ${QUILLDEX_WINDOWS_TEXTS} ${QUILLDEX_MAN_TEXTS}
                  ${QUILLDEX_MANUAL_TEXTS})
install(FILES ${QUILLDEX_MAN_TEXTS} ${QUILLDEX_MANUAL_TEXTS} DESTINATION doc)

# The example board as it is, ready to publish where it is unpacked.
foreach(file IN ITEMS DIR.LST board.cfg quilldex.cfg include.cfg index.htm paper.gif)
  if(EXISTS ${PROJECT_SOURCE_DIR}/examples/${file})
    install(FILES ${PROJECT_SOURCE_DIR}/examples/${file} DESTINATION example)
  endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/dirs DESTINATION example)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quilldex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The QUILLDEX and CORVINE developers")
set(CPACK_PACKAGE_FILE_NAME quilldex-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
