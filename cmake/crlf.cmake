# cmake -DSOURCE=in -DOUTPUT=out -P crlf.cmake: copies a text file with every
# line ended by CR LF (LF and CR LF line ends in the source alike).
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(WRITE ${OUTPUT} "${text}")
