// Reads an INSERT statement of pcboard.sql back as MariaDB/MySQL would (the
// default sql_mode, where a backslash escapes the next character), so that
// the fuzz targets can check that every value comes back as it went in.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

inline constexpr std::string_view kStatementStart =
    "INSERT INTO `pcboard` VALUES (";

/// Reads one single-quoted string literal at `pos`, moving `pos` behind it.
/// Nothing when no closed literal stands there.
inline std::optional<std::string> ReadSqlLiteral(std::string_view text,
                                                 std::size_t& pos) {
  if (pos >= text.size() || text[pos] != '\'') return std::nullopt;
  ++pos;
  std::string value;
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == '\'') {
      if (pos < text.size() && text[pos] == '\'') {
        value.push_back('\'');
        ++pos;
        continue;
      }
      return value;
    }
    if (c != '\\') {
      value.push_back(c);
      continue;
    }
    if (pos == text.size()) return std::nullopt;
    const char escaped = text[pos++];
    switch (escaped) {
      case '0':
        value.push_back('\0');
        break;
      case 'b':
        value.push_back('\b');
        break;
      case 'n':
        value.push_back('\n');
        break;
      case 'r':
        value.push_back('\r');
        break;
      case 't':
        value.push_back('\t');
        break;
      case 'Z':
        value.push_back('\x1A');
        break;
      // Kept with their backslash, for LIKE patterns.
      case '%':
        value += "\\%";
        break;
      case '_':
        value += "\\_";
        break;
      default:
        value.push_back(escaped);
    }
  }
  return std::nullopt;
}

/// The five values of one statement (without its line end), or nothing when
/// it is not exactly: INSERT INTO `pcboard` VALUES ('a','b','c','d','e');
inline std::optional<std::array<std::string, 5>> ReadStatement(
    std::string_view statement) {
  if (statement.substr(0, kStatementStart.size()) != kStatementStart) {
    return std::nullopt;
  }
  std::size_t pos = kStatementStart.size();
  std::array<std::string, 5> values;
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto value = ReadSqlLiteral(statement, pos);
    if (!value) return std::nullopt;
    values[i] = std::move(*value);
    const char separator = i + 1 < values.size() ? ',' : ')';
    if (pos >= statement.size() || statement[pos] != separator) {
      return std::nullopt;
    }
    ++pos;
  }
  if (statement.substr(pos) != ";") return std::nullopt;
  return values;
}

}  // namespace fuzz
