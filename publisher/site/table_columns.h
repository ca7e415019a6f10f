// The tables of the board pages made from one list of columns: each column
// says its heading, its class, its alignment and how its cell is made, so
// the heading row and every row agree, and a stylesheet picks a column by
// its class rather than by its place. Pure text.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace publisher {

/// How a column's cells are aligned: a right-aligned column's cells carry
/// the class "right" besides the column's own.
enum class Align { kLeft, kRight };

/// What one cell shows: its HTML, and its title attribute (none when empty).
struct Cell {
  std::string html;
  std::string title;
};

/// One column of a table of `Row`s.
template <typename Row>
struct Column {
  std::string_view heading;     // the text of its th
  std::string_view class_name;  // on its th and every td of it
  Align align = Align::kLeft;
  std::string_view summary;  // what the table's summary calls it
  Cell (*cell)(const Row&) = nullptr;
};

/// ` class="NAME"`, or ` class="NAME right"` for a right-aligned column.
std::string ClassAttribute(std::string_view class_name, Align align);

/// One th or td: `<td class="size right" title="...">HTML</td>`; a th
/// also has scope="col".
std::string CellHtml(std::string_view tag, std::string_view class_name,
                     Align align, const Cell& cell);

/// "WHAT with A, B and C": the summary of a table from its columns.
std::string TableSummary(std::string_view what,
                         std::span<const std::string_view> names);

/// The heading row: "<tr><th ...>Heading</th>...</tr>".
template <typename Row>
std::string HeadingRow(std::span<const Column<Row>> columns) {
  std::string row = "<tr>";
  for (const Column<Row>& column : columns) {
    row += CellHtml("th", column.class_name, column.align,
                    {std::string(column.heading), ""});
  }
  return row + "</tr>";
}

/// One row of the table: "<tr><td ...>...</td>...</tr>".
template <typename Row>
std::string TableRow(std::span<const Column<Row>> columns, const Row& row) {
  std::string line = "<tr>";
  for (const Column<Row>& column : columns) {
    line += CellHtml("td", column.class_name, column.align, column.cell(row));
  }
  return line + "</tr>";
}

/// The rules of the publisher's style that label each cell of a table
/// folded into a block per row with its column's heading:
/// `#area-index td.files:before { content: "Files: "; }`. Headings are
/// plain words: no quote or backslash to escape.
template <typename Row>
void AppendFoldedLabelRules(std::vector<std::string>& rules,
                            std::string_view table,
                            std::span<const Column<Row>> columns) {
  for (const Column<Row>& column : columns) {
    rules.push_back(std::string(table) + " td." +
                    std::string(column.class_name) + ":before { content: \"" +
                    std::string(column.heading) + ": \"; }");
  }
}

/// The table's summary: "WHAT with" the columns' summaries.
template <typename Row>
std::string SummaryOf(std::string_view what,
                      std::span<const Column<Row>> columns) {
  std::vector<std::string_view> names;
  for (const Column<Row>& column : columns) names.push_back(column.summary);
  return TableSummary(what, names);
}

}  // namespace publisher
