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
