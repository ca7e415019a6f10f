// Checks shared by the tests of failing runs.
#include "tests/support/failure_report.h"

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/runlog.h"
#include "common/textfile.h"
#include "gtest/gtest.h"

namespace testsupport {

// Checks what failing runs print. IsIoReport takes the report on standard output apart line by
// line, IsConsoleThenFailureLine does the same for standard error, and both answer with an
// assertion result that quotes the text on a mismatch. IoCodeOf instead runs a function inside the
// test process and catches the exception that ends the run.
std::string Banner(textfile::Dialect program) {
  std::string text;
  for (const std::string& line : runlog::BannerLines(program)) {
    text += line + "\n";
  }
  return text;
}

::testing::AssertionResult IsIoReport(std::string_view out,
                                      textfile::Dialect program,
                                      std::string_view message) {
  // The page generator's report differs from the other form in two ways: "$" instead of "0x"
  // before addresses, and a mixed-case exception name.
  const bool page = program == textfile::Dialect::kPageGen;
  const std::string place = page ? "An unhandled exception occurred at $"
                                 : "An unhandled exception occurred at 0x";
  const std::string kind = page ? "EInOutError : " : "EINOUTERROR : ";
  const std::string address = page ? "  $" : "  0x";
  const auto is_hex8 = [](std::string_view text) {
    // Exactly eight digits with upper-case letters: "0040A1FF" passes, "0040a1ff" does not.
    if (text.size() != 8) return false;
    for (char c : text) {
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
  };
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t end = out.find('\n', start);
    if (end == std::string_view::npos) {
      return ::testing::AssertionFailure()
             << "report does not end with a line end: " << out;
    }
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  // The least is four lines: the heading, the message, one address and the empty last line.
  if (lines.size() < 4) {
    return ::testing::AssertionFailure() << "report too short: " << out;
  }
  const std::string_view first = lines[0];
  // The size test must stand before the later substr calls, which throw when they start past the
  // end. The 10 is eight digits plus " :", so with the 36-character "$" heading the line has 46
  // characters.
  if (first.substr(0, place.size()) != place ||
      first.size() != place.size() + 10 ||
      !is_hex8(first.substr(place.size(), 8)) ||
      first.substr(place.size() + 8) != " :") {
    return ::testing::AssertionFailure() << "bad line 1: " << out;
  }
  if (lines[1] != kind + std::string(message)) {
    return ::testing::AssertionFailure()
           << "line 2 is \"" << lines[1] << "\", want \"" << kind << message
           << "\"";
  }
  // The bound leaves out the last line, which is checked on its own below. An empty line anywhere
  // before it fails here as a bad address line.
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    if (lines[i].substr(0, address.size()) != address ||
        !is_hex8(lines[i].substr(address.size())) ||
        lines[i].size() != address.size() + 8) {
      return ::testing::AssertionFailure()
             << "bad address line " << i + 1 << ": " << out;
    }
  }
  if (!lines.back().empty()) {
    return ::testing::AssertionFailure() << "no empty last line: " << out;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult IsConsoleThenFailureLine(std::string_view err,
                                                    std::string_view console,
                                                    textfile::Dialect program) {
  const std::string start =
      std::string(console) + std::string(textfile::ProgramName(program)) + ": ";
  if (err.substr(0, start.size()) != start) {
    return ::testing::AssertionFailure()
           << "standard error does not begin with the console lines and \""
           << textfile::ProgramName(program) << ": \": " << err;
  }
  const std::string_view line = err.substr(start.size());
  // The first line feed must also be the last character: "x: y\n" passes, "x\ny\n" does not. The
  // size test is needed too, because for an empty rest both the failed find and size() - 1 give
  // npos.
  if (line.size() < 2 || line.find('\n') != line.size() - 1) {
    return ::testing::AssertionFailure()
           << "no single failure line after the console lines: " << err;
  }
  return ::testing::AssertionSuccess();
}

int IoCodeOf(const std::function<void()>& fn) {
  // Standard output is captured so that the report can be searched for the message. Both ways out
  // below must fetch it, since that is what ends the capture.
  testing::internal::CaptureStdout();
  try {
    fn();
  } catch (const textfile::RunEnd& end) {
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(end.exit_code, textfile::kIoFailureExitCode);
    EXPECT_NE(report.find(textfile::IoMessage(end.io_code)), std::string::npos);
    return end.io_code;
  }
  testing::internal::GetCapturedStdout();
  ADD_FAILURE() << "the run went on";
  return 0;
}

std::string Today() {
  const std::tm local = runlog::LocalTime(std::time(nullptr));
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

}  // namespace testsupport
