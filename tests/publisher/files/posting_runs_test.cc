// The external sort of posting lists: keys in byte order, each with its
// postings joined in the order added, whatever the size of a run, and a run
// file cut short is a failure, not a shorter list.
#include "publisher/files/posting_runs.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/tempdir.h"

namespace publisher {
namespace {

namespace fs = std::filesystem;

using Lists = std::map<std::string, std::vector<std::uint64_t>>;

// Adds, round after round, a few postings to each of many keys.
Lists AddRounds(PostingRuns& runs) {
  Lists expected;
  std::vector<std::string> keys = {
      "", "\xff", "a", "ab", "b", "a\x80", std::string(300, 'k')};
  for (int i = 0; i < 200; ++i) keys.push_back(std::to_string(i * 7919 % 997));
  std::uint64_t next = 0;
  for (int round = 0; round < 30; ++round) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if ((k + round) % 3 == 0) continue;
      // Large steps too, so that a posting takes several bytes on disk.
      const std::vector<std::uint64_t> postings = {next, next + 1,
                                                   next + (1ULL << 40)};
      next += (1ULL << 41);
      EXPECT_TRUE(runs.Add(keys[k], postings).ok());
      std::vector<std::uint64_t>& list = expected[keys[k].substr(0, 255)];
      list.insert(list.end(), postings.begin(), postings.end());
    }
  }
  return expected;
}

TEST(PostingRuns, MergesEachKeysListsInOrderAtAnyRunSize) {
  testsupport::TempDir dir;
  for (std::size_t run : {1u, 50u, 1000000u}) {
    PostingRuns runs(dir.path(), "run-", run);
    const Lists expected = AddRounds(runs);
    Lists merged;
    std::vector<std::string> order;
    ASSERT_TRUE(runs.Merge([&](std::string_view key,
                               const std::vector<std::uint64_t>& postings) {
                      order.emplace_back(key);
                      EXPECT_TRUE(merged.emplace(key, postings).second)
                          << "a key twice";
                    })
                    .ok());
    EXPECT_EQ(merged, expected) << run;
    // Byte order, as unsigned bytes: "\xff" last.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << run;
    EXPECT_EQ(order.back(), "\xff");
  }
  EXPECT_TRUE(fs::is_empty(dir.path())) << "the run files stay behind";
}

TEST(PostingRuns, ARunFileCutShortIsAFailure) {
  testsupport::TempDir dir;
  PostingRuns runs(dir.path(), "run-", 10);
  AddRounds(runs);
  const std::string first = dir.path() + "/run-0";
  ASSERT_TRUE(fs::exists(first));
  fs::resize_file(first, fs::file_size(first) - 1);
  const Status merged =
      runs.Merge([](std::string_view, const std::vector<std::uint64_t>&) {});
  ASSERT_FALSE(merged.ok());
  EXPECT_NE(merged.failure().find("run-0"), std::string::npos)
      << merged.failure();
}

}  // namespace
}  // namespace publisher
