// Property checks of the fuzz targets: a broken property prints what was
// expected and what came, then aborts, so libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

/// The bytes of a text with everything outside printable ASCII as \xNN.
inline std::string Visible(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && byte != '\\') {
      out.push_back(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

[[noreturn]] inline void Broken(const char* file, int line,
                                const char* property, std::string_view got,
                                std::string_view want) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n  got:  \"%s\"\n", file,
               line, property, Visible(got).c_str());
  if (!want.empty()) {
    std::fprintf(stderr, "  want: \"%s\"\n", Visible(want).c_str());
  }
  std::abort();
}

}  // namespace fuzz

/// Aborts with the property's text when it does not hold.
#define FUZZ_CHECK(property)                                                \
  do {                                                                      \
    if (!(property)) ::fuzz::Broken(__FILE__, __LINE__, #property, "", ""); \
  } while (0)

/// Aborts showing both texts when they differ.
#define FUZZ_CHECK_EQ(got, want)                                         \
  do {                                                                   \
    const std::string fuzz_got_(got), fuzz_want_(want);                  \
    if (fuzz_got_ != fuzz_want_) {                                       \
      ::fuzz::Broken(__FILE__, __LINE__, #got " == " #want, fuzz_got_,   \
                     fuzz_want_.empty() ? std::string_view("(empty)")    \
                                        : std::string_view(fuzz_want_)); \
    }                                                                    \
  } while (0)
