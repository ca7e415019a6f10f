// The board check.
#include "publisher/run/check.h"

#include <algorithm>
#include <utility>

#include "areagen/config.h"
#include "pagegen/columns.h"
#include "publisher/board/areas.h"
#include "publisher/board/board_files.h"
#include "publisher/board/listings.h"
#include "publisher/board/own_names.h"
#include "publisher/run/folder_check.h"
#include "publisher/run/stopped_pages.h"

namespace publisher {

namespace {

// An entry that cannot be inspected counts as no regular file, the same as a folder or a device. A
// caller that must tell "missing" from "another kind" has to inspect the path again, as CheckArea
// does.
bool IsRegularFile(const std::string& path) {
  const platform::EntryInfo entry = platform::Inspect(path, true);
  return entry.error == 0 && entry.kind == platform::Kind::kFile;
}

// The findings of one listing: its lines, read as quilldex reads them.
std::vector<std::string> CheckListing(const std::string& path,
                                      int config_header_lines,
                                      const Settings& settings) {
  const Result<std::string> bytes = ReadWholeFile(path, path);
  // A read failure becomes the one finding of the listing, and no line is checked. The same holds
  // for a binary file below, which would otherwise give a finding for nearly every line.
  if (!bytes.ok()) return {bytes.failure()};
  if (LooksBinary(*bytes)) {
    return {"listing " + path + " looks like a binary file, not a listing"};
  }
  // The configured count is the fallback: with automatic headers the listing's own count wins, and
  // the configured one stays when CountHeaderLines gives no number. CheckArea repeats this choice
  // for the download files, so the two must stay alike.
  int header_lines = config_header_lines;
  if (settings.options.headers == HeaderMode::kAuto) {
    header_lines = CountHeaderLines(*bytes).value_or(config_header_lines);
  }
  // kClassic stands for a board whose code page was not given, and just then are bytes above 127
  // worth a finding.
  ListingCheck check(header_lines,
                     settings.code_page != pagegen::CodePage::kClassic);
  textfile::LineCursor lines(*bytes, kBoardDialect);
  while (!lines.AtEnd()) check.Line(lines.ReadLineView());
  return check.Findings();
}

// What an area file holds wrong; a missing one is corvine's to write.
std::string AreaFileFinding(const BoardArea& area) {
  if (!area.problem.empty() && area.file.state != AreaFileState::kMissing) {
    return area.problem;
  }
  return {};
}

// What the area's page name and download prefix would do on the site.
void CheckServing(const BoardArea* area, const areagen::Config& config,
                  std::vector<std::string>& findings) {
  // The area's own values count only when its file was read whole. Without an area, or with a file
  // in another state, the prefix checked below is the configured one and the page name is not
  // looked at.
  const bool whole =
      area != nullptr && area->file.state == AreaFileState::kWhole;
  // The page name needs one condition more than the prefix: an area with a problem already has
  // that as its finding, so its page name is left out.
  if (whole && area->problem.empty() &&
      !HasPageExtension(area->file.desc.page_file_name)) {
    findings.push_back("page name " + Shown(area->file.desc.page_file_name) +
                       " does not end in .htm or .html: web servers may not "
                       "serve it as a page");
  }
  // The area pages write the prefix into their links as it stands.
  const std::string& prefix =
      whole ? area->file.desc.download_prefix : config.download_prefix;
  // One finding covers the whole prefix, however many such characters it holds: "/my files/old
  // files/" is reported once, for its first blank.
  if (prefix.find_first_of("\"<> ") != std::string::npos) {
    findings.push_back(
        "the download prefix holds a quote, \"<\", \">\" or a "
        "blank, which the area pages write into their links as "
        "it stands: " +
        Shown(prefix));
  }
}

// Checks one record of DIR.LST and gives its findings in a fixed order: listing file, area file,
// serving, title, listing lines, download files. `area` may be null when the board has no area for
// the record; then the area file and the download files are skipped, but the listing and title are
// still checked. `report` gets plain information, which does not count as a finding.
std::vector<std::string> CheckArea(const Settings& settings,
                                   const DirListRecord& record,
                                   const BoardArea* area,
                                   const areagen::Config& config,
                                   std::string& report,
                                   ListedFolders& folders) {
  std::vector<std::string> findings;
  const Result<std::string> found =
      FindBoardName(record.listing, settings.drives);
  if (!found.ok()) {
    findings.push_back(found.failure());
  } else if (IsRegularFile(*found)) {
    // This goes to `report` and not to the findings, so that naming the file a listing was found
    // as does not turn a board without findings into exit status 1.
    report += "listing " + record.listing + " is " + *found + "\n";
  } else if (platform::IsNotFound(platform::Inspect(*found, true).error)) {
    // The path is inspected a second time because IsRegularFile gives no reason for its "no". Only
    // a not-found error may be called missing; whatever else fails falls to the next case.
    findings.push_back("listing " + record.listing + " not found");
  } else if (area == nullptr || area->listing != *found) {
    // A FIFO or a device is never opened: it would hold up the check. The
    // area's own listing of that kind is its problem, reported below.
    findings.push_back("listing " + record.listing + " is not a plain file");
  }
  if (area != nullptr) {
    if (std::string finding = AreaFileFinding(*area); !finding.empty()) {
      findings.push_back(std::move(finding));
    }
  }
  CheckServing(area, config, findings);
  if (HasHtmlSpecial(record.title)) {
    findings.push_back("the title has HTML-special characters: " +
                       Shown(record.title));
  }
  // A name that was found may still be a folder or a device, so the kind is tested again before
  // the contents are read.
  if (found.ok() && IsRegularFile(*found)) {
    for (std::string& finding :
         CheckListing(*found, config.header_line_count, settings)) {
      findings.push_back(std::move(finding));
    }
  }
  if (area != nullptr) {
    // Starts with no bytes and the configured header count and prefix. When the listing is no
    // plain file it goes to CheckDownloadFiles in this state, so that check runs for every area
    // that is not null.
    AreaListing listing{{}, config.header_line_count, config.download_prefix};
    if (found.ok() && IsRegularFile(*found)) {
      // A listing that cannot be read has its finding above already.
      listing.bytes = *ReadWholeFile(*found, *found);
      if (settings.options.headers == HeaderMode::kAuto) {
        listing.header_lines =
            CountHeaderLines(listing.bytes).value_or(config.header_line_count);
      }
    }
    // `folders` is one object for the whole board, handed on from area to area by CheckBoard.
    for (std::string& finding :
         CheckDownloadFiles(settings, *area, listing, folders)) {
      findings.push_back(std::move(finding));
    }
  }
  return findings;
}

}  // namespace

ListingCheck::ListingCheck(int header_lines, bool code_page_known)
    : header_lines_(header_lines), code_page_known_(code_page_known) {}

// Takes the lines in file order, one call for each, since the line number is counted here and
// compared with the header count. A line is tested as header, continuation, non-entry and entry in
// that order, and the first match ends it.
void ListingCheck::Line(std::string_view line) {
  ++number_;
  const std::string at = "line " + std::to_string(number_);
  // Stands before the early returns below, so header and continuation lines with such bytes are
  // counted too. Without the cast a signed char could never be above 127.
  if (!code_page_known_ && std::any_of(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) > 127;
      })) {
    // Counts lines, not bytes, and keeps the first line's number; Findings turns both into a
    // single finding instead of one for each line.
    if (high_byte_lines_++ == 0) first_high_byte_line_ = number_;
  }
  if (number_ <= header_lines_) {
    if (IsEntryShaped(line)) {
      findings_.push_back(at + " is a header line with an entry's shape: " +
                          std::string(pagegen::SplitLine(line).name) +
                          " would be hidden");
    }
    // Returns before the name is recorded, so a file named in the header and again below it is not
    // reported as listed twice.
    return;
  }
  if (pagegen::IsContinuationLine(line)) return;
  if (!IsEntryShaped(line)) {
    findings_.push_back(at +
                        " would become a row but is no file: " + Shown(line));
    return;
  }
  const std::string_view name = pagegen::SplitLine(line).name;
  const auto [seen, first] =
      names_.try_emplace(dosname::CaseKey(name), number_);
  if (!first) {
    findings_.push_back(std::string(name) + " is listed twice: lines " +
                        std::to_string(seen->second) + " and " +
                        std::to_string(number_));
  }
}

