// The INSERT statement builder on five values of any bytes. Checks: the
// statement is exactly INSERT INTO `pcboard` VALUES ('..','..','..','..','..');
// every value is a closed string literal that MariaDB reads back as the input
// value (no quote or backslash can end it early or run text as SQL); no raw
// NUL byte is written; the escaping changes only "'", "\" and NUL; and the
// appending and reusing forms agree with the plain ones.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/sql_literal.h"
#include "pagegen/sqlexport.h"

namespace {

std::string ModelEscape(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (c == '\'') {
      out += "''";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\0') {
      out += "\\0";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  FuzzedDataProvider provider(data, size);
  std::array<std::string, 5> values;
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    values[i] = provider.ConsumeRandomLengthString(64);
  }
  values[4] = provider.ConsumeRemainingBytesAsString();

  for (const std::string& value : values) {
    const std::string escaped = pagegen::EscapeSqlValue(value);
    FUZZ_CHECK_EQ(escaped, ModelEscape(value));
    std::string appended = "kept";
    pagegen::AppendEscapedSqlValue(appended, value);
    FUZZ_CHECK_EQ(appended, "kept" + escaped);
  }

  const std::string statement = pagegen::FormatStatement(
      values[0], values[1], values[2], values[3], values[4]);
  FUZZ_CHECK(statement.find('\0') == std::string::npos);
  const auto read_back = fuzz::ReadStatement(statement);
  if (!read_back) {
    fuzz::Broken(__FILE__, __LINE__, "statement does not read back", statement,
                 "");
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    FUZZ_CHECK_EQ((*read_back)[i], values[i]);
  }

  std::string reused = "an earlier, longer statement that is replaced";
  pagegen::FormatStatementInto(reused, values[0], values[1], values[2],
                               values[3], values[4]);
  FUZZ_CHECK_EQ(reused, statement);
  return 0;
}
