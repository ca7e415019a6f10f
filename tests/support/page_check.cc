// The page validator: onsgmls against the HTML 4.01 Transitional DTD.
#include "tests/support/page_check.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace testsupport {

// Turns what onsgmls says into test results: an empty text means no complaint, any other text is
// the reason for the failure. ValidationErrors asks ValidatorMissing first, so an absent tool or
// catalog fails both Expect functions. ExpectValidApartFromCopiedBytes sends an altered copy down
// the same path and leaves the page itself as it was.
std::string ValidatorMissing() {
  if (FindInPath("onsgmls").empty()) {
    return std::string("onsgmls not found in PATH; ") + kValidatorInstallHint;
  }
  if (access(kDtdCatalog, R_OK) != 0) {
    return std::string("no DTD catalog ") + kDtdCatalog + "; " +
           kValidatorInstallHint;
  }
  return {};
}

std::string ValidationErrors(const std::string& path) {
  if (std::string missing = ValidatorMissing(); !missing.empty()) {
    return missing;
  }
  // Pages are single-byte text; the fixed character set makes onsgmls read
  // each byte as the character of that number, so that the bytes 0x80-0x9F
  // and control characters show as "non SGML character" errors.
  const RunResult run =
      RunProgram("/usr/bin/env",
                 {"SP_CHARSET_FIXED=YES", "SP_ENCODING=ISO-8859-1",
                  FindInPath("onsgmls"), "-s", "-E0", "-c", kDtdCatalog,
                  "-wvalid", "-wnon-sgml-char-ref", "-wno-duplicate", path},
                 "/");
  std::string errors = run.out + run.err;
  // Any output counts as an error, even with exit code 0. The code gets a text of its own only
  // when both streams are empty, so that a validator ended by a signal without a word does not
  // pass for a valid page.
  if (run.exit_code != 0 && errors.empty()) {
    errors = "onsgmls ended with exit code " + std::to_string(run.exit_code);
  }
  return errors;
}

void ExpectValidPage(const std::string& path) {
  const std::string errors = ValidationErrors(path);
  EXPECT_EQ(errors, "") << "HTML 4.01 Transitional validation of " << path;
}

bool IsNonSgmlByte(unsigned char byte) {
  return (byte < 32 && byte != '\t' && byte != '\n' && byte != '\r') ||
         (byte >= 127 && byte < 160);
}

void ExpectValidApartFromCopiedBytes(const std::string& path) {
  std::string page = ReadFile(path);
  int replaced = 0;
  for (char& c : page) {
    if (IsNonSgmlByte(static_cast<unsigned char>(c))) {
      // One byte for one byte, so positions in the validator's messages still fit the original
      // page.
      c = '?';
      ++replaced;
    }
  }
  std::string copy = path + ".sgml-XXXXXX";
  // Replaces the X's in `copy` with the name it creates; the descriptor is not needed, as
  // WriteFile takes the path.
  const int fd = mkstemp(copy.data());
  ASSERT_GE(fd, 0) << "cannot make a copy of " << path;
  close(fd);
  WriteFile(copy, page);
  const std::string errors = ValidationErrors(copy);
  std::remove(copy.c_str());
  EXPECT_EQ(errors, "") << "HTML 4.01 Transitional validation of " << path
                        << " with its " << replaced
                        << " copied control bytes replaced";
}

}  // namespace testsupport
