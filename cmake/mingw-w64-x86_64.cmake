# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (the posix
# thread model, so that std::thread and friends are there). Every program is
# linked statically: the .exe files need nothing but a bare Windows.
#
#   cmake --preset windows && cmake --build --preset windows
#
# Built programs and tests run here under Wine (the wine64 package).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLDEX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLDEX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLDEX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLDEX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUILLDEX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread go into each .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and test discovery run the .exe files through Wine.
find_program(QUILLDEX_WINE wine)
if(QUILLDEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLDEX_WINE})
endif()

# Debian's MinGW-w64 compilers give 12.0.0 for every GCC 12 release (their
# __GNUC_MINOR__ and __GNUC_PATCHLEVEL__ are 0); the banner's compiler line
# names the release that the package holds.
execute_process(
  COMMAND dpkg-query -W -f=\${Version} g++-mingw-w64-x86-64-posix
  OUTPUT_VARIABLE QUILLDEX_MINGW_PACKAGE_VERSION
  RESULT_VARIABLE QUILLDEX_MINGW_QUERY_FAILED ERROR_QUIET)
if(NOT QUILLDEX_MINGW_QUERY_FAILED AND
   QUILLDEX_MINGW_PACKAGE_VERSION MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+)")
  set(QUILLDEX_COMPILER_VERSION ${CMAKE_MATCH_1})
endif()
