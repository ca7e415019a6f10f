// Lines and number lines read out of bytes held in memory, by the rules of
// the text-file layer: the same lines and numbers as TextFile gives for a
// file of these bytes, but nothing can fail except a number line, which
// says so instead of ending the run. For a program that must go on past a
// bad file (the board publisher).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/textfile.h"

namespace textfile {

class LineCursor {
 public:
  /// In the page generator's dialect the data ends at its first end-of-file
  /// mark (Ctrl-Z).
  LineCursor(std::string_view data, Dialect dialect);

  /// True when nothing is left to read.
  bool AtEnd() const { return pos_ == data_.size(); }

  /// The next line, as TextFile::ReadLine gives it:
  ///  1. the characters up to the next CR or LF, at most 255;
  ///  2. the rest of the line is skipped up to and including its line end:
  ///     LF, CR, or CR LF (LF CR is two line ends);
  ///  3. at the end of the data the line is empty.
  /// The view points into the data.
  std::string_view ReadLineView();
  void ReadLine(std::string& line) { line.assign(ReadLineView()); }

  /// A number line as TextFile::ReadNumberLine reads it: blanks skipped
  /// across lines (codes 0 to 32 in the page generator; blank, tab, CR and
  /// LF in the area generator), then one word, then the rest of its line.
  /// Nothing left gives 0, except in the area generator when nothing at all
  /// was left to skip (the number is missing). `text` is the word read.
  struct Number {
    std::optional<std::uint32_t> value;  // none: missing or no number
    bool missing = false;
    std::string text;
    std::uint64_t line = 0;  // the line the word stood in
  };
  Number ReadNumber();

  /// Number of the line the next read starts in, from 1.
  std::uint64_t line_number() const { return line_number_; }

 private:
  void SkipRestOfLine();

  std::string_view data_;
  Dialect dialect_;
  std::size_t pos_ = 0;
  std::uint64_t line_number_ = 1;
};

}  // namespace textfile
