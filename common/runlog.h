// Run log, date stamp, banner and existence test: how both programs start a
// run and how they stop one that cannot go on.
#pragma once

#include <array>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "common/dosname.h"
#include "common/textfile.h"

namespace runlog {

/// Exit code of a failure report: the run could not do its job.
inline constexpr int kFailureExitCode = 1;
/// The run log, in the current directory.
inline constexpr std::string_view kRunLogName = "error.txt";
/// The programs' web page, shown in the banner and in the created-by line.
inline constexpr std::string_view kWebAddress = "https://quilldex.example.org/";

/// Date of the day the run started: year, two-digit month and day, and their
/// concatenation YYYYMMDD.
struct DateParts {
  std::string year;
  std::string month;
  std::string day;
  std::string stamp;
};

/// Date parts of a given day; month and day get a leading "0" below 10.
DateParts MakeDateParts(int year, int month, int day);
/// The local calendar date and time of an instant.
std::tm LocalTime(std::time_t when);
/// Date parts of today's local date.
DateParts TodayDateParts();

/// The eight banner lines of a program.
std::array<std::string, 8> BannerLines(textfile::Dialect program);

/// Writes one console line (standard error, ended by "\n"). A console that
/// cannot be written to (a closed pipe) loses the line; the run goes on.
void ConsoleLine(std::string_view text);

/// What start-up gives a run and what its failure reports need: the program
/// that runs (its dialect), the date taken once at start-up, the drive map
/// through which the run finds its names, and what the run has listed of its
/// folders, which the drive map points to.
struct Run {
  textfile::Dialect program;
  DateParts date;
  dosname::DriveMap drives;
  std::unique_ptr<dosname::FolderListings> listings = nullptr;
};

/// Start-up: sets up the process for the run (platform::PrepareRun: standard
/// output and standard error pass their bytes unchanged on every host, a
/// closed standard stream is opened on the null device, failed writes fail
/// instead of ending the process by a signal), clears the screen (only when
/// standard error is a terminal), prints the banner, takes the date stamp
/// once and reads the drive map from the environment (QUILLDEX_DRIVE_A to
/// QUILLDEX_DRIVE_Z). A drive variable whose folder is not there ends the run
/// with a failure report naming it: "FOLDER doesnt exist, check
/// QUILLDEX_DRIVE_C".
Run StartUp(textfile::Dialect program);

/// Failure report: prints the console text, appends the date stamp and the
/// log text as one line to the run log (creating it when missing), and ends
/// the run with kFailureExitCode. A run log that cannot be written ends the
/// run with the input/output failure report instead, without a piece of the
/// line in the log.
[[noreturn]] void FailureReport(const Run& run, std::string_view console_text,
                                std::string_view log_text);

/// The failure report of a missing input: `text` on the console, and " - "
/// and `text` in the run log.
[[noreturn]] void MissingInputReport(const Run& run, std::string_view text);

/// Ends the run with MissingInputReport(text) unless `name` exists.
void RequireInput(const Run& run, std::string_view name, std::string_view text);

/// Existence test: true when the name exists as an entry of any kind, or, with
/// wildcards in its last part, when any entry matches; names are found as the
/// text-file layer finds them. Never fails.
bool Exists(std::string_view name,
            const dosname::DriveMap& drives = dosname::kNoDrives);

}  // namespace runlog