std::vector<std::string> ListingCheck::Findings() const {
  // Works on a copy, so the call changes nothing and can be repeated. The summary of high bytes
  // comes last, after the findings in line order.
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

bool LooksBinary(std::string_view bytes) {
  // substr stops at the end of a shorter text, so the share below is taken of the bytes really
  // looked at.
  const std::string_view start = bytes.substr(0, 64 * 1024);
  if (start.find('\0') != std::string_view::npos) return true;
  const auto odd = std::count_if(start.begin(), start.end(), [](char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Tab, line ends, form feed, Ctrl-Z and the escape of ANSI art are text.
    return byte < 32 && byte != 9 && byte != 10 && byte != 12 && byte != 13 &&
           byte != 26 && byte != 27;
  });
  // Multiplying avoids rounding: of 100 bytes, 10 odd ones give 100 > 100, which is false, and 11
  // give 110 > 100, which is true. An empty file gives 0 > 0 and so is not binary.
  return static_cast<std::size_t>(odd) * 10 > start.size();
}

std::string Shown(std::string_view text) {
  std::string shown;
  // The limit of 40 counts bytes of the input, before they are written as \xHH, so the result can
  // be up to four times as long, plus dots and quotes.
  for (char c : text.substr(0, 40)) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      shown += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    shown += "\\x";
    // The high half of the byte comes first: 132 is 8 * 16 + 4 and is written \x84.
    shown += kHex[byte >> 4];
    shown += kHex[byte & 15];
  }
  if (text.size() > 40) shown += "...";
  return "\"" + shown + "\"";
}

