// The whole page of one area from a listing of any bytes: page frame from a
// template, the file list read through a real file descriptor, rows, footer
// with its include, and with "sql" the statements. Input: byte 0 bit 0 is the
// template's link case flag, bit 1 turns the SQL export on, bits 2 to 7 when
// not 0 are the most that one read() of the listing gives; byte 1 mod 8 is
// the header-line count; byte 2 mod 16 is the length of the area name that
// follows; the rest is the listing.
//
// Checks: the page is the frame written for an empty listing with exactly the
// rows that the listing's lines give by the reading, split, conversion, link
// and row rules in between; every row line holds only the table's own tags
// and links, each "<a href=\"" closed by "\">" and "</a>", and no "<", ">",
// "&" or double quote of the listing outside an entity; rows and blocks are
// balanced; every statement reads back (as MariaDB reads it) to the area
// name and the entry's name, size, date and description.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/areadesc.h"
#include "common/runlog.h"
#include "common/textfile.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/html_check.h"
#include "fuzz/mem_file.h"
#include "fuzz/reference_reader.h"
#include "fuzz/short_reads.h"
#include "fuzz/sql_literal.h"
#include "pagegen/dialect.h"
#include "pagegen/pagewriter.h"
#include "pagegen/sqlexport.h"
#include "tests/support/lines.h"
#include "tests/support/text_models.h"

namespace {

constexpr std::string_view kPrefix = "http://files.example.org/dl/";
constexpr std::string_view kRowEnd = "</pre></td></tr>";

struct Files {
  fuzz::MemFile listing, page_template, page, sql;
};
Files* g_files;
// The footer include is looked for in the current directory: the page is
// made in a directory of its own, and the fuzzer's own directory is restored
// after every page.
int g_page_dir = -1;
int g_fuzzer_dir = -1;
char g_page_dir_name[] = "/tmp/page-fuzz-XXXXXX";

void RemovePageDir() {
  const std::string include_name =
      std::string(g_page_dir_name) + "/include.cfg";
  unlink(include_name.c_str());
  rmdir(g_page_dir_name);
}
std::string* g_frame_head;  // the page of an empty listing, up to the rows
std::string* g_frame_foot;  // and from "</table>" on

areadesc::AreaDesc Area() {
  areadesc::AreaDesc area;
  area.file_list_path = g_files->listing.path();
  area.page_title = "Fuzzed area";
  area.background = "tile.gif";
  area.page_file_name = g_files->page.path();
  area.download_prefix = std::string(kPrefix);
  area.back_link_text = "Back";
  area.back_link_address = "index.htm";
  return area;
}

const runlog::Run& Run() {
  static const runlog::Run run{
      pagegen::kDialect, runlog::MakeDateParts(2024, 3, 9), dosname::kNoDrives};
  return run;
}

struct Statement {
  std::string name, size, date, description;
};

// What the rows and the statements of a listing must be.
struct Expected {
  std::string rows;
  std::vector<Statement> statements;
};

void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

Expected ModelRows(std::string_view listing, int header_lines, bool upper) {
  Expected expected;
  fuzz::ModelReader reader(listing, /*page_dialect=*/true);
  for (int i = 0; i < header_lines; ++i) reader.ReadLine();
  int counter = 0;
  Statement pending;
  while (!reader.AtEnd()) {
    ++counter;
    const std::string line = reader.ReadLine();
    const testsupport::ModelFields fields = testsupport::ModelSplit(line);
    const std::string converted = testsupport::ModelInsertLink(
        testsupport::ModelConvert(fields.description));
    if (testsupport::ModelIsContinuation(line)) {
      if (counter == 1) {
        AddLine(expected.rows, "<tr><td></td><td></td><td></td><td>");
        AddLine(expected.rows, "<pre>");
      }
      AddLine(expected.rows, fields.description.empty() ? "" : converted);
      pending.description += fields.description.empty() ? "<br>" : converted;
      pending.description += "<br>";
      continue;
    }
    if (counter > 1) {
      expected.statements.push_back(pending);
      AddLine(expected.rows, kRowEnd);
      AddLine(expected.rows, "");
    }
    const std::string lower = testsupport::ModelChangeCase(fields.name, false);
    const std::string link = testsupport::ModelChangeCase(fields.name, upper);
    AddLine(expected.rows,
            "<tr><td><a href=\"" + std::string(kPrefix) +
                testsupport::ModelEscapeHtml(link) + "\">" +
                testsupport::ModelEscapeHtml(lower) + "</a></td><td>" +
                testsupport::ModelEscapeHtml(fields.size) + "</td><td>" +
                testsupport::ModelEscapeHtml(fields.date) + "</td><td>");
    AddLine(expected.rows, "<pre>" + converted);
    pending = {fields.name, fields.size, fields.date, converted + "<br>"};
  }
  if (counter >= 1) {
    expected.statements.push_back(pending);
    AddLine(expected.rows, kRowEnd);
  }
  return expected;
}

// Makes the page as the page generator's driver does; the page and
// pcboard.sql are left in their memory files.
void MakePageHere(std::string_view area_name, int header_lines, bool sql_on) {
  areadesc::AreaDesc area = Area();
  area.header_line_count = static_cast<std::uint8_t>(header_lines);
  textfile::TextFile file_list = textfile::TextFile::OpenForReading(
      area.file_list_path, pagegen::kDialect);
  textfile::TextFile page_template = textfile::TextFile::OpenForReading(
      g_files->page_template.path(), pagegen::kDialect);
  pagegen::SqlExport sql;
  if (sql_on) sql.Open(g_files->sql.path(), area_name, dosname::kNoDrives);
  pagegen::WritePage(page_template, file_list, area, Run(),
                     sql_on ? &sql : nullptr);
}

void MakePage(std::string_view area_name, int header_lines, bool sql_on) {
  if (fchdir(g_page_dir) != 0) std::abort();
  MakePageHere(area_name, header_lines, sql_on);
  if (fchdir(g_fuzzer_dir) != 0) std::abort();
}

void SetTemplate(bool upper) {
  g_files->page_template.Set(
      std::string(upper ? "1" : "0") +
      "\r\n<body>\r\n<meta name=\"x\" content=\"y\">\r\n");
}

std::vector<std::string_view> SplitCrLf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    FUZZ_CHECK(end != std::string_view::npos);  // every line ends in CR LF
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

using testsupport::CountOf;

void CheckRows(std::string_view rows) {
  static constexpr std::array<std::string_view, 6> kTableTags = {
      "<tr>", "</tr>", "<td>", "</td>", "<pre>", "</pre>"};
  for (const std::string_view line : SplitCrLf(rows)) {
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos);
    fuzz::CheckPageText(line, kTableTags);
  }
  const std::size_t row_count = CountOf(rows, "<tr>");
  FUZZ_CHECK(CountOf(rows, "</tr>") == row_count);
  FUZZ_CHECK(CountOf(rows, "<pre>") == row_count);
  FUZZ_CHECK(CountOf(rows, "</pre>") == row_count);
}

