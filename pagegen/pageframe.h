// Page frame: the page template and footer include, and every line of the
// page outside the table rows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/areadesc.h"
#include "common/dosname.h"
#include "common/runlog.h"
#include "common/textfile.h"
#include "pagegen/codepage.h"

namespace pagegen {

inline constexpr std::string_view kTemplateName = "quilldex.cfg";
inline constexpr std::string_view kLegacyTemplateName = "header.dat";
inline constexpr std::string_view kFooterIncludeName = "include.cfg";

/// Gives a page template still named header.dat its current name and says
/// so on the console. An existing quilldex.cfg is never replaced: with both
/// present the run ends with the input/output failure report ("Access
/// denied") and both files stay as they are.
void MoveLegacyTemplate(const dosname::DriveMap& drives);

/// Opens quilldex.cfg; nothing when it is missing.
std::optional<textfile::TextFile> OpenPageTemplate(
    const dosname::DriveMap& drives);

/// The failure report for a missing quilldex.cfg.
[[noreturn]] void MissingTemplateReport(const runlog::Run& run);

/// What the page template gives every page: line 1, a number line whose
/// value modulo 256 is the link case flag (not 0: upper-case download
/// links), and line 2, the body line that receives the background. Every
/// line after them is a head line: each goes to `head_line` as it stands.
/// `page_template` is an open textfile::TextFile, or any reader with the
/// same ReadLine, ReadNumberLine and AtEnd (the publisher's).
struct TemplateStart {
  bool upper_case_links = false;
  std::string body_line;
};
template <typename Lines, typename HeadLine>
TemplateStart ReadTemplate(Lines& page_template, HeadLine&& head_line) {
  TemplateStart start;
  start.upper_case_links =
      page_template.ReadNumberLine("link case flag") % 256 != 0;
  page_template.ReadLine(start.body_line);
  std::string line;
  while (!page_template.AtEnd()) {
    page_template.ReadLine(line);
    head_line(line);
  }
  return start;
}

/// The page as far as the table head, and the template's link case flag.
struct PageStart {
  textfile::TextFile page;
  bool upper_case_links = false;  // not 0 in line 1 of the template
};

/// What the template gave the first page of an area on many pages, for the
/// pages after it: the head lines, and the body line with the background.
struct FrameCopy {
  std::vector<std::string> head_lines;
  std::string body_line;
};

/// Lines of an area on many pages (PageNavigationLines): written above the
/// table, behind the update line, and below it, in front of the back link.
/// Empty for an area on one page, which has none.
using PageLinks = std::vector<std::string>;

/// Creates the page file named by the area description file and writes the
/// page up to the table head and the empty line after it. Reads the whole
/// template on the way: line 1 is the link case flag (a number line, value
/// modulo 256; not 0 means upper-case download links), line 2 the body line
/// that receives the background, lines 3 onwards go into the head as they
/// stand. Closes the template. The page title goes into the description,
/// <title> and <h1> as TitleHtml makes it, in the board's code page.
/// `links` go behind the update line; with `copy` set, the head lines and
/// the body line are kept there for the later pages.
PageStart CreatePage(textfile::TextFile& page_template,
                     const areadesc::AreaDesc& area,
                     const runlog::DateParts& date,
                     const dosname::DriveMap& drives,
                     CodePage code_page = CodePage::kClassic,
                     const PageLinks& links = {}, FrameCopy* copy = nullptr);

/// A later page of an area on many pages, created under `name` and written
/// as CreatePage wrote the first, from what it kept in `copy`.
textfile::TextFile CreateLaterPage(std::string_view name, const FrameCopy& copy,
                                   const areadesc::AreaDesc& area,
                                   const runlog::DateParts& date,
                                   const dosname::DriveMap& drives,
                                   CodePage code_page, const PageLinks& links);

/// Writes the foot of the page behind the closed last row: table and frame
/// ends, the back link, the lines of include.cfg as they stand, the
/// created-by line and the document end. A missing include.cfg ends the run
/// with its failure report, the page left as far as written. `links` go
/// behind the frame's end, in front of the back link.
void WritePageFooter(textfile::TextFile& page, const areadesc::AreaDesc& area,
                     const runlog::Run& run, const PageLinks& links = {});

/// The head's modification date: content="YYYY-MM-DD".
std::string DateModifiedLine(const runlog::DateParts& date);
/// "last update on DDth MM YYYY": always "th", whatever the day.
std::string UpdateLine(const runlog::DateParts& date);
/// The back link to the address given per area; text and address are the
/// operator's own HTML and stand as they are.
std::string BackLinkLine(const areadesc::AreaDesc& area);
/// The link to the program's web page.
std::string CreatedByLine();

}  // namespace pagegen