// Each step needs the one before it, so the first that fails ends the check with its reason as the
// whole report and exit status 1. Once the board is read, problems are collected area by area and
// none ends the check.
CheckReport CheckBoard(const Settings& settings) {
  CheckReport report;
  const Result<areagen::Config> config =
      ReadBoardConfig(settings.config, settings.options.config);
  if (!config.ok()) return {"check: " + config.failure() + "\n", 1};
  const Result<std::string> dir_list =
      FindBoardName(config->dir_list_path, settings.drives);
  if (!dir_list.ok()) return {"check: " + dir_list.failure() + "\n", 1};
  if (!IsRegularFile(*dir_list)) {
    return {"check: directory list " + Shown(config->dir_list_path) +
                " not found\n",
            1};
  }
  const Result<std::vector<DirListRecord>> records =
      ReadDirList(*dir_list, config->dir_list_path, *config);
  if (!records.ok()) return {"check: " + records.failure() + "\n", 1};
  Result<Board> board = ReadBoard(settings);
  if (!board.ok()) return {"check: " + board.failure() + "\n", 1};
  // Without noforce: the check looks at no area's update.
  CheckAreas(settings, Decisions{}, *board);
  std::size_t with_findings = 0;
  ListedFolders folders = FoldersToCheck(*board);
  // Goes by the records of DIR.LST, not by the board's areas, so that a record the board has no
  // area for is checked as well. Both are matched by position, and the number shown is the
  // position plus one.
  for (std::size_t i = 0; i < records->size(); ++i) {
    const std::string area = "area " + std::to_string(i + 1) + ": ";
    std::string listed;
    const std::vector<std::string> findings =
        CheckArea(settings, (*records)[i],
                  i < board->areas.size() ? &board->areas[i] : nullptr, *config,
                  listed, folders);
    if (!listed.empty()) report.text += area + listed;
    // Counts areas, not findings: an area with three findings adds one to the number in the last
    // line.
    if (!findings.empty()) ++with_findings;
    for (const std::string& finding : findings) {
      report.text += area + finding + "\n";
    }
  }
  // Not a finding of the board: what the next publish does first.
  for (const std::string& line : StoppedPagesLines(settings.state)) {
    report.text += line + "\n";
  }
  report.text +=
      "check: " + std::to_string(records->size()) + " areas, " +
      (with_findings == 0 ? std::string("clean")
                          : std::to_string(with_findings) + " with findings") +
      "\n";
  report.exit_code = with_findings == 0 ? 0 : 1;
  return report;
}

}  // namespace publisher
