// Host system seam on Windows: text between the programs' byte strings and
// the wide strings of the Windows calls. File names are read in the OEM code
// page (the one DOS and the Windows console use), so that a name from
// DIR.LST or n.dat means what it meant on DOS. Command lines and environment
// values pass through the ANSI code page, the one the C runtime of a started
// program turns them back into bytes with, so that the program gets the very
// bytes the publisher had. Only the platform_*_windows.cc files include it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

inline std::wstring WideText(std::string_view text, UINT code_page) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int wide_size =
      ::MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  ::MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(),
                        wide_size);
  return wide;
}

inline std::string ByteText(std::wstring_view wide, UINT code_page) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int bytes = ::WideCharToMultiByte(code_page, 0, wide.data(), size,
                                          nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(code_page, 0, wide.data(), size, text.data(), bytes,
                        nullptr, nullptr);
  return text;
}

/// A file name for the wide calls.
inline std::wstring WideName(std::string_view name) {
  return WideText(name, CP_OEMCP);
}

/// A name the system gave, as the bytes the programs use.
inline std::string OemName(std::wstring_view wide) {
  return ByteText(wide, CP_OEMCP);
}

}  // namespace platform
