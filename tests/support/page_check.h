// Checks a generated page against the W3C HTML 4.01 Transitional DTD with
// OpenSP's onsgmls, offline: the catalog of w3c-sgml-lib maps the page's
// DOCTYPE to the local DTD and applies the HTML 4 SGML declaration. The
// validator is required: when it is missing the check fails with an install
// hint instead of passing quietly.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "gtest/gtest.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace pagecheck {

inline constexpr char kCatalog[] =
    "/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc";
inline constexpr char kInstallHint[] =
    "install the HTML validator and the W3C DTDs: "
    "apt-get install opensp w3c-sgml-lib";

/// What keeps the validator from running, with the install hint; empty when
/// onsgmls and the DTD catalog are there.
inline std::string ValidatorMissing() {
  if (e2e::FindInPath("onsgmls").empty()) {
    return std::string("onsgmls not found in PATH; ") + kInstallHint;
  }
  if (access(kCatalog, R_OK) != 0) {
    return std::string("no DTD catalog ") + kCatalog + "; " + kInstallHint;
  }
  return {};
}

/// Everything onsgmls says against the page at `path`, or why it could not
/// check it; empty when the page is valid HTML 4.01 Transitional.
inline std::string ValidationErrors(const std::string& path) {
  if (std::string missing = ValidatorMissing(); !missing.empty()) {
    return missing;
  }
  // Pages are single-byte text; the fixed character set makes onsgmls read
  // each byte as the character of that number, so that the bytes 0x80-0x9F
  // and control characters show as "non SGML character" errors.
  const e2e::RunResult run = e2e::RunProgram(
      "/usr/bin/env",
      {"SP_CHARSET_FIXED=YES", "SP_ENCODING=ISO-8859-1",
       e2e::FindInPath("onsgmls"), "-s", "-E0", "-c", kCatalog, "-wvalid",
       "-wnon-sgml-char-ref", "-wno-duplicate", path},
      "/");
  std::string errors = run.out + run.err;
  if (run.exit_code != 0 && errors.empty()) {
    errors = "onsgmls ended with exit code " + std::to_string(run.exit_code);
  }
  return errors;
}

/// A test failure for every complaint of the validator about the page.
inline void ExpectValidPage(const std::string& path) {
  const std::string errors = ValidationErrors(path);
  EXPECT_EQ(errors, "") << "HTML 4.01 Transitional validation of " << path;
}

/// True for the bytes that the HTML 4 SGML declaration leaves unused: the
/// control characters other than tab, line feed and carriage return, DEL,
/// and 0x80-0x9F.
inline bool IsNonSgmlByte(unsigned char byte) {
  return (byte < 32 && byte != '\t' && byte != '\n' && byte != '\r') ||
         (byte >= 127 && byte < 160);
}

/// For pages made from listings that hold bytes which the page generator
/// copies as they are: those bytes can never be valid, so the page is checked
/// for its structure instead. A copy of the page with every such byte
/// replaced by "?" must be valid; nothing else is forgiven.
inline void ExpectValidApartFromCopiedBytes(const std::string& path) {
  std::string page = e2e::ReadFile(path);
  int replaced = 0;
  for (char& c : page) {
    if (IsNonSgmlByte(static_cast<unsigned char>(c))) {
      c = '?';
      ++replaced;
    }
  }
  std::string copy = path + ".sgml-XXXXXX";
  const int fd = mkstemp(copy.data());
  ASSERT_GE(fd, 0) << "cannot make a copy of " << path;
  close(fd);
  e2e::WriteFile(copy, page);
  const std::string errors = ValidationErrors(copy);
  std::remove(copy.c_str());
  EXPECT_EQ(errors, "") << "HTML 4.01 Transitional validation of " << path
                        << " with its " << replaced
                        << " copied control bytes replaced";
}

}  // namespace pagecheck
