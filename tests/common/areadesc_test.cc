// Area description file: the nine lines as the page generator reads them,
// and the round trip from the writer to the reader.
#include "common/areadesc.h"

#include <string>
#include <string_view>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/tempdir.h"

namespace areadesc {
namespace {

// Checks the area description format from both sides. Hand-made bytes go through ReadBytes, which
// puts them in a.dat and reads them in the page generator's dialect, while descriptions are
// written in the area generator's dialect, so the round trip crosses from one to the other. The
// last test holds the two forms of Write against each other. Every test has its own temporary
// folder, and files are closed before their bytes are compared.
AreaDesc ReadBytes(const testsupport::TempDir& dir, const std::string& bytes) {
  testsupport::WriteFile(dir.File("a.dat"), bytes);
  textfile::TextFile file = textfile::TextFile::OpenForReading(
      dir.File("a.dat"), textfile::Dialect::kPageGen);
  AreaDesc desc = Read(file);
  file.Close();
  return desc;
}

TEST(AreaDescRead, NineLinesWithNumbersModulo256) {
  testsupport::TempDir dir;
  const std::string long_title(300, 't');
  // The input mixes LF, CR LF and a lone CR, and each must end a line. The title is cut from 300
  // to 255 characters and its rest must not spill into the background line. 300 reads as 300 - 256
  // = 44, "3 header lines" as 3, and the tenth line is ignored.
  const AreaDesc desc = ReadBytes(
      dir, "C:\\PCB\\DIR1\n" + long_title +
               "\r\nNOBACK\r300\r\n3.htm\n"
               "http://files/\nBack home\nindex.htm\n3 header lines\nextra\n");
  EXPECT_EQ(desc.file_list_path, "C:\\PCB\\DIR1");
  EXPECT_EQ(desc.page_title, std::string(255, 't'));
  EXPECT_EQ(desc.background, "NOBACK");
  EXPECT_EQ(desc.reserved, 44);
  EXPECT_EQ(desc.page_file_name, "3.htm");
  EXPECT_EQ(desc.download_prefix, "http://files/");
  EXPECT_EQ(desc.back_link_text, "Back home");
  EXPECT_EQ(desc.back_link_address, "index.htm");
  EXPECT_EQ(desc.header_line_count, 3);
}

TEST(AreaDescRead, MissingLinesReadEmptyAndZero) {
  testsupport::TempDir dir;
  // The file ends after two of the nine lines; reading on past its end must give empty values, not
  // a failure.
  const AreaDesc desc = ReadBytes(dir, "list.txt\r\nTitle\r\n");
  EXPECT_EQ(desc.file_list_path, "list.txt");
  EXPECT_EQ(desc.background, "");
  EXPECT_EQ(desc.reserved, 0);
  EXPECT_EQ(desc.page_file_name, "");
  EXPECT_EQ(desc.header_line_count, 0);
}

TEST(AreaDescRoundTrip, WrittenValuesReadBackUnchanged) {
  testsupport::TempDir dir;
  // The outer blanks in the title and prefix show that the reader trims nothing. The empty link
  // text must still take up a line, or the address after it would move up into its place. 255 is
  // the largest number that survives, since 256 would read back as 0.
  const AreaDesc out{.file_list_path = "C:\\PCB\\DIR7",
                     .page_title = "  Games \x82t\x82  ",
                     .background = "bg.gif",
                     .reserved = 255,
                     .page_file_name = "7.htm",
                     .download_prefix = " ftp://x/ ",
                     .back_link_text = "",
                     .back_link_address = "../index.htm",
                     .header_line_count = 4};
  textfile::TextFile file = textfile::TextFile::Create(
      dir.File("7.dat"), textfile::Dialect::kAreaGen);
  Write(file, out);
  file.Close();
  // The bytes are checked as well as the values, because a mistake that Write and Read shared,
  // such as two lines swapped, would cancel out in the round trip.
  EXPECT_EQ(testsupport::ReadFile(dir.File("7.dat")),
            (testsupport::AreaFile{.listing = out.file_list_path,
                                   .title = out.page_title,
                                   .background = "bg.gif",
                                   .reserved = "255",
                                   .page = "7.htm",
                                   .download_prefix = out.download_prefix,
                                   .back_link_text = "",
                                   .back_link_address = "../index.htm",
                                   .header_lines = "4"}
                 .Bytes()));
  // ReadBytes writes its copy to a.dat, so 7.dat itself stays as Write left it.
  EXPECT_EQ(ReadBytes(dir, testsupport::ReadFile(dir.File("7.dat"))), out);
}

// Any writer with Write and WriteLineEnd, gathering a text.
struct TextWriter {
  std::string text;
  void Write(std::string_view part) { text.append(part); }
  // Numbers become plain decimal digits, so 255 adds three characters and no padding.
  void Write(unsigned number) { text += std::to_string(number); }
  // This must equal the line end that the kAreaGen dialect puts in a file, or the comparison below
  // fails.
  void WriteLineEnd() { text += "\r\n"; }
};

// The file's own fast form and the form for any writer write the same bytes,
// also at the widest numbers and the longest lines.
TEST(AreaDescWrite, FileAndAnyWriterGiveTheSameBytes) {
  testsupport::TempDir dir;
  // The first case leaves every field at its default, so empty lines are compared too. In the
  // second, 255 characters is the longest line that Read keeps whole.
  const AreaDesc cases[] = {
      {},
      {.file_list_path = std::string(255, 'p'),
       .page_title = std::string(255, 't'),
       .background = "NOBACK",
       .reserved = 255,
       .page_file_name = "65535.htm",
       .download_prefix = std::string(255, 'd'),
       .back_link_text = std::string(255, 'b'),
       .back_link_address = std::string(255, 'a'),
       .header_line_count = 9},
  };
  for (const AreaDesc& desc : cases) {
    textfile::TextFile file = textfile::TextFile::Create(
        dir.File("w.dat"), textfile::Dialect::kAreaGen);
    Write(file, desc);
    file.Close();
    TextWriter writer;
    // The argument's type picks the form of Write: the same call with a TextFile above goes to the
    // file, this one to memory.
    Write(writer, desc);
    // This shows only that the two forms agree; the round trip test is what ties the file form to
    // fixed bytes.
    EXPECT_EQ(testsupport::ReadFile(dir.File("w.dat")), writer.text);
  }
}

}  // namespace
}  // namespace areadesc
