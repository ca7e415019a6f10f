// A plain model of the text-file reading rules, written straight from them
// over a byte string, without buffers: the fuzz targets compare the real
// reader with it.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzz {

inline constexpr std::size_t kLineLimit = 255;

/// The number text rules: optional "+", optional base prefix, one or more
/// digits of that base, at most 4294967295. Nothing when it is no number.
inline std::optional<std::uint32_t> ModelNumberText(std::string_view text,
                                                    bool page_dialect) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int base = 10;
  if (!text.empty()) {
    const char c = text.front();
    if (c == '$' || c == '%' || c == '&') {
      base = c == '$' ? 16 : c == '%' ? 2 : 8;
      text.remove_prefix(1);
    } else if (page_dialect && (c == 'x' || c == 'X')) {
      base = 16;
      text.remove_prefix(1);
    } else if (page_dialect && text.size() >= 2 && c == '0' &&
               (text[1] == 'x' || text[1] == 'X')) {
      base = 16;
      text.remove_prefix(2);
    }
  }
  if (text.empty()) return std::nullopt;
  // from_chars takes no sign and no prefix for an unsigned type, and reports
  // a value above the type's range.
  std::uint32_t value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

class ModelReader {
 public:
  ModelReader(std::string_view bytes, bool page_dialect)
      : page_(page_dialect),
        // The end-of-file mark ends the page generator's data for good: no
        // read ever passes it.
        data_(page_dialect ? bytes.substr(0, bytes.find('\x1A')) : bytes) {}

  bool AtEnd() const { return pos_ == data_.size(); }

  std::string ReadLine() {
    std::string line;
    while (pos_ < data_.size() && line.size() < kLineLimit &&
           data_[pos_] != '\r' && data_[pos_] != '\n') {
      line.push_back(data_[pos_++]);
    }
    SkipRestOfLine();
    return line;
  }

  /// The number, or nothing for the failure "Invalid input".
  std::optional<std::uint32_t> ReadNumberLine() {
    if (AtEnd()) {
      if (page_) return 0;
      return std::nullopt;
    }
    while (pos_ < data_.size() && IsBlank(data_[pos_])) ++pos_;
    if (AtEnd()) return 0;
    std::string text;
    while (pos_ < data_.size() && !IsBlank(data_[pos_]) &&
           text.size() < kLineLimit) {
      text.push_back(data_[pos_++]);
    }
    const auto value = ModelNumberText(text, page_);
    if (value) SkipRestOfLine();
    return value;
  }

 private:
  bool IsBlank(char c) const {
    if (page_) return static_cast<unsigned char>(c) <= 32;
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  }

  void SkipRestOfLine() {
    while (pos_ < data_.size()) {
      const char c = data_[pos_++];
      if (c == '\n') return;
      if (c == '\r') {
        if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
        return;
      }
    }
  }

  bool page_;
  std::string_view data_;
  std::size_t pos_ = 0;
};

}  // namespace fuzz
