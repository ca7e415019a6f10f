// The download folders: the files root, each area's prefix below it, and a
// listing held against its folder with names compared as DOS compares them.
#include "publisher/board/download_folders.h"

#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"

namespace publisher {
namespace {

// "/a/bc" and "/a/bd" share the text "/a/b", but the answer is "/a", since a part counts only when
// it is equal as a whole. A folder that holds the others is itself the answer. An empty result
// means there is no common folder, as with two drives or no folders at all, and differs from "/",
// which is one.
TEST(CommonFolder, TakesWholePartsOnly) {
  const struct {
    std::vector<std::string> folders;
    const char* common;
  } kCases[] = {
      {{"/srv/bbs/files/dir2", "/srv/bbs/files/dir3"}, "/srv/bbs/files"},
      {{"/srv/bbs/files/dir2"}, "/srv/bbs/files/dir2"},
      {{"/a/bc", "/a/bd"}, "/a"},
      {{"/a/b", "/a/b/c", "/a/b/d/e"}, "/a/b"},
      {{"/a", "/b"}, "/"},
      {{"C:/PCB/FILES", "D:/FILES"}, ""},
      {{}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.common);
    EXPECT_EQ(CommonFolder(c.folders), c.common);
  }
}

// The two steps are tested as they are used together: FolderBelow gives the part below the root,
// DownloadPrefix joins it to the address and ends it with a slash. The part is encoded byte by
// byte, so 0x84 becomes "%84", while the slashes between folders stay.
TEST(DownloadPrefix, IsTheAddressAndTheFolderBelowTheRootEncoded) {
  const struct {
    const char* folder;
    const char* root;
    const char* prefix;  // nullptr: not inside the root
  } kCases[] = {
      {"/srv/files/DIR2", "/srv/files", "https://x.org/f/DIR2/"},
      {"/srv/files", "/srv/files", "https://x.org/f/"},
      {"/srv/files/new/dir 3", "/srv/files", "https://x.org/f/new/dir%203/"},
      {"/srv/files/R&D\"<'>", "/srv/files",
       "https://x.org/f/R%26D%22%3C%27%3E/"},
      {"/srv/files/\x84x", "/srv/files", "https://x.org/f/%84x/"},
      {"/srv/files2/DIR2", "/srv/files", nullptr},
      {"/srv", "/srv/files", nullptr},
      {"/srv/DIR2", "/", "https://x.org/f/srv/DIR2/"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.folder);
    const std::optional<std::string> below = FolderBelow(c.folder, c.root);
    // A folder outside the root has no part below it, so there is no prefix to compare.
    // "/srv/files2/DIR2" is such a case although its text begins with the root's.
    if (c.prefix == nullptr) {
      EXPECT_FALSE(below.has_value());
      continue;
    }
    // This has to stop the test, as the next line reads the value.
    ASSERT_TRUE(below.has_value());
    EXPECT_EQ(DownloadPrefix("https://x.org/f", *below), c.prefix);
  }
  // Where the host finds names in any case, a root typed in another case
  // holds the folder all the same, and the part below keeps its own case.
  EXPECT_FALSE(FolderBelow("Z:/C/PCB/FILES/COMM", "Z:/c/pcb").has_value());
  EXPECT_EQ(FolderBelow("Z:/C/PCB/FILES/COMM", "Z:/c/pcb", true), "FILES/COMM");
  // An empty part means the folder is the root itself, which is not the same as no value, the
  // answer for a folder outside it.
  EXPECT_EQ(FolderBelow("Z:/C/PCB", "z:/c/pcb", true), "");
  EXPECT_FALSE(FolderBelow("Z:/C/PCBX", "Z:/c/pcb", true).has_value());
}

// Builds a listing from names and sizes alone; the other fields are the same for each file.
std::vector<ListedFile> Listed(
    std::initializer_list<std::pair<const char*, std::uint64_t>> files) {
  std::vector<ListedFile> listed;
  for (const auto& [name, size] : files) {
    listed.push_back({name, size, 0, "", true});
  }
  return listed;
}

// A folder as ListDownloadFolder gives it.
FolderFiles Folder(std::vector<DiskFile> files) {
  FolderFiles folder;
  folder.files = std::move(files);
  // Has to come after the files are moved in, as it works on what the folder holds at that moment.
  KeyFolderFiles(folder);
  return folder;
}

TEST(CompareFiles, ComparesNamesAsDosDoesAndSizesExactly) {
  const FolderFiles disk = Folder({
      {"EXTRA.TXT", 3, {}},
      {"harbterm.zip", 100, {}},
      {"Pktsort.Zip", 7, {}},
      {"\x84NDERN.ZIP", 5, {}},
      {"r&d.zip", 9, {}},
  });
  // HARBTERM.ZIP is listed twice and the one file on disk answers both, so it appears in none of
  // the results. The two NDERN.ZIP names have equal sizes but different first bytes, so one counts
  // as missing and the other as unlisted.
  const FileComparison got =
      CompareFiles(Listed({{"HARBTERM.ZIP", 100},
                           {"PKTSORT.ZIP", 8},
                           {"GONE.ZIP", 1},
                           {"HARBTERM.ZIP", 100},
                           // Only A-Z fold: 0x84 is no letter DOS folds here.
                           {"\x94NDERN.ZIP", 5},
                           {"R&D.ZIP", 9}}),
                   disk);
  EXPECT_EQ(got.missing,
            (std::vector<std::string>{"GONE.ZIP", "\x94NDERN.ZIP"}));
  EXPECT_EQ(got.unlisted,
            (std::vector<std::string>{"EXTRA.TXT", "\x84NDERN.ZIP"}));
  // Stops the test if there is no entry, since the next lines read the first one. It carries the
  // name as the listing spells it, "PKTSORT.ZIP", not as the disk does.
  ASSERT_EQ(got.sizes.size(), 1U);
  EXPECT_EQ(got.sizes[0].name, "PKTSORT.ZIP");
  EXPECT_EQ(got.sizes[0].listed, 8U);
  EXPECT_EQ(got.sizes[0].on_disk, 7U);
  EXPECT_EQ(ComparisonSummary(got),
            "2 listed but not on disk, 2 on disk but not listed, 1 of another "
            "size than listed");
}

// Names that differ in letter case alone still match, whichever side has the capitals. The summary
// leaves out counts of zero, so it is empty for a full match and has a single part when one file
// is missing.
TEST(CompareFiles, AFolderThatHoldsTheListingExactlyIsClean) {
  const FileComparison got =
      CompareFiles(Listed({{"A.ZIP", 1}, {"b.zip", 2}}),
                   Folder({{"a.zip", 1, {}}, {"B.ZIP", 2, {}}}));
  EXPECT_TRUE(got.clean());
  EXPECT_EQ(ComparisonSummary(got), "");
  const FileComparison one_missing =
      CompareFiles(Listed({{"A.ZIP", 1}}), Folder({}));
  EXPECT_EQ(ComparisonSummary(one_missing), "1 listed but not on disk");
}

}  // namespace
}  // namespace publisher
