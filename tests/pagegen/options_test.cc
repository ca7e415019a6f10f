// The page generator's command line: the two option words in parameters 2
// and 3, whole and in any letter case, and parameter 1 as typed.
#include "pagegen/options.h"

#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"

namespace pagegen {
namespace {

TEST(ParseOptions, WordsCountWholeInParametersTwoAndThreeOnly) {
  const std::string long_name(300, 'n');
  const struct {
    std::vector<std::string_view> params;
    std::string area_file;
    bool sql, noforce;
  } kCases[] = {
      {{}, "", false, false},
      {{"3.dat"}, "3.dat", false, false},
      {{"Areas\\Three.DAT", "SQL"}, "Areas\\Three.DAT", true, false},
      {{"3.dat", "NoForce", "sQl"}, "3.dat", true, true},
      {{"3.dat", "junk", "noforce"}, "3.dat", false, true},
      // Parameter 1 is never an option word, and parameter 4 is not read.
      {{"sql", "x", "y", "noforce"}, "sql", false, false},
      {{"3.dat", "sqlx", "-noforce"}, "3.dat", false, false},
      {{"3.dat", "sql ", " noforce"}, "3.dat", false, false},
      // Only A-Z change case: a byte above 127 next to the word keeps it
      // from matching.
      {{"3.dat", "SQL\xC0"}, "3.dat", false, false},
      {{long_name, "sql"}, std::string(255, 'n'), true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.params));
    const Options options = ParseOptions(c.params);
    EXPECT_EQ(options.area_file, c.area_file);
    EXPECT_EQ(options.sql, c.sql);
    EXPECT_EQ(options.noforce, c.noforce);
  }
}

}  // namespace
}  // namespace pagegen
