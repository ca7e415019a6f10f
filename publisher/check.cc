// The board check.
#include "publisher/check.h"

#include <algorithm>
#include <utility>

#include "areagen/config.h"
#include "areagen/dirlist.h"
#include "common/textfile.h"
#include "pagegen/columns.h"
#include "publisher/files.h"
#include "publisher/listing.h"
#include "publisher/process.h"

namespace publisher {

namespace {

// Folds ASCII letters only, and serves as the key for finding names listed twice.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// A line shown in a finding: at most 40 characters, in quotes.
std::string Shown(std::string_view line) {
  std::string shown(line.substr(0, 40));
  if (line.size() > 40) shown += "...";
  return "\"" + shown + "\"";
}

// No drives are mapped at this point, so the findings can show names as the configuration has
// them. CheckBoard resolves them later with the real drive map.
areagen::Config ReadBoardConfig(const std::string& config) {
  // Read as corvine reads it, number lines included.
  return areagen::ReadConfigFile(config, dosname::kNoDrives);
}

struct Record {
  std::string listing, title;
};

// The two fields of each record, as corvine takes them.
std::vector<Record> ReadDirList(const std::string& path,
                                const areagen::Config& config) {
  std::vector<Record> records;
  textfile::TextFile file =
      textfile::TextFile::OpenForReading(path, kBoardDialect);
  // Whole records only: the division drops an incomplete record at the end of the file.
  const std::uint64_t count = file.Size() / areagen::kRecordSize;
  char bytes[areagen::kRecordSize];
  for (std::uint64_t i = 0; i < count; ++i) {
    file.ReadRecord(bytes, sizeof bytes);
    const std::string_view record(bytes, sizeof bytes);
    areadesc::AreaDesc area = areagen::AreaDescOf(record, i + 1, config);
    // The buffer is filled anew for the next record, so the two strings are moved out of the area
    // before then.
    records.push_back(
        {std::move(area.file_list_path), std::move(area.page_title)});
  }
  file.Close();
  return records;
}

}  // namespace

ListingCheck::ListingCheck(int header_lines, bool code_page_known)
    : header_lines_(header_lines), code_page_known_(code_page_known) {}

// Expects the lines of one listing in order from its first, since the line numbers in the findings
// come from counting the calls.
void ListingCheck::Line(std::string_view line) {
  ++number_;
  const std::string at = "line " + std::to_string(number_);
  // This stands before the header return, so header lines are searched too. The cast matters where
  // char is signed: byte 132 would read as -124 and not be found.
  if (!code_page_known_ && std::any_of(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) > 127;
      })) {
    // The count is raised after the comparison, so only the first such line sets the number.
    // Findings makes a single finding of them all.
    if (high_byte_lines_++ == 0) first_high_byte_line_ = number_;
  }
  // A header line is not shown as a row, so a file entry among the header lines would vanish from
  // the page. Its name is not noted for the search for doubles.
  if (number_ <= header_lines_) {
    if (IsEntryShaped(line)) {
      findings_.push_back(at + " is a header line with an entry's shape: " +
                          std::string(pagegen::SplitLine(line).name) +
                          " would be hidden");
    }
    return;
  }
  if (pagegen::IsContinuationLine(line)) return;
  if (!IsEntryShaped(line)) {
    findings_.push_back(at +
                        " would become a row but is no file: " + Shown(line));
    return;
  }
  const std::string_view name = pagegen::SplitLine(line).name;
  const auto [seen, first] = names_.try_emplace(Upper(name), number_);
  if (!first) {
    findings_.push_back(std::string(name) + " is listed twice: lines " +
                        std::to_string(seen->second) + " and " +
                        std::to_string(number_));
  }
}

// Works on a copy, so the findings can be asked for more than once without the closing one piling
// up.
std::vector<std::string> ListingCheck::Findings() const {
  std::vector<std::string> findings = findings_;
  if (high_byte_lines_ > 0) {
    findings.push_back(
        "bytes above 127 in " + std::to_string(high_byte_lines_) +
        " lines, the first is line " + std::to_string(first_high_byte_line_) +
        ": give the code page with -u 437 or -u 850");
  }
  return findings;
}

bool HasHtmlSpecial(std::string_view text) {
  return text.find_first_of("&<>\"") != std::string_view::npos;
}

int CheckBoard(const std::string& config, const Options& options,
               const dosname::DriveMap& drives, bool code_page_known) {
  const areagen::Config values = ReadBoardConfig(config);
  const std::string dir_list = ResolveBoardName(values.dir_list_path, drives);
  if (!IsRegularFile(dir_list)) {
    WriteAll(1,
             "check: directory list " + values.dir_list_path + " not found\n");
    // Without the directory list there are no areas to check, and the result is the same 1 that
    // findings give.
    return 1;
  }
  const std::vector<Record> records = ReadDirList(dir_list, values);
  std::size_t with_findings = 0;
  std::string report;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& record = records[i];
    const std::string area = "area " + std::to_string(i + 1) + ": ";
    std::vector<std::string> findings;
    const std::string found = ResolveBoardName(record.listing, drives);
    if (IsRegularFile(found)) {
      report += area + "listing " + record.listing + " is " + found + "\n";
    } else {
      // A missing listing doesn't end the check of the area, as its title is still looked at
      // below.
      findings.push_back("listing " + record.listing + " not found");
    }
    if (HasHtmlSpecial(record.title)) {
      findings.push_back("the title has HTML-special characters: " +
                         Shown(record.title));
    }
    if (IsRegularFile(found)) {
      textfile::TextFile listing =
          textfile::TextFile::OpenForReading(found, kBoardDialect);
      // With --headers auto the lines up to the first entry are held back
      // until the count is known, so the listing is read once.
      int header_lines = values.header_line_count;
      std::vector<std::string> held;
      if (options.headers == HeaderMode::kAuto) {
        while (held.size() <= 255 && !listing.AtEnd()) {
          held.push_back(listing.ReadLine());
          if (IsEntryShaped(held.back())) {
            header_lines = static_cast<int>(held.size()) - 1;
            break;
          }
        }
      }
      ListingCheck check(header_lines, code_page_known);
      for (const std::string& line : held) check.Line(line);
      std::string line;
      while (!listing.AtEnd()) {
        listing.ReadLine(line);
        check.Line(line);
      }
      listing.Close();
      for (std::string& finding : check.Findings()) {
        findings.push_back(std::move(finding));
      }
    }
    // Counts areas, not findings: an area with three findings adds one.
    if (!findings.empty()) ++with_findings;
    for (const std::string& finding : findings) report += area + finding + "\n";
  }
  report +=
      "check: " + std::to_string(records.size()) + " areas, " +
      (with_findings == 0 ? std::string("clean")
                          : std::to_string(with_findings) + " with findings") +
      "\n";
  WriteAll(1, report);
  // The result is 0 only when no area has a finding, so a caller can use it as an exit status.
  return with_findings == 0 ? 0 : 1;
}

}  // namespace publisher
