// Single faults of the publisher's own calls, each made by the fault
// injector in quilldex-publish alone, over the example board published
// before and changed since: what the publish must still tell and keep.
#include <cerrno>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/example_board.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/publish_state.h"
#include "tests/support/tempdir.h"

namespace {

const std::vector<std::string> kCommand = {
    "-b", testsupport::BuildDir(), "-w", "../web", "board.cfg", "sql"};

TEST(PublisherFault, BoardPagesAreOldOrNewWholeAndTheExitCodeSaysSo) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the fault injector fails the C library calls of a "
                    "POSIX program";
  }
  testsupport::TempDir root;
  const testsupport::Expected expected =
      testsupport::PrepareBoard(PUBLISHER_BIN, root.path(), 0,
                                testsupport::Since::kListingsChanged, kCommand);
  const struct {
    const char* what;
    testsupport::Fault fault;
    const char* says;  // on standard error
    const char* page;  // in the web root
    bool old_page;     // the old one stays, else the new one is live
  } kCases[] = {
      // Rows made without the listing would show no files at all.
      {"a listing that cannot be read for the index",
       {"read", "DIR2", 1, EIO},
       "DIR2",
       "index.htm",
       true},
      {"a listing that cannot be opened for the new files",
       {"open", "DIR4", 1, EACCES},
       "DIR4",
       "new.htm",
       true},
      // The row would say that the page was never made.
      {"a live page that cannot be looked at",
       {"stat", "3.htm", 1, EIO},
       "cannot look at",
       "index.htm",
       true},
      // The old index stays live, and the new-files page still links it.
      {"an index that cannot go live",
       {"rename", "index.htm", 1, EIO},
       "cannot put index.htm live",
       "new.htm",
       false},
      // A failing disk is no wrong command line.
      {"a work folder that cannot be looked at",
       {"stat", "board", 1, EIO},
       "cannot look at",
       "index.htm",
       true},
      {"a configuration file that cannot be looked at",
       {"stat", "board.cfg", 1, EACCES},
       "cannot look at",
       "index.htm",
       true},
  };
  int i = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string dir = root.File("case" + std::to_string(i++));
    testsupport::CopyTree(root.File("template"), dir);
    testsupport::RunOptions options = testsupport::InjectorRun();
    options.fault_program = "quilldex-publish";
    options.fault = c.fault;
    const testsupport::RunResult run = testsupport::RunProgram(
        PUBLISHER_BIN, kCommand, dir + "/board", options);
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    const testsupport::Published& want =
        c.old_page ? expected.old_state : expected.clean;
    EXPECT_TRUE(testsupport::WithoutTimes(
                    testsupport::ReadFile(dir + "/web/" + c.page)) ==
                testsupport::WithoutTimes(want.web.entries.at(c.page)))
        << c.page << " is not the " << (c.old_page ? "old" : "new") << " one";
  }
}

// The data a live search page names stays while that page is live, also
// when the page cannot be read to learn its name: here the new page then
// cannot go live either, and the old one must still find its data.
TEST(PublisherFault, TheLiveSearchPageKeepsItsDataWhenItCannotBeRead) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the fault injector fails the C library calls of a "
                    "POSIX program";
  }
  testsupport::TempDir root;
  testsupport::PrepareBoard(PUBLISHER_BIN, root.path(), 0,
                            testsupport::Since::kListingsChanged, kCommand);
  const std::string dir = root.File("case");
  testsupport::CopyTree(root.File("template"), dir);
  const std::string old_page = testsupport::ReadFile(dir + "/web/search.htm");
  const std::string data = testsupport::SearchDataNamedBy(old_page);
  ASSERT_FALSE(data.empty());
  ASSERT_TRUE(testsupport::FileExists(dir + "/web/" + data));

  testsupport::RunOptions options = testsupport::InjectorRun();
  options.fault_program = "quilldex-publish";
  options.fault = {"read", "search.htm", 1, EIO};
  options.second = {"rename", "search.htm", 1, EIO};
  const testsupport::RunResult run =
      testsupport::RunProgram(PUBLISHER_BIN, kCommand, dir + "/board", options);
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("cannot put search.htm live"), std::string::npos)
      << run.err;
  EXPECT_TRUE(testsupport::ReadFile(dir + "/web/search.htm") == old_page);
  EXPECT_TRUE(testsupport::FileExists(dir + "/web/" + data))
      << data << " went while the live search page names it";
}

}  // namespace
