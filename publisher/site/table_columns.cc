// The tables of the board pages made from one list of columns.
#include "publisher/site/table_columns.h"

namespace publisher {

std::string ClassAttribute(std::string_view class_name, Align align) {
  std::string text = " class=\"";
  text += class_name;
  if (align == Align::kRight) text += " right";
  return text + "\"";
}

std::string CellHtml(std::string_view tag, std::string_view class_name,
                     Align align, const Cell& cell) {
  std::string text = "<";
  text += tag;
  // A heading names its column for a screen reader.
  if (tag == "th") text += " scope=\"col\"";
  text += ClassAttribute(class_name, align);
  if (!cell.title.empty()) text += " title=\"" + cell.title + "\"";
  text += ">" + cell.html + "</";
  text += tag;
  return text + ">";
}

std::string TableSummary(std::string_view what,
                         std::span<const std::string_view> names) {
  std::string text(what);
  text += " with ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace publisher
