// The board's icon: a whole icon file, the template lines that name an
// icon of their own, and the icon put into a folder only where it has none.
#include "publisher/site/favicon.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "publisher/site/file_pages.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace publisher {
namespace {

std::uint32_t Read16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes.at(at)) |
         static_cast<unsigned char>(bytes.at(at + 1)) << 8;
}

std::uint32_t Read32(const std::string& bytes, std::size_t at) {
  return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

// What a browser reads of the file: its one entry must lead to an image
// header that says 16 by 16 at 32 bits, with the colours and the mask
// filling the file to its end.
TEST(Favicon, IsOneWholeIconOf16By16) {
  const std::string icon = FaviconBytes();
  ASSERT_GE(icon.size(), 22u);
  EXPECT_EQ(Read16(icon, 0), 0u);  // reserved
  EXPECT_EQ(Read16(icon, 2), 1u);  // an icon, not a cursor
  EXPECT_EQ(Read16(icon, 4), 1u);  // one image
  EXPECT_EQ(static_cast<unsigned char>(icon[6]), 16u);
  EXPECT_EQ(static_cast<unsigned char>(icon[7]), 16u);
  EXPECT_EQ(Read16(icon, 12), 32u);
  const std::uint32_t size = Read32(icon, 14), offset = Read32(icon, 18);
  ASSERT_EQ(offset + size, icon.size());
  EXPECT_EQ(Read32(icon, offset), 40u);         // the header's size
  EXPECT_EQ(Read32(icon, offset + 4), 16u);     // width
  EXPECT_EQ(Read32(icon, offset + 8), 32u);     // colours and mask
  EXPECT_EQ(Read16(icon, offset + 14), 32u);    // bits a pixel
  EXPECT_EQ(Read32(icon, offset + 16), 0u);     // not compressed
  EXPECT_EQ(size, 40u + 16 * 16 * 4 + 16 * 4);  // colours, 4-byte mask rows
  // The corners show through, the middle does not: the alpha is read.
  const std::size_t pixels = offset + 40;
  EXPECT_EQ(static_cast<unsigned char>(icon[pixels + 3]), 0u);
  EXPECT_EQ(static_cast<unsigned char>(icon[pixels + (8 * 16 + 8) * 4 + 3]),
            0xffu);
}

TEST(Favicon, TheTemplatesOwnIconIsNamedInsteadOfOurs) {
  const struct {
    const char* line;
    IconNamed named;
  } kCases[] = {
      {"<link rel=\"icon\" href=\"board.png\">", IconNamed::kOther},
      {"<LINK REL=\"SHORTCUT ICON\" HREF=\"/bbs.ico\">", IconNamed::kOther},
      {"<link type=\"image/png\" rel='icon' href=\"b.png\">",
       IconNamed::kOther},
      // favicon.ico beside the page is the publisher's name.
      {"<link rel=icon href=favicon.ico>", IconNamed::kOurs},
      {"<link rel=\"shortcut icon\" href=\"./FAVICON.ICO\">", IconNamed::kOurs},
      {"<link rel=\"icon\" href=\"/favicon.ico\">", IconNamed::kOther},
      {"<link rel=\"stylesheet\" href=\"icon.css\">", IconNamed::kNone},
      {"<link rel=\"apple-touch-icon\" href=\"touch.png\">", IconNamed::kNone},
      {"<meta name=\"icon\" content=\"x\">", IconNamed::kNone},
      {"<link data-rel=\"icon\" rel=\"stylesheet\" href=\"s.css\">",
       IconNamed::kNone},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IconNamedBy({"<title>x</title>", c.line}), c.named) << c.line;
  }
  EXPECT_EQ(IconNamedBy({}), IconNamed::kNone);
}

TEST(Favicon, ALineForPagesBelowTheRootClimbs) {
  EXPECT_EQ(FaviconLine(""),
            "<link rel=\"icon\" type=\"image/x-icon\" href=\"favicon.ico\">");
  PageFrame frame;
  frame.icon_line = FaviconLine("");
  EXPECT_EQ(FrameBelow(frame, 2).icon_line, FaviconLine("../../"));
  // A template that names its own icon: no line, above or below.
  EXPECT_EQ(FrameBelow(PageFrame{}, 1).icon_line, "");
}

TEST(Favicon, PutIntoAFolderOnlyWhereItHasNone) {
  testsupport::TempDir dir;
  const std::string path = dir.File("favicon.ico");
  const Result<bool> first = PlaceFavicon(dir.path());
  ASSERT_TRUE(first.ok()) << first.failure();
  EXPECT_TRUE(*first);
  EXPECT_EQ(testsupport::ReadFile(path), FaviconBytes());
  // The sysop's icon stays as it is, and no temporary file is left.
  testsupport::WriteFile(path, "the sysop's icon");
  const Result<bool> again = PlaceFavicon(dir.path());
  ASSERT_TRUE(again.ok()) << again.failure();
  EXPECT_FALSE(*again);
  EXPECT_EQ(testsupport::ReadFile(path), "the sysop's icon");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"favicon.ico"});
  // A folder that is not there is a failure in words, not an icon.
  const Result<bool> missing = PlaceFavicon(dir.File("none"));
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.failure().find("favicon.ico"), std::string::npos);
}

}  // namespace
}  // namespace publisher
