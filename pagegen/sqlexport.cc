// SQL export: escaping, the statement text and the pending entry.
#include "pagegen/sqlexport.h"

#include "pagegen/dialect.h"

namespace sqlexport {

namespace {

constexpr std::string_view kLineBreak = "<br>";
constexpr textfile::Role kRole = "the SQL output";

// The one escape sequence of a byte, or empty when it stands for itself.
std::string_view EscapeOf(char c) {
  switch (c) {
    case '\'':
      return "''";
    case '\\':
      return "\\\\";
    case '\0':
      return std::string_view("\\0", 2);
    default:
      return {};
  }
}

}  // namespace

std::string AreaNameFromPageFile(std::string_view page_file_name) {
  return std::string(page_file_name.substr(0, page_file_name.find('.')));
}

void AppendEscapedSqlValue(std::string& out, std::string_view value) {
  // Runs of plain bytes are copied whole; only the three escaped bytes break
  // them.
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    std::string_view escape = EscapeOf(value[i]);
    if (escape.empty()) continue;
    out.append(value, run_start, i - run_start);
    out.append(escape);
    run_start = i + 1;
  }
  out.append(value, run_start, std::string_view::npos);
}

std::string EscapeSqlValue(std::string_view value) {
  std::string out;
  AppendEscapedSqlValue(out, value);
  return out;
}

void FormatStatementInto(std::string& out, std::string_view area,
                         std::string_view name, std::string_view size,
                         std::string_view date, std::string_view description) {
  out.assign("INSERT INTO `pcboard` VALUES ('");
  AppendEscapedSqlValue(out, area);
  out.append("','");
  AppendEscapedSqlValue(out, name);
  out.append("','");
  AppendEscapedSqlValue(out, size);
  out.append("','");
  AppendEscapedSqlValue(out, date);
  out.append("','");
  AppendEscapedSqlValue(out, description);
  out.append("');");
}

std::string FormatStatement(std::string_view area, std::string_view name,
                            std::string_view size, std::string_view date,
                            std::string_view description) {
  std::string out;
  FormatStatementInto(out, area, name, size, date, description);
  return out;
}

void SqlExport::Open(std::string_view file_name, std::string_view area_name,
                     const dosname::DriveMap& drives) {
  area = area_name;
  // One open that appends and creates only a missing file: an existence test
  // that fails for another reason must not lead to emptying the file.
  file = textfile::TextFile::OpenWholeLines(file_name, pagegen::kDialect,
                                            drives, kRole);
}

void SqlExport::TakeEntry(std::string_view entry_name,
                          std::string_view entry_size,
                          std::string_view entry_date,
                          std::string_view converted_description) {
  name.assign(entry_name);
  size.assign(entry_size);
  date.assign(entry_date);
  description.assign(converted_description);
  description.append(kLineBreak);
}

void SqlExport::AddContinuation(std::string_view converted_description) {
  if (converted_description.empty()) {
    description.append(kLineBreak);
  } else {
    description.append(converted_description);
  }
  description.append(kLineBreak);
}

void SqlExport::WritePending() {
  FormatStatementInto(statement, area, name, size, date, description);
  description.clear();
  file.Write(statement);
  file.WriteLineEnd();
}

void SqlExport::Close() { file.Close(); }

}  // namespace sqlexport
