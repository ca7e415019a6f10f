// What --file-pages read, kept between publishes: read back as written,
// and any record that is not whole read as none, so that its files are
// read again.
#include "publisher/files/archive_cache.h"

#include "gtest/gtest.h"

namespace publisher {
namespace {

// Checks that file records survive the trip through RecordsText and ParseRecords, and that text
// with any damage is refused as a whole. TwoFiles supplies one record with its contents filled and
// one that is nearly empty, and both tests start from it. The damage test edits the written text
// by searching for pieces of it, so the values in TwoFiles and the search strings there have to
// change together.
std::vector<FileRead> TwoFiles() {
  FileRead zip{.name = "DIZ.ZIP",
               .size = 382,
               .modified_seconds = 1799056111,
               .modified_nanoseconds = 877838190,
               .read_day = 20822,
               .sums = {std::string(64, 'a'), "0123abcd"},
               .contents = {}};
  zip.contents.archive = true;
  // The second path holds a blank, a line feed and a byte above 127, which would break a format of
  // lines and words if they were written as they are.
  zip.contents.members = {{"FILE_ID.DIZ", 44, 1700000000, false},
                          {"IN.ZIP/a b\n\x84", 7, 0, true}};
  zip.contents.description = "line 1\r\nline \x84 2\r\n";
  zip.contents.notes = {"only the first 10000 members are listed"};
  FileRead text{.name = "R&D TXT",
                .size = 0,
                .modified_seconds = -5,
                .modified_nanoseconds = 0,
                .read_day = 1,
                .sums = {std::string(64, '0'), "00000000"},
                .contents = {}};
  text.contents.damage = "Truncated ZIP file header";
  return {zip, text};
}

void ExpectSame(const FileRead& a, const FileRead& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.size, b.size);
  EXPECT_EQ(a.modified_seconds, b.modified_seconds);
  EXPECT_EQ(a.modified_nanoseconds, b.modified_nanoseconds);
  EXPECT_EQ(a.read_day, b.read_day);
  EXPECT_EQ(a.sums.sha256, b.sums.sha256);
  EXPECT_EQ(a.sums.crc32, b.sums.crc32);
  EXPECT_EQ(a.contents.archive, b.contents.archive);
  // The loop indexes both lists by the length of the first, so unequal lengths must stop here.
  // ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(a.contents.members.size(), b.contents.members.size());
  for (std::size_t i = 0; i < a.contents.members.size(); ++i) {
    EXPECT_EQ(a.contents.members[i].path, b.contents.members[i].path);
    EXPECT_EQ(a.contents.members[i].size, b.contents.members[i].size);
    EXPECT_EQ(a.contents.members[i].modified, b.contents.members[i].modified);
    EXPECT_EQ(a.contents.members[i].nested, b.contents.members[i].nested);
  }
  EXPECT_EQ(a.contents.description, b.contents.description);
  EXPECT_EQ(a.contents.notes, b.contents.notes);
  EXPECT_EQ(a.contents.damage, b.contents.damage);
}

TEST(ArchiveRecords, AreReadBackAsWritten) {
  const std::vector<FileRead> records = TwoFiles();
  const std::optional<std::vector<FileRead>> parsed =
      ParseRecords(RecordsText(records));
  if (!parsed) {
    ADD_FAILURE() << "the records written are not read back";
    return;
  }
  const std::vector<FileRead>& back = *parsed;
  ASSERT_EQ(back.size(), 2U);
  ExpectSame(back[0], records[0]);
  ExpectSame(back[1], records[1]);
  const std::optional<std::vector<FileRead>> none =
      ParseRecords(RecordsText({}));
  // No records is a valid result, an empty list, and differs from nullopt, which means that the
  // text could not be read.
  EXPECT_TRUE(none.has_value() && none->empty());
}

TEST(ArchiveRecords, ThatAreNotWholeAreNone) {
  const std::string text = RecordsText(TwoFiles());
  // Cut anywhere short of its end, a record is none.
  for (std::size_t size = 0; size < text.size(); ++size) {
    EXPECT_FALSE(ParseRecords(text.substr(0, size)).has_value()) << size;
  }
  // Each case changes one thing. Names are written in hex: 44495a2e5a4950 is DIZ.ZIP, and without
  // its last digit 13 digits remain, which make no whole bytes. The last case drops the end line
  // of the first file just before the second, of size 0, begins.
  const struct {
    const char* what;
    std::string from, to;
  } kDamage[] = {
      {"another first line", "archives 1", "archives 2"},
      {"a count that is not the files'", "records 2", "records 3"},
      {"a sum of the wrong length", std::string(64, 'a'), std::string(63, 'a')},
      {"a sum that is no hex", std::string(64, 'a'), std::string(64, 'g')},
      {"hex of odd length", "44495a2e5a4950", "44495a2e5a495"},
      {"a size that is no number", "file 382", "file 38x"},
      {"a line of no kind", "archive\n", "archived\n"},
      {"a file without its end", "end\nfile 0", "file 0"},
  };
  for (const auto& c : kDamage) {
    SCOPED_TRACE(c.what);
    std::string damaged = text;
    const std::size_t at = damaged.find(c.from);
    // If the format changes and a piece is no longer found, the case stops here; replace would
    // throw at npos.
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, c.from.size(), c.to);
    EXPECT_FALSE(ParseRecords(damaged).has_value());
  }
}

}  // namespace
}  // namespace publisher
