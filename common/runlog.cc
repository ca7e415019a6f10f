// Run log, date stamp, banner and existence test.
#include "common/runlog.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/platform.h"
#include "common/platform_console.h"

namespace runlog {
namespace {

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  if (text.size() == 1) text.insert(0, "0");
  return text;
}

std::string CompilerLine() {
#if defined(__clang__)
  return "Compiled with Clang " __clang_version__ " - https://clang.llvm.org/";
#elif defined(__GNUC__) && defined(QUILLDEX_COMPILER_VERSION)
  return "Compiled with GNU C++ " QUILLDEX_COMPILER_VERSION
         " - https://gcc.gnu.org/";
#elif defined(__GNUC__)
  return "Compiled with GNU C++ " + std::to_string(__GNUC__) + "." +
         std::to_string(__GNUC_MINOR__) + "." +
         std::to_string(__GNUC_PATCHLEVEL__) + " - https://gcc.gnu.org/";
#else
  return "Compiled with a C++20 compiler";
#endif
}

void ClearScreen() {
  if (platform::ConsoleIsTerminal()) platform::ClearConsole();
}

}  // namespace

DateParts MakeDateParts(int year, int month, int day) {
  DateParts date{std::to_string(year), TwoDigits(month), TwoDigits(day), ""};
  date.stamp = date.year + date.month + date.day;
  return date;
}

std::tm LocalTime(std::time_t when) { return platform::LocalTime(when); }

DateParts TodayDateParts() {
  const std::tm local = LocalTime(std::time(nullptr));
  return MakeDateParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::array<std::string, 8> BannerLines(textfile::Dialect program) {
  const std::string web = "Web   : " + std::string(kWebAddress);
  if (program == textfile::Dialect::kAreaGen) {
    return {"CORVINE v1.08 (18th January 2003)",
            "(c) The QUILLDEX and CORVINE developers",
            web,
            "Email : corvine@quilldex.example.org",
            "Netmail : 2:999/999",
            "",
            "dont forget to modify line 6 of each .DAT which were created",
            ""};
  }
  return {"QUILLDEX v1.5 (12th June 2009)",
          "(c) The QUILLDEX and CORVINE developers",
          web,
          "Email : quilldex@quilldex.example.org",
          CompilerLine(),
          "",
          "If you are using this program, let me know by email, thanks.",
          ""};
}

void ConsoleLine(std::string_view text) {
  // One write for the line and its end, made again when a signal cuts it
  // short; a console that does not take it loses it.
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line.push_back('\n');
  platform::WriteAll(2, line);
}

Run StartUp(textfile::Dialect program) {
  platform::PrepareRun();
  ClearScreen();
  for (const std::string& line : BannerLines(program)) ConsoleLine(line);
  Run run{program, TodayDateParts(),
          dosname::ReadDriveMap([](const char* variable) -> const char* {
            return std::getenv(variable);
          })};
  // Each folder is listed once in a run, whatever the number of names
  // looked up in it.
  run.listings = std::make_unique<dosname::FolderListings>();
  run.drives.listings = run.listings.get();
  if (const auto missing = dosname::FindMissingFolder(run.drives)) {
    MissingInputReport(
        run, missing->folder + " doesnt exist, check " + missing->variable);
  }
  return run;
}

void FailureReport(const Run& run, std::string_view console_text,
                   std::string_view log_text) {
  ConsoleLine(console_text);
  // A missing run log is created: losing the line would hide the failure.
  // The line goes in whole or not at all.
  textfile::TextFile log = textfile::TextFile::OpenWholeLines(
      kRunLogName, run.program, run.drives, "the run log");
  log.Write(run.date.stamp);
  log.Write(log_text);
  log.WriteLineEnd();
  log.Close();
  throw textfile::RunEnd{kFailureExitCode, 0};
}

void MissingInputReport(const Run& run, std::string_view text) {
  FailureReport(run, text, " - " + std::string(text));
}

void RequireInput(const Run& run, std::string_view name,
                  std::string_view text) {
  if (!Exists(name, run.drives)) MissingInputReport(run, text);
}

bool Exists(std::string_view name, const dosname::DriveMap& drives) {
  return textfile::DirectorySearch(name, drives);
}

}  // namespace runlog
