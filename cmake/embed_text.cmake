# cmake -DSOURCE=in -DOUTPUT=out.h -DNAME=kName -DNAMESPACE=ns -P embed_text.cmake:
# writes a C++ header that holds the text file SOURCE as one string_view
# constant NAME, a raw string literal of its bytes with CR LF line ends read
# as LF (a checkout with CR LF line ends gives the same constant). The text
# must not hold the literal's end, )text" with a quote. The file's header,
# the lines beginning with // before anything else, is for the reader of the
# source and is left out.
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REGEX REPLACE "^(//[^\n]*\n)+" "" text "${text}")
string(FIND "${text}" ")text\"" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${SOURCE} holds )text\", which would end the raw string")
endif()
file(RELATIVE_PATH shown ${CMAKE_CURRENT_LIST_DIR}/.. ${SOURCE})
set(header "// Made from ${shown} by cmake/embed_text.cmake: edit that file.\n")
string(APPEND header "#pragma once\n\n#include <string_view>\n\n")
string(APPEND header "namespace ${NAMESPACE} {\n\n")
string(APPEND header "inline constexpr std::string_view ${NAME} = R\"text(${text})text\";\n\n")
string(APPEND header "}  // namespace ${NAMESPACE}\n")
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(WRITE ${OUTPUT} "${header}")