void CheckStatements(std::string_view sql, std::string_view area,
                     const std::vector<Statement>& expected) {
  const std::vector<std::string_view> lines = SplitCrLf(sql);
  FUZZ_CHECK(lines.size() == expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto values = fuzz::ReadStatement(lines[i]);
    if (!values) {
      fuzz::Broken(__FILE__, __LINE__, "statement does not read back", lines[i],
                   "");
    }
    FUZZ_CHECK_EQ((*values)[0], area);
    FUZZ_CHECK_EQ((*values)[1], expected[i].name);
    FUZZ_CHECK_EQ((*values)[2], expected[i].size);
    FUZZ_CHECK_EQ((*values)[3], expected[i].date);
    FUZZ_CHECK_EQ((*values)[4], expected[i].description);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStandardOutput();
  g_files = new Files;
  char* const dir = g_page_dir_name;
  if (mkdtemp(dir) == nullptr) std::abort();
  std::atexit(RemovePageDir);
  g_page_dir = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  g_fuzzer_dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (g_page_dir < 0 || g_fuzzer_dir < 0) std::abort();
  const std::string include_name = std::string(dir) + "/include.cfg";
  std::FILE* include = std::fopen(include_name.c_str(), "wb");
  if (include == nullptr) std::abort();
  std::fputs("<p>Footer include</p>\r\n", include);
  std::fclose(include);
  // The frame alone, from an empty listing.
  SetTemplate(false);
  g_files->listing.Set("");
  MakePage("", 0, false);
  const std::string frame = g_files->page.Get();
  const std::size_t foot = frame.find("</table>\r\n");
  if (foot == std::string::npos) std::abort();
  g_frame_head = new std::string(frame.substr(0, foot));
  g_frame_foot = new std::string(frame.substr(foot));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 3) return 0;
  const bool upper = data[0] & 1;
  const bool sql_on = data[0] & 2;
  const int header_lines = data[1] % 8;
  const std::size_t area_size = std::min<std::size_t>(data[2] % 16, size - 3);
  // The area name is the front of a line of the area description file, so
  // it holds no line end.
  std::string area(reinterpret_cast<const char*>(data + 3), area_size);
  for (char& c : area) {
    if (c == '\r' || c == '\n') c = '_';
  }
  const std::string_view listing(
      reinterpret_cast<const char*>(data + 3 + area_size),
      size - 3 - area_size);

  SetTemplate(upper);
  g_files->listing.Set(listing);
  fuzz::ShortenReadsOf(g_files->listing.fd(), data[0] >> 2);
  g_files->sql.Set("");
  MakePage(area, header_lines, sql_on);

  const std::string page = g_files->page.Get();
  const std::string& head = *g_frame_head;
  const std::string& foot = *g_frame_foot;
  FUZZ_CHECK(page.size() >= head.size() + foot.size());
  FUZZ_CHECK_EQ(page.substr(0, head.size()), head);
  FUZZ_CHECK_EQ(page.substr(page.size() - foot.size()), foot);
  const std::string rows =
      page.substr(head.size(), page.size() - head.size() - foot.size());
  CheckRows(rows);

  const Expected expected = ModelRows(listing, header_lines, upper);
  FUZZ_CHECK_EQ(rows, expected.rows);
  FUZZ_CHECK(expected.statements.size() == CountOf(rows, "<tr>"));
  const std::string sql = g_files->sql.Get();
  if (sql_on) {
    CheckStatements(sql, area, expected.statements);
  } else {
    FUZZ_CHECK(sql.empty());
  }
  return 0;
}
