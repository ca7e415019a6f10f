// An area's pages put live as one unit through a journal: the journal's
// text read back only when whole, and the pages, leftovers and journal as
// a publish that was not stopped leaves them.
#include "publisher/files/live_journal.h"

#include <filesystem>

#include "gtest/gtest.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace publisher {
namespace {

namespace fs = std::filesystem;

// Covers the journal both as text and in use. JournalText and ParseJournal are tested as a pair on
// kJournal, then ParseJournal alone on texts with one line wrong, and PutLiveAsOne on real
// directories under a TempDir. A journal names the live directory, the staged path and live name
// of each page, and the leftover names to remove. The paths in kJournal are never opened, so they
// need not exist.
const LiveJournal kJournal = {"/www",
                              {{"/w/.q/run-abc/slot-1/7-2.htm", "7-2.htm"},
                               {"/w/.q/run-abc/slot-1/7.htm", "7.htm"}},
                              {"7-4.htm", "7-3.htm"}};

void ExpectSame(const LiveJournal& got, const LiveJournal& want) {
  EXPECT_EQ(got.live, want.live);
  // The loop below indexes both lists by one length, so a difference has to stop the comparison
  // first.
  ASSERT_EQ(got.pages.size(), want.pages.size());
  for (std::size_t i = 0; i < got.pages.size(); ++i) {
    EXPECT_EQ(got.pages[i].staged, want.pages[i].staged);
    EXPECT_EQ(got.pages[i].name, want.pages[i].name);
  }
  EXPECT_EQ(got.leftover, want.leftover);
}

TEST(ParseJournal, ReadsBackWhatWasWrittenAndNothingOfAnyPart) {
  const std::string text = JournalText(kJournal);
  const std::optional<LiveJournal> read = ParseJournal(text);
  ASSERT_TRUE(read.has_value());
  // The assertion above has left the test if there is no journal, so the empty fallback is not
  // what gets compared.
  ExpectSame(read.value_or(LiveJournal{}), kJournal);
  // A file cut anywhere, as a stop while it was written would leave it.
  for (std::size_t size = 0; size < text.size(); ++size) {
    EXPECT_FALSE(ParseJournal(text.substr(0, size)).has_value()) << size;
  }
}

TEST(ParseJournal, RefusesLinesOutOfPlace) {
  // The order is the first line, live, a put with its as for each page, the removes, then end. In
  // turn these texts lack an as, swap put and as, remove before a put, lack live, misspell the
  // first line, use an unknown word and go on after end.
  const char* const kTexts[] = {
      "quilldex-publish pages\nlive /www\nput /s/7.htm\nend\n",
      "quilldex-publish pages\nlive /www\nas 7.htm\nput /s/7.htm\nend\n",
      ("quilldex-publish pages\nlive /www\nremove 7-3.htm\nput /s/7.htm\n"
       "as 7.htm\nend\n"),
      "quilldex-publish pages\nput /s/7.htm\nas 7.htm\nend\n",
      "quilldex-publish page\nlive /www\nput /s/7.htm\nas 7.htm\nend\n",
      "quilldex-publish pages\nlive /www\nmove /s/7.htm\nend\n",
      "quilldex-publish pages\nlive /www\nput /s/7.htm\nas 7.htm\nend\nend\n",
  };
  for (const char* text : kTexts) {
    EXPECT_FALSE(ParseJournal(text).has_value()) << text;
  }
}

TEST(PutLiveAsOne, PagesLiveLeftoversGoneAndNoJournalLeft) {
  testsupport::TempDir dir;
  fs::create_directories(dir.File("www"));
  fs::create_directories(dir.File("made"));
  for (const char* name : {"7.htm", "7-2.htm", "7-3.htm"}) {
    testsupport::WriteFile(dir.File("www/") + name, "old");
  }
  for (const char* name : {"7.htm", "7-2.htm"}) {
    testsupport::WriteFile(dir.File("made/") + name, "new");
  }
  // The live directory starts with three old pages: two have a new version in "made", and 7-3.htm
  // has none and is listed as a leftover, so it has to go.
  const LiveJournal journal = {dir.File("www"),
                               {{dir.File("made/7-2.htm"), "7-2.htm"},
                                {dir.File("made/7.htm"), "7.htm"}},
                               {"7-3.htm"}};
  const std::string path = dir.File("pages-7");
  const Status put = PutLiveAsOne(journal, path, dir.File("made"), {});
  ASSERT_TRUE(put.ok()) << put.failure();
  EXPECT_EQ(testsupport::ReadFile(dir.File("www/7.htm")), "new");
  EXPECT_EQ(testsupport::ReadFile(dir.File("www/7-2.htm")), "new");
  EXPECT_FALSE(fs::exists(dir.File("www/7-3.htm")));
  EXPECT_FALSE(fs::exists(path));
  // The staged pages are gone from where they were made, so no second copy stays behind.
  EXPECT_TRUE(fs::is_empty(dir.File("made")));
}

TEST(PutLiveAsOne, APageNotMadeFailsAndLeavesNoJournal) {
  testsupport::TempDir dir;
  fs::create_directories(dir.File("www"));
  testsupport::WriteFile(dir.File("www/7.htm"), "old");
  // The directory "none" is never created, so neither staged page can be found.
  const LiveJournal journal = {dir.File("www"),
                               {{dir.File("none/7-2.htm"), "7-2.htm"},
                                {dir.File("none/7.htm"), "7.htm"}},
                               {}};
  const std::string path = dir.File("pages-7");
  EXPECT_FALSE(PutLiveAsOne(journal, path, dir.path(), {}).ok());
  EXPECT_FALSE(fs::exists(path));
  // The failure has to come before the live directory is touched: the old page is still whole, and
  // no journal is left that names pages which do not exist.
  EXPECT_EQ(testsupport::ReadFile(dir.File("www/7.htm")), "old");
}

}  // namespace
}  // namespace publisher
