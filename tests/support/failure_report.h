// Checks shared by the tests of failing runs: the banner each program
// prints, the input/output failure report on standard output, and the date
// stamp of the run log's lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/textfile.h"
#include "gtest/gtest.h"

namespace testsupport {

/// The eight banner lines as the program prints them on standard error.
std::string Banner(textfile::Dialect program);

/// Success when `out` is exactly one input/output failure report of the
/// program's form whose second line names `message`:
///   An unhandled exception occurred at $XXXXXXXX :
///   EInOutError : <message>
///     $XXXXXXXX   (one or more address lines)
///   <empty line>
::testing::AssertionResult IsIoReport(std::string_view out,
                                      textfile::Dialect program,
                                      std::string_view message);

/// Success when `err` (standard error of a run that ended with the
/// input/output failure report) is `console`, the banner and any console
/// lines, followed by exactly one line that begins with the program's name
/// and ": " and says what failed. The exact lines are tested where each
/// kind of failure is made.
::testing::AssertionResult IsConsoleThenFailureLine(std::string_view err,
                                                    std::string_view console,
                                                    textfile::Dialect program);

/// Runs fn inside the test, where it must end the run with the input/output
/// failure report (caught as textfile::RunEnd, exit code 217), and gives the
/// report's code; 0 and a test failure when the run went on.
int IoCodeOf(const std::function<void()>& fn);

/// Today's local date as the run log's stamp: YYYYMMDD.
std::string Today();

}  // namespace testsupport
