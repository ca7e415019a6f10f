// Text-file layer: fixed-size records read as raw bytes, and the file size.
#include <string>

#include "common/textfile.h"
#include "gtest/gtest.h"
#include "tests/support/failure_report.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace textfile {
namespace {

using testsupport::IoCodeOf;

TEST(ReadRecord, GivesBytesAsTheyStandInBothDialects) {
  // Line ends, NUL and Ctrl-Z are plain bytes of a record, also in the page
  // generator, where Ctrl-Z would end text reading.
  const std::string first = std::string(
      "a\r\nb\0c\x1A"
      "d\n",
      9);
  const std::string second = "\x1A\x1A\r\r\xFFxyz!";
  for (const Dialect dialect : {Dialect::kPageGen, Dialect::kAreaGen}) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("r.lst"), first + second + "rest");
    TextFile file = TextFile::OpenForReading(dir.File("r.lst"), dialect);
    EXPECT_EQ(file.Size(), 22u);
    char record[9];
    file.ReadRecord(record, sizeof record);
    EXPECT_EQ(std::string(record, sizeof record), first);
    file.ReadRecord(record, sizeof record);
    EXPECT_EQ(std::string(record, sizeof record), second);
    // Four bytes are left: no whole record.
    EXPECT_EQ(IoCodeOf([&] { file.ReadRecord(record, sizeof record); }),
              kReadPastEnd);
    file.Close();
  }
}

TEST(ReadRecord, RecordsLargerThanTheReadAheadComeWhole) {
  testsupport::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
  testsupport::WriteFile(dir.File("big.lst"), bytes);
  TextFile file =
      TextFile::OpenForReading(dir.File("big.lst"), Dialect::kPageGen);
  std::string record(150000, '\0');
  file.ReadRecord(record.data(), 3);
  file.ReadRecord(record.data(), record.size());
  EXPECT_EQ(record, bytes.substr(3, 150000));
  EXPECT_EQ(file.Size(), 200000u);
  file.Close();
}

TEST(ReadRecord, MisusedFilesFail) {
  testsupport::TempDir dir;
  char record[4];
  TextFile out = TextFile::Create(dir.File("w.lst"), Dialect::kPageGen);
  EXPECT_EQ(IoCodeOf([&] { out.ReadRecord(record, sizeof record); }),
            kNotOpenForInput);
  out.Close();
  EXPECT_EQ(IoCodeOf([&] { out.ReadRecord(record, sizeof record); }), kNotOpen);
  EXPECT_EQ(IoCodeOf([&] { out.Size(); }), kNotOpen);
}

}  // namespace
}  // namespace textfile
