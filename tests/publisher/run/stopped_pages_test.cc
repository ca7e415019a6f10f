// A publish stopped while an area's pages went live: the next one finishes
// the journal it left, from whichever step the stop came at, and a journal
// that is not whole changes nothing live.
#include "publisher/run/stopped_pages.h"

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "publisher/files/live_journal.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace publisher {
namespace {

namespace fs = std::filesystem;

// An area of five pages live, made anew as three: the journal as the area
// wrote it, its staged pages in the run's folder of the state folder.
struct StoppedArea {
  testsupport::TempDir dir;
  std::string state = dir.File("state");
  std::string live = dir.File("www");
  LiveJournal journal;

  StoppedArea() {
    fs::create_directories(state + "/run-abcdef/slot-1");
    fs::create_directories(live);
    for (const char* name :
         {"7.htm", "7-2.htm", "7-3.htm", "7-4.htm", "7-5.htm"}) {
      testsupport::WriteFile(live + "/" + name, "old");
    }
    journal.live = live;
    for (const char* name : {"7-3.htm", "7-2.htm", "7.htm"}) {
      const std::string staged = state + "/run-abcdef/slot-1/" + name;
      testsupport::WriteFile(staged, "new");
      journal.pages.push_back({staged, name});
    }
    journal.leftover = {"7-5.htm", "7-4.htm"};
  }

  // The first `steps` steps of the journal, as a publish stopped after
  // them made them.
  void Take(std::size_t steps) {
    for (std::size_t i = 0; i < steps; ++i) {
      if (i < journal.pages.size()) {
        fs::rename(journal.pages[i].staged, live + "/" + journal.pages[i].name);
      } else {
        fs::remove(live + "/" + journal.leftover[i - journal.pages.size()]);
      }
    }
  }

  // The live pages, by name.
  std::vector<std::string> Live() const {
    std::vector<std::string> pages;
    for (const char* name :
         {"7.htm", "7-2.htm", "7-3.htm", "7-4.htm", "7-5.htm"}) {
      const std::string path = live + "/" + name;
      pages.push_back(fs::exists(path) ? testsupport::ReadFile(path) : "-");
    }
    return pages;
  }
};

const std::vector<std::string> kOld = {"old", "old", "old", "old", "old"};
const std::vector<std::string> kNew = {"new", "new", "new", "-", "-"};

TEST(FinishStoppedPages, FinishesFromEveryStepOfTheJournal) {
  for (std::size_t steps = 0; steps <= 5; ++steps) {
    SCOPED_TRACE("stopped after step " + std::to_string(steps));
    StoppedArea area;
    testsupport::WriteFile(PagesJournal(area.state, 7),
                           JournalText(area.journal));
    area.Take(steps);
    EXPECT_EQ(StoppedPagesLines(area.state).size(), 1u);
    const std::vector<std::string> lines =
        FinishStoppedPages(area.state, LiveMode{});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "finished the pages of area 7 that a stopped publish was "
              "putting live (3 pages, 2 left over)");
    EXPECT_EQ(area.Live(), kNew);
    EXPECT_FALSE(fs::exists(PagesJournal(area.state, 7)));
    EXPECT_TRUE(StoppedPagesLines(area.state).empty());
  }
}

TEST(FinishStoppedPages, AJournalNotWholeOrNotInPlaceChangesNothingLive) {
  StoppedArea cut;
  const std::string text = JournalText(cut.journal);
  testsupport::WriteFile(PagesJournal(cut.state, 7),
                         text.substr(0, text.size() / 2));
  const std::vector<std::string> lines =
      FinishStoppedPages(cut.state, LiveMode{});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("not whole: removed unread"), std::string::npos)
      << lines[0];
  EXPECT_EQ(cut.Live(), kOld);
  EXPECT_FALSE(fs::exists(PagesJournal(cut.state, 7)));

  // Stopped while it was written: under its temporary name in the run's
  // folder, which the next publish removes unread.
  StoppedArea writing;
  testsupport::WriteFile(writing.state + "/run-abcdef/.pages-7.new-abcdef",
                         JournalText(writing.journal));
  EXPECT_TRUE(FinishStoppedPages(writing.state, LiveMode{}).empty());
  EXPECT_EQ(writing.Live(), kOld);
}

}  // namespace
}  // namespace publisher
