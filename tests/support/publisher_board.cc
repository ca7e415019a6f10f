// Boards for the publisher's end-to-end tests.
#include "tests/support/publisher_board.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/example_board.h"
#include "tests/support/file_times.h"
#include "tests/support/files.h"

namespace testsupport {

namespace fs = std::filesystem;

// The caller's words follow the "-b" pair. What SweepCommand returns already begins with that
// pair, so passing it here would give the option twice.
RunResult PublishBoard(const std::vector<std::string>& args,
                       const std::string& cwd) {
  std::vector<std::string> all = {"-b", testsupport::BuildDir()};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(PUBLISHER_BIN, all, cwd);
}

// Both "../web" and "board.cfg" are relative, so the command works only from the board folder,
// with the web root beside it. SweepCommand(4, true) ends in "-j 4 board.cfg sql noforce"; `extra`
// would stand just before "board.cfg".
std::vector<std::string> SweepCommand(int jobs, bool noforce,
                                      const std::vector<std::string>& extra) {
  std::vector<std::string> words = {"-b", testsupport::BuildDir(),
                                    "-w", "../web",
                                    "-j", std::to_string(jobs)};
  words.insert(words.end(), extra.begin(), extra.end());
  words.insert(words.end(), {"board.cfg", "sql"});
  if (noforce) words.emplace_back("noforce");
  return words;
}

// An empty `part` is found in every text.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// copy_file throws when its target exists, so `folder` must not hold these files yet.
void CopyExampleBoard(const std::string& folder) {
  const std::string examples = testsupport::ExamplesDir();
  fs::create_directories(folder + "/dirs");
  for (const char* name :
       {"DIR.LST", "board.cfg", "quilldex.cfg", "include.cfg", "paper.gif"}) {
    fs::copy_file(examples + "/" + name, folder + "/" + name);
  }
  for (const auto& entry : fs::directory_iterator(examples + "/dirs")) {
    const std::string copy =
        folder + "/dirs/" + entry.path().filename().string();
    fs::copy_file(entry.path(), copy);
    // Set back 100 seconds, so that an area file written right after the copy is clearly newer,
    // even where file times are coarse.
    testsupport::SetMtime(copy, std::time(nullptr) - 100);
  }
  for (const char* name : {"DIR.LST", "board.cfg"}) {
    testsupport::SetMtime(folder + "/" + name, std::time(nullptr) - 100);
  }
}

// The example's DIR.LST is copied first and then overwritten, so the order of these steps matters.
void MakeBigBoard(const std::string& folder, int areas) {
  CopyExampleBoard(folder);
  std::string dir_list;
  for (int i = 0; i < areas; ++i) {
    // The listings repeat while the titles stay distinct: i = 0 gives DIR1 and "Area 1", i = 5
    // gives DIR1 again and "Area 6".
    const std::string listing = "dirs\\DIR" + std::to_string(i % 5 + 1);
    dir_list +=
        testsupport::DirListRecord(listing, "Area " + std::to_string(i + 1));
  }
  WriteFile(folder + "/DIR.LST", dir_list);
  // Writing the file renewed its time, which undid what CopyExampleBoard had set.
  testsupport::SetMtime(folder + "/DIR.LST", std::time(nullptr) - 100);
}

// Directory iteration has no set order; sorting makes results comparable. Subfolders and dot names
// are included, and a missing folder throws.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void ExpectNoTemporaryFiles(const std::string& folder, bool areas_due) {
  for (const std::string& name : NamesIn(folder)) {
    if (name == ".quilldex-publish") {
      const std::vector<std::string> state = NamesIn(folder + "/" + name);
      for (const std::string& kept : state) {
        EXPECT_TRUE(kept == "lock" || kept == "sql" || kept == "board-id" ||
                    kept == "search" ||
                    (areas_due && (kept == "due" || kept == "done")))
            << kept << " left in " << folder << "/" << name;
        // The areas' prepared search files, each named by its area's
        // number: never a temporary one.
        if (kept != "search") continue;
        for (const std::string& area :
             NamesIn(folder + "/" + name + "/search")) {
          // npos means digits throughout: "12" passes, while "12.tmp" fails at index 2.
          EXPECT_EQ(area.find_first_not_of("0123456789"), std::string::npos)
              << area << " left in " << folder << "/" << name << "/search";
        }
      }
      // The loop above only permits "due"; this demands it.
      if (areas_due) {
        EXPECT_NE(std::find(state.begin(), state.end(), "due"), state.end())
            << "no mark of the areas due in " << folder << "/" << name;
      }
      // Without this the state folder's own leading dot would fail the last check.
      continue;
    }
    // The mark of the board that publishes into a web root stays.
    if (name == ".quilldex-board") continue;
    // A leading dot is what marks a leftover here; other names pass unexamined.
    EXPECT_FALSE(name.starts_with(".")) << name << " left in " << folder;
  }
}

}  // namespace testsupport
