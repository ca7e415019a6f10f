// Lines and number lines read out of bytes held in memory.
#include "common/linecursor.h"

#include <algorithm>

#include "common/linescan.h"

namespace textfile {

// Walks a single position forward through bytes it does not own, which must outlive the cursor and
// its line views. Both readers stop inside a line and leave the remainder to SkipRestOfLine, which
// steps past the line end and counts it, so line and number reads can be mixed.
LineCursor::LineCursor(std::string_view data, Dialect dialect)
    : data_(data), dialect_(dialect) {
  if (dialect == Dialect::kPageGen) {
    // Without a mark, find gives npos and the minimum keeps the whole data.
    data_ = data_.substr(0, std::min(data_.find(kEndOfFileMark), data_.size()));
  }
}

std::string_view LineCursor::ReadLineView() {
  const std::size_t start = pos_;
  const std::size_t scan = std::min(data_.size() - pos_, kMaxLine);
  pos_ += linescan::RunLength(data_.data() + pos_, scan, false);
  const std::string_view line = data_.substr(start, pos_ - start);
  SkipRestOfLine();
  return line;
}

void LineCursor::SkipRestOfLine() {
  pos_ += linescan::RunLength(data_.data() + pos_, data_.size() - pos_, false);
  // A last line without a line end leaves the count unchanged.
  if (pos_ == data_.size()) return;
  ++line_number_;
  if (data_[pos_++] == '\r' && pos_ < data_.size() && data_[pos_] == '\n') {
    ++pos_;
  }
}

LineCursor::Number LineCursor::ReadNumber() {
  const bool page = dialect_ == Dialect::kPageGen;
  const auto is_blank = [page](unsigned char c) {
    return page ? c <= 32 : (c == ' ' || c == '\t' || c == '\r' || c == '\n');
  };
  Number number;
  if (AtEnd()) {
    number.missing = !page;
    if (page) number.value = 0;
    number.line = line_number_;
    return number;
  }
  // Blanks are skipped across lines: CR, LF and CR LF each end one.
  char skipped = 0;
  while (!AtEnd() && is_blank(static_cast<unsigned char>(data_[pos_]))) {
    const char c = data_[pos_++];
    // The LF of a CR LF was counted with its CR: "\r\n" adds 1, "\n\r" adds 2.
    if (c == '\r' || (c == '\n' && skipped != '\r')) ++line_number_;
    skipped = c;
  }
  number.line = line_number_;
  if (AtEnd()) {
    number.value = 0;
    return number;
  }
  const std::size_t start = pos_;
  while (!AtEnd() && !is_blank(static_cast<unsigned char>(data_[pos_])) &&
         pos_ - start < kMaxLine) {
    ++pos_;
  }
  number.text = std::string(data_.substr(start, pos_ - start));
  number.value = ParseNumberText(number.text, dialect_);
  // Further words on the line are dropped, as is the tail of an overlong word.
  SkipRestOfLine();
  return number;
}

}  // namespace textfile
