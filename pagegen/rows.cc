// Table rows: every entry line of the file list becomes one row of the page,
// its continuation lines further lines of the row's preformatted block.
#include "pagegen/rows.h"

#include "pagegen/names.h"

namespace pagegen {

namespace {

constexpr std::string_view kRowEnd = "</pre></td></tr>";
// Opens a row for text that comes before the first entry.
constexpr std::string_view kTextOnlyRowStart =
    "<tr><td></td><td></td><td></td><td>";
constexpr std::string_view kBlockStart = "<pre>";
// The text-file layer's line end. An entry's lines go to the page as one
// piece: one write per row instead of eight keeps long listings fast.
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void AppendRowStart(std::string& out, std::string_view download_prefix,
                    bool upper_case_links, const LineFields& fields,
                    CodePage code_page) {
  out.append("<tr><td><a href=\"");
  out.append(download_prefix);
  if (upper_case_links) {
    AppendUpperCaseName(out, fields.name, code_page);
    out.append("\">");
    AppendLowerCaseName(out, fields.name, code_page);
  } else {
    // The link name and the shown name are the same: made once, copied.
    const std::size_t link_name = out.size();
    AppendLowerCaseName(out, fields.name, code_page);
    const std::size_t length = out.size() - link_name;
    out.append("\">");
    out.append(out, link_name, length);
  }
  out.append("</a></td><td>");
  AppendEscapedHtml(out, fields.size, code_page);
  out.append("</td><td>");
  AppendEscapedHtml(out, fields.date, code_page);
  out.append("</td><td>");
}

std::string RowStart(std::string_view download_prefix, bool upper_case_links,
                     const LineFields& fields, CodePage code_page) {
  std::string out;
  AppendRowStart(out, download_prefix, upper_case_links, fields, code_page);
  return out;
}

TableRows::TableRows(textfile::TextFile& page, std::string_view download_prefix,
                     bool upper_case_links, CodePage code_page)
    : page_(page),
      download_prefix_(download_prefix),
      upper_case_links_(upper_case_links),
      code_page_(code_page) {}

void TableRows::WriteLine(std::string_view text) {
  page_.Write(text);
  page_.WriteLineEnd();
}

void TableRows::CloseRow() { WriteLine(kRowEnd); }

void TableRows::Entry(const LineFields& fields, std::string_view converted,
                      std::int64_t line_counter) {
  text_.clear();
  if (line_counter > 1) {
    text_.append(kRowEnd);
    text_.append(kLineEnd);
    text_.append(kLineEnd);
  }
  AppendRowStart(text_, download_prefix_, upper_case_links_, fields,
                 code_page_);
  text_.append(kLineEnd);
  text_.append(kBlockStart);
  text_.append(converted);
  text_.append(kLineEnd);
  page_.Write(text_);
}

void TableRows::Continuation(std::string_view converted,
                             std::int64_t line_counter) {
  if (line_counter == 1) {
    WriteLine(kTextOnlyRowStart);
    WriteLine(kBlockStart);
  }
  WriteLine(converted);
}

void TableRows::End(std::int64_t line_counter) {
  if (line_counter >= 1) CloseRow();
}

}  // namespace pagegen
