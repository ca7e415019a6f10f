// Host system seam on Windows, child processes: CreateProcessW with a command
// line quoted by the rules of the C runtime (no shell between), a working
// folder, this process's environment with the extra variables, the null device
// as standard input and a pipe for both output streams; the wait for a child,
// and Ctrl-C and Ctrl-Break of the console as the requests to stop.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "common/platform_process.h"
#include "common/platform_windows_text.h"

namespace platform {

namespace {

// The signal numbers of the C runtime that the console's events stand for.
constexpr int kSignalInterrupt = 2;  // SIGINT: Ctrl-C
constexpr int kSignalBreak = 21;     // SIGBREAK: Ctrl-Break

// An argument as the C runtime of the started program splits it back out of
// the command line: quoted when it is empty or holds a blank or a quote;
// inside quotes each '"' is escaped by a backslash, and the backslashes
// before a '"' or the closing quote are doubled.
std::wstring QuotedArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return arg;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::wstring CommandLine(const ChildCommand& command) {
  std::wstring line = QuotedArgument(WideText(command.program, CP_ACP));
  for (const std::string& arg : command.args) {
    line += L' ';
    line += QuotedArgument(WideText(arg, CP_ACP));
  }
  return line;
}

// The name of an environment entry "NAME=value" with its "=" (an entry of
// the system's own may start with "=", as "=C:=C:\BBS" does).
std::wstring_view EntryName(std::wstring_view entry) {
  const std::size_t equals = entry.find(L'=', 1);
  return entry.substr(
      0, equals == std::wstring_view::npos ? entry.size() : equals + 1);
}

bool SameName(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The environment block of the child: this process's entries, with every
// extra variable replacing one of the same name (names ignore letter case
// on Windows), each entry ended by a NUL and the block by one more.
std::wstring EnvironmentBlock(const std::vector<std::string>& extra) {
  std::vector<std::wstring> added;
  for (const std::string& entry : extra) {
    added.push_back(WideText(entry, CP_ACP));
  }
  std::wstring block;
  wchar_t* const own = ::GetEnvironmentStringsW();
  if (own != nullptr) {
    for (const wchar_t* entry = own; *entry != L'\0';
         entry += std::wcslen(entry) + 1) {
      const std::wstring_view text(entry);
      const std::wstring_view name = EntryName(text);
      const bool replaced = std::any_of(
          added.begin(), added.end(),
          [&](const std::wstring& a) { return SameName(EntryName(a), name); });
      if (!replaced) {
        block.append(text);
        block.push_back(L'\0');
      }
    }
    ::FreeEnvironmentStringsW(own);
  }
  for (const std::wstring& entry : added) {
    block.append(entry);
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

HANDLE InheritableFile(const wchar_t* name, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(name, access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The console's stop requests, set by the handler that Windows calls on a
// thread of its own. The handler takes no argument, so the event it sets is
// the one thing of the process kept outside any object: made once, before
// the first child starts, and never changed after.
struct StopRequest {
  HANDLE event = nullptr;  // auto-reset: one wait sees one request
  std::atomic<int> signal_number{0};
};

StopRequest& TheStopRequest() {
  static StopRequest request;
  return request;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  StopRequest& request = TheStopRequest();
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    request.signal_number =
        event == CTRL_C_EVENT ? kSignalInterrupt : kSignalBreak;
    ::SetEvent(request.event);
    return TRUE;  // handled: the publisher ends when the runs under way did
  }
  return FALSE;  // closing the console, logging off: the default ending
}

int ExitCodeOf(HANDLE process) {
  DWORD code = 0;
  if (!::GetExitCodeProcess(process, &code)) return -1;
  return static_cast<int>(code);
}

}  // namespace

Started StartChild(const ChildCommand& command) {
  // The reading end stays the publisher's; the writing end is the child's
  // standard output and error.
  HANDLE output = nullptr;
  HANDLE log = nullptr;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  if (!::CreatePipe(&output, &log, &inherit, 0)) {
    return {-1, 0, -1, static_cast<int>(::GetLastError())};
  }
  ::SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
  const auto fail = [&](int error) {
    ::CloseHandle(output);
    ::CloseHandle(log);
    return Started{-1, 0, -1, error};
  };
  const HANDLE null_input =
      InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  if (null_input == INVALID_HANDLE_VALUE) {
    return fail(static_cast<int>(::GetLastError()));
  }
  // The child inherits these two handles and no other: children are started
  // from several threads, each with inheritable handles of its own at the
  // moment.
  HANDLE inherited[] = {null_input, log};
  SIZE_T list_size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::vector<unsigned char> list_memory(list_size);
  auto* const list =
      reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.data());
  if (!::InitializeProcThreadAttributeList(list, 1, 0, &list_size) ||
      !::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                   inherited, sizeof inherited, nullptr,
                                   nullptr)) {
    const int error = static_cast<int>(::GetLastError());
    ::CloseHandle(null_input);
    return fail(error);
  }
  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = null_input;
  startup.StartupInfo.hStdOutput = log;
  startup.StartupInfo.hStdError = log;
  startup.lpAttributeList = list;
  std::wstring command_line = CommandLine(command);
  std::wstring environment = EnvironmentBlock(command.extra_env);
  const std::wstring program = WideName(command.program);
  const std::wstring folder = WideName(command.cwd);
  PROCESS_INFORMATION started = {};
  // Without the console the child gets none of its Ctrl-C and Ctrl-Break:
  // they reach the publisher alone.
  const BOOL ok = ::CreateProcessW(
      program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
      CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS |
          EXTENDED_STARTUPINFO_PRESENT,
      environment.data(), folder.empty() ? nullptr : folder.c_str(),
      &startup.StartupInfo, &started);
  const int error = ok ? 0 : static_cast<int>(::GetLastError());
  ::DeleteProcThreadAttributeList(list);
  ::CloseHandle(null_input);
  if (!ok) return fail(error);
  ::CloseHandle(log);
  ::CloseHandle(started.hThread);
  return {static_cast<long>(started.dwProcessId),
          reinterpret_cast<std::intptr_t>(started.hProcess),
          reinterpret_cast<std::intptr_t>(output), 0};
}

void HoldStopSignals() {
  StopRequest& request = TheStopRequest();
  if (request.event != nullptr) return;
  request.event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (request.event != nullptr) ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int TakeStopRequest(int milliseconds) {
  StopRequest& request = TheStopRequest();
  if (request.event == nullptr) return 0;
  const DWORD woke =
      ::WaitForSingleObject(request.event, static_cast<DWORD>(milliseconds));
  return woke == WAIT_OBJECT_0 ? request.signal_number.load() : 0;
}

namespace {

// Waits for the child `process` to end and closes its handle: its exit code
// into `end`, or the error of a wait that failed.
void Reap(HANDLE process, ChildEnd& end) {
  if (::WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0) {
    end.exit_code = ExitCodeOf(process);
  } else {
    end.error = static_cast<int>(::GetLastError());
  }
  ::CloseHandle(process);
}

}  // namespace

ChildEnd WaitChild(const Started& child) {
  ChildEnd end;
  const HANDLE output = reinterpret_cast<HANDLE>(child.output);
  char block[4096];
  DWORD n = 0;
  // A pipe whose writing end is closed, or that fails to read, has nothing
  // more to give.
  while (::ReadFile(output, block, sizeof block, &n, nullptr) && n > 0) {
    end.output.append(block, n);
  }
  ::CloseHandle(output);
  const HANDLE process = reinterpret_cast<HANDLE>(child.handle);
  Reap(process, end);
  return end;
}

ChildEnd RunChild(const ChildCommand& command) {
  const Started started = StartChild(command);
  if (started.pid < 0) return {-1, started.error, {}};
  return WaitChild(started);
}

ChildEnd RunChildWithin(const ChildCommand& command,
                        const ChildLimits& limits) {
  const Started started = StartChild(command);
  if (started.pid < 0) return {-1, started.error, {}};
  ChildEnd end;
  const HANDLE output = reinterpret_cast<HANDLE>(started.output);
  const HANDLE process = reinterpret_cast<HANDLE>(started.handle);
  const ULONGLONG deadline =
      ::GetTickCount64() + static_cast<ULONGLONG>(limits.milliseconds);
  char block[4096];
  // An anonymous pipe cannot be read with a time limit: what it holds is
  // looked at first, and read only when there is some.
  while (true) {
    DWORD waiting = 0;
    if (!::PeekNamedPipe(output, nullptr, 0, nullptr, &waiting, nullptr)) {
      break;  // the writing end is closed: the child has said all
    }
    if (waiting == 0) {
      if (::GetTickCount64() >= deadline) {
        end.stopped = true;
        break;
      }
      ::WaitForSingleObject(process, 10);
      continue;
    }
    DWORD n = 0;
    if (!::ReadFile(output, block,
                    std::min<DWORD>(waiting, static_cast<DWORD>(sizeof block)),
                    &n, nullptr) ||
        n == 0) {
      break;
    }
    end.output.append(block, n);
    if (end.output.size() > limits.most_output) {
      end.output.resize(limits.most_output);
      end.stopped = true;
      break;
    }
  }
  if (end.stopped) ::TerminateProcess(process, 1);
  ::CloseHandle(output);
  Reap(process, end);
  return end;
}

long ProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

std::string OwnProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(),
                                         static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::string text = OemName(path);
  const std::size_t separator = text.find_last_of("\\/");
  return separator == std::string::npos ? std::string()
                                        : text.substr(0, separator);
}

std::string ProgramFileName(std::string_view name) {
  return std::string(name) + ".exe";
}

bool IsRunnable(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideName(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

char PathListSeparator() { return ';'; }

}  // namespace platform
