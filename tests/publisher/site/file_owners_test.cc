// The areas a file of a shared folder gets its page under: each area that
// lists it (in any letter case), else the first area alone.
#include "publisher/site/file_owners.h"

#include <set>
#include <string>
#include <vector>

#include "common/dosname.h"
#include "gtest/gtest.h"

namespace publisher {
namespace {

TEST(FilePageOwners, EachListingAreaElseTheFirstAlone) {
  FolderFiles folder;
  for (const char* name : {"BOTH.ZIP", "extra.txt", "one.zip", "TWO.ZIP"}) {
    folder.files.push_back({name, 1, {}});
  }
  KeyFolderFiles(folder);
  // The listed names as DOS compares them.
  const auto keys = [](std::vector<std::set<std::string>> names) {
    for (std::set<std::string>& area : names) {
      std::set<std::string> keyed;
      for (const std::string& name : area) keyed.insert(dosname::CaseKey(name));
      area = std::move(keyed);
    }
    return names;
  };
  struct Case {
    const char* what;
    std::vector<std::set<std::string>> listed;
    std::vector<std::vector<std::size_t>> owners;
  };
  const std::vector<Case> cases = {
      {"an area alone has every file", {{"ONE.ZIP"}}, {{0}, {0}, {0}, {0}}},
      {"two areas: the listed ones to each lister, the rest to the first",
       {{"BOTH.ZIP", "ONE.ZIP"}, {"BOTH.ZIP", "TWO.ZIP"}},
       {{0, 1}, {0}, {0}, {1}}},
      {"a file only a later area lists is not the first area's",
       {{}, {}, {"EXTRA.TXT"}},
       {{0}, {2}, {0}, {0}}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(FilePageOwners(folder, keys(test.listed)), test.owners)
        << test.what;
  }
}

}  // namespace
}  // namespace publisher
