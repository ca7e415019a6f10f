// Host system seam on Windows, the process and its console.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/platform_console.h"

namespace platform {

namespace {

HANDLE StandardHandle(int fd) {
  return ::GetStdHandle(fd == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

}  // namespace

void PrepareRun() {
  // The console lines and the failure report are the same bytes as on every
  // other host, "\n" ending each line, redirected or not.
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  // A drive that is not ready fails the call instead of asking the user.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

// Windows raises no signal on a failed write, and a file never takes the
// handle of a closed standard stream.
void IgnoreWriteSignals() {}
void KeepStandardStreamsOpen() {}

bool WriteAll(int fd, std::string_view text) {
  const HANDLE stream = StandardHandle(fd);
  // A stream closed when the program started has no handle at all: its
  // text goes nowhere, as into the null device that the POSIX build opens
  // in its place, and the run goes on.
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return true;
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    const DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 20));
    if (!::WriteFile(stream, text.data() + done, chunk, &written, nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

bool ConsoleIsTerminal() {
  DWORD mode;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void ClearConsole() {
  const HANDLE console = ::GetStdHandle(STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(console, &info)) return;
  // Blanks in the current colours over the whole buffer, cursor top left.
  const DWORD cells =
      static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD top_left = {0, 0};
  DWORD done;
  ::FillConsoleOutputCharacterA(console, ' ', cells, top_left, &done);
  ::FillConsoleOutputAttribute(console, info.wAttributes, cells, top_left,
                               &done);
  ::SetConsoleCursorPosition(console, top_left);
}

bool IsTerminal(int fd) {
  const HANDLE console = StandardHandle(fd);
  DWORD mode = 0;
  if (console == nullptr || console == INVALID_HANDLE_VALUE ||
      !::GetConsoleMode(console, &mode)) {
    return false;
  }
  // The progress line rewrites itself with "\r" and ESC [ K.
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

const char* Environment(const char* name) { return std::getenv(name); }

}  // namespace platform
