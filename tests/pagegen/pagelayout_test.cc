// The layout settings from the environment: row ids and rows per page, off
// when not set, and a wrong value named in its failure text.
#include "pagegen/pagelayout.h"

#include <optional>
#include <string>

#include "gtest/gtest.h"

namespace pagegen {
namespace {

// Both parsers get the same text in each row, so the table shows where a switch and a count part
// ways: "2" is a wrong value for row ids but asks for two rows per page. No value means the text
// was refused, while false and 0 mean the setting is off.
TEST(PageLayoutValues, OffWhenNotSetEmptyOrZeroAndNothingForAWrongValue) {
  const struct {
    const char* value;
    std::optional<bool> row_ids;
    std::optional<std::uint32_t> rows_per_page;
  } kCases[] = {
      {nullptr, false, 0},
      {"", false, 0},
      {"0", false, 0},
      {"1", true, 1},
      {"2", std::nullopt, 2},
      {"0007", std::nullopt, 7},
      {"1000000000", std::nullopt, 1000000000},
      {"1000000001", std::nullopt, std::nullopt},
      {"99999999999999999999999", std::nullopt, std::nullopt},
      {"-5", std::nullopt, std::nullopt},
      {"+5", std::nullopt, std::nullopt},
      {" 5", std::nullopt, std::nullopt},
      {"5 ", std::nullopt, std::nullopt},
      {"yes", std::nullopt, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value == nullptr ? "(not set)" : c.value);
    EXPECT_EQ(RowIdsOf(c.value), c.row_ids);
    EXPECT_EQ(RowsPerPageOf(c.value), c.rows_per_page);
  }
}

TEST(PageLayoutValues, FailureTextNamesTheVariableAndHidesControlBytes) {
  EXPECT_EQ(BadRowIdsText("yes"),
            "QUILLDEX_ROW_IDS is \"yes\", it takes 0 or 1");
  EXPECT_EQ(BadRowsPerPageText("-5\r\nx"),
            "QUILLDEX_ROWS_PER_PAGE is \"-5??x\", it takes a number of rows, "
            "0 for one page");
  // The limit of 255 characters holds for the whole message, not for the value alone.
  EXPECT_EQ(BadRowsPerPageText(std::string(400, '9')).size(), 255U);
}

}  // namespace
}  // namespace pagegen
