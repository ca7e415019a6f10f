// Page frame: the page template and footer include, and every line of the
// page outside the table rows.
#include "pagegen/pageframe.h"

#include "pagegen/background.h"
#include "pagegen/dialect.h"
#include "pagegen/title.h"

namespace pagegen {

namespace {

void WriteLine(textfile::TextFile& page, std::string_view text) {
  page.Write(text);
  page.WriteLineEnd();
}

// Copies every remaining line of `from` into the page, each as one line.
void CopyRemainingLines(textfile::TextFile& from, textfile::TextFile& page) {
  // One string serves every line, so its storage can be reused.
  std::string line;
  // The end is tested before each read, so an empty file adds no line.
  while (!from.AtEnd()) {
    from.ReadLine(line);
    WriteLine(page, line);
  }
}

std::string MissingFileText(std::string_view name) {
  // The name is made a std::string first, since a string_view cannot be joined to a literal with
  // +.
  return std::string(name) + " doesnt exist, get it from QUILLDEX.ZIP";
}

}  // namespace

void MoveLegacyTemplate(const dosname::DriveMap& drives) {
  if (!runlog::Exists(kLegacyTemplateName, drives)) return;
  // The rename comes before the console line, so a run that ends here does not announce a new
  // name.
  textfile::RenameFile(kLegacyTemplateName, kTemplateName, kDialect, drives,
                       "the page template");
  runlog::ConsoleLine(
      "HEADER.DAT has been renamed to QUILLDEX.CFG, see HISTORY.TXT");
}

std::optional<textfile::TextFile> OpenPageTemplate(
    const dosname::DriveMap& drives) {
  // A missing template is an ordinary result here, so the caller must test for it before
  // CreatePage, which needs an open file.
  if (!runlog::Exists(kTemplateName, drives)) return std::nullopt;
  return textfile::TextFile::OpenForReading(kTemplateName, kDialect, drives,
                                            "the page template");
}

void MissingTemplateReport(const runlog::Run& run) {
  runlog::MissingInputReport(run, MissingFileText(kTemplateName));
}

namespace {

textfile::TextFile CreatePageFile(std::string_view name,
                                  const dosname::DriveMap& drives) {
  textfile::TextFile page =
      textfile::TextFile::Create(name, kDialect, drives, "the page");
  WriteLine(
      page,
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  WriteLine(page, "<html lang=\"en\">");
  WriteLine(page, "<head>");
  return page;
}

void WriteLines(textfile::TextFile& page,
                const std::vector<std::string>& lines) {
  for (const std::string& line : lines) WriteLine(page, line);
}

// The page behind the template's head lines, up to the table head and the
// empty line after it; `body_line` has its background.
void WriteFrameRest(textfile::TextFile& page, const areadesc::AreaDesc& area,
                    const runlog::DateParts& date, CodePage code_page,
                    std::string_view body_line, const PageLinks& links) {
  // The title is plain text: it is made safe once for all three places.
  const std::string title = TitleHtml(area.page_title, code_page);
  WriteLine(page, DateModifiedLine(date));
  WriteLine(page, "<meta name=\"description\" content=\"" + title + "\">");
  WriteLine(page, "<title>" + title + "</title>");
  WriteLine(page, "</head>");
  WriteLine(page, "");
  WriteLine(page, body_line);
  WriteLine(page, "<h1>" + title + "</h1>");
  WriteLine(page, UpdateLine(date));
  WriteLines(page, links);
  WriteLine(page, "<div id=\"archives\">");
  WriteLine(
      page,
      "<table border=\"1\" cellpadding=\"5\" summary=\"List of files with "
      "name, size, date and description\">");
  WriteLine(page,
            "<tr><th>Name</th><th>Size</th><th>Date</th><th>Description</th>"
            "</tr>");
  WriteLine(page, "");
}

}  // namespace

PageStart CreatePage(textfile::TextFile& page_template,
                     const areadesc::AreaDesc& area,
                     const runlog::DateParts& date,
                     const dosname::DriveMap& drives, CodePage code_page,
                     const PageLinks& links, FrameCopy* copy) {
  PageStart start;
  textfile::TextFile& page = start.page;
  page = CreatePageFile(area.page_file_name, drives);

  const TemplateStart frame =
      ReadTemplate(page_template, [&page, copy](std::string_view line) {
        WriteLine(page, line);
        if (copy != nullptr) copy->head_lines.emplace_back(line);
      });
  start.upper_case_links = frame.upper_case_links;
  page_template.Close();

  const std::string body_line =
      InsertBackground(frame.body_line, area.background);
  WriteFrameRest(page, area, date, code_page, body_line, links);
  if (copy != nullptr) copy->body_line = body_line;
  return start;
}

textfile::TextFile CreateLaterPage(std::string_view name, const FrameCopy& copy,
                                   const areadesc::AreaDesc& area,
                                   const runlog::DateParts& date,
                                   const dosname::DriveMap& drives,
                                   CodePage code_page, const PageLinks& links) {
  textfile::TextFile page = CreatePageFile(name, drives);
  WriteLines(page, copy.head_lines);
  WriteFrameRest(page, area, date, code_page, copy.body_line, links);
  return page;
}

void WritePageFooter(textfile::TextFile& page, const areadesc::AreaDesc& area,
                     const runlog::Run& run, const PageLinks& links) {
  WriteLine(page, "</table>");
  WriteLine(page, "</div>");
  WriteLines(page, links);
  WriteLine(page, BackLinkLine(area));
  runlog::RequireInput(run, kFooterIncludeName,
                       MissingFileText(kFooterIncludeName));
  textfile::TextFile include = textfile::TextFile::OpenForReading(
      kFooterIncludeName, kDialect, run.drives, "the footer include");
  CopyRemainingLines(include, page);
  include.Close();
  WriteLine(page, CreatedByLine());
  WriteLine(page, "</body>");
  WriteLine(page, "</html>");
}

// The parts are joined as they are, with no padding added, so they must come with their leading
// zeros: "2004", "03" and "09" give "2004-03-09".
std::string DateModifiedLine(const runlog::DateParts& date) {
  return "<meta name=\"DC.Date.modified\" scheme=\"W3CDTF\" content=\"" +
         date.year + "-" + date.month + "-" + date.day + "\">";
}

std::string UpdateLine(const runlog::DateParts& date) {
  return "<p class=\"center\">last update on " + date.day + "th " + date.month +
         " " + date.year + "</p>";
}

// The address stands between double quotes, so it must not hold one itself.
std::string BackLinkLine(const areadesc::AreaDesc& area) {
  return "<br><p>Go back to <a href=\"" + area.back_link_address + "\">" +
         area.back_link_text + "</a></p>";
}

std::string CreatedByLine() {
  return "<p>HTML page created by <a href=\"" +
         std::string(runlog::kWebAddress) + "\">QUILLDEX v1.5</a></p>";
}

}  // namespace pagegen
