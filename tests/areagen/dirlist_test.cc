// Directory list records: field conversion and the area description a record
// gives, without any file.
#include "areagen/dirlist.h"

#include <string>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"

namespace areagen {
namespace {

using namespace std::string_literals;

// Pins how a fixed-width directory record becomes an area description. ConvertField is tested
// alone first, then AreaDescOf, which takes the path from bytes 0-29 and the title from bytes
// 60-94, the page name from the area number and the remaining values from Config. The last test
// covers the name of the description file.
TEST(ConvertField, CutsAtNulThenDropsTrailingTabLineEndsAndBlanks) {
  // The s suffix matters on the literals with an inner NUL: without it the string would end there
  // and the bytes after it would never be tested. "blank then NUL \0\t" fixes the order of the
  // steps, because trimming before cutting would leave the blank in front of the NUL.
  const struct {
    std::string field;
    std::string line;
  } kCases[] = {
      {"C:\\PCB\\DIR1.LS                ", "C:\\PCB\\DIR1.LS"},
      {"DIR12\0TRAILING junk  "s, "DIR12"},
      {"\0DIR1"s, ""},
      {"no NUL, no padding", "no NUL, no padding"},
      {"      ", ""},
      {"", ""},
      {"   leading kept", "   leading kept"},
      {"tab\t", "tab"},
      {"mixed \t\r\n \t", "mixed"},
      {"blank then NUL \0\t"s, "blank then NUL"},
      {"inner\ttab and  blanks", "inner\ttab and  blanks"},
      // Other control bytes and code-page bytes are no trailing junk.
      {"end mark\x1A", "end mark\x1A"},
      {"form feed\f", "form feed\f"},
      {"\x84\xDB\xFF ", "\x84\xDB\xFF"},
      {"nbsp\xFF", "nbsp\xFF"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(ConvertField(c.field), c.line);
  }
}

TEST(AreaDescOf, FieldsFromTheirBytesNumberAndSharedValues) {
  // The parts add up to 4 + 26 = 30, 14 + 16 = 30, 11 + 24 = 35 and 1 byte, 96 in all. The path is
  // padded with blanks and the title with NULs, so both kinds of padding are covered.
  std::string record = "DIR7"s + std::string(26, ' ');
  record += "C:\\PCB\\UPLOAD\\" + std::string(16, ' ');  // bytes 30-59 unused
  record += "  Games \x82t\x82" + std::string(24, '\0');
  record += 'X';  // byte 95 unused
  // A wrong size would shift the fields and make the comparison below meaningless, so the test
  // stops here.
  ASSERT_EQ(record.size(), kRecordSize);
  Config config;
  config.dir_list_path = "DIR.LST";
  config.background = "NOBACK";
  config.reserved = 44;
  config.download_prefix = "/files/";
  config.back_link_text = "Back";
  config.back_link_address = "index.htm";
  config.header_line_count = 3;

  // Area 256 must give 256.htm, which shows that the number is not reduced to one byte. The title
  // keeps its leading blanks.
  const areadesc::AreaDesc want{.file_list_path = "DIR7",
                                .page_title = "  Games \x82t\x82",
                                .background = "NOBACK",
                                .reserved = 44,
                                .page_file_name = "256.htm",
                                .download_prefix = "/files/",
                                .back_link_text = "Back",
                                .back_link_address = "index.htm",
                                .header_line_count = 3};
  EXPECT_EQ(AreaDescOf(record, 256, config), want);
}

TEST(AreaDescOf, DescriptionEndsAtByte94) {
  // A description filling all 35 bytes is not joined by byte 95.
  const std::string record =
      std::string(30, 'p') + std::string(30, 'u') + std::string(35, 'd') + "Z";
  // Neither field has padding or a NUL here, so the width alone must end it: a path read too far
  // would pick up a 'u'.
  const areadesc::AreaDesc desc = AreaDescOf(record, 1, Config{});
  EXPECT_EQ(desc.file_list_path, std::string(30, 'p'));
  EXPECT_EQ(desc.page_title, std::string(35, 'd'));
}

// The description file takes the same plain number as the page, but ends in .dat. The 10 shows
// that a trailing zero stays.
TEST(AreaFileName, DecimalWithoutLeadingZeros) {
  EXPECT_EQ(AreaFileName(1), "1.dat");
  EXPECT_EQ(AreaFileName(10), "10.dat");
  EXPECT_EQ(AreaFileName(256), "256.dat");
}

}  // namespace
}  // namespace areagen
