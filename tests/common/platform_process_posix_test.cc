// Child processes with limits on their time and output: a reader of another
// program's files must never hang the publisher or fill its memory.
#include <chrono>
#include <string>

#include "common/platform_process.h"
#include "gtest/gtest.h"

namespace platform {
namespace {

ChildEnd Shell(const std::string& script, const ChildLimits& limits) {
  ChildCommand command;
  command.program = "/bin/sh";
  command.args = {"-c", script};
  return RunChildWithin(command, limits);
}

TEST(RunChildWithin, KeepsToItsTimeAndOutputAndElseGivesAllAsRunChild) {
  // Within both limits: the output whole, the exit code, not stopped.
  ChildEnd end = Shell("printf 'abc'; echo err >&2; exit 3", {5000, 100});
  EXPECT_EQ(end.output, "abcerr\n");
  EXPECT_EQ(end.exit_code, 3);
  EXPECT_FALSE(end.stopped);

  // Output past the limit: cut there, the child killed.
  end = Shell("while :; do echo xxxxxxxxxxxxxxxx; done", {20000, 10000});
  EXPECT_TRUE(end.stopped);
  EXPECT_EQ(end.output.size(), 10000U);
  EXPECT_EQ(end.exit_code, 128 + 9);

  // Past the time: killed at it, with what it wrote before.
  const auto start = std::chrono::steady_clock::now();
  end = Shell("echo early; sleep 30", {300, 1000});
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(end.stopped);
  EXPECT_EQ(end.output, "early\n");
  EXPECT_LT(took, std::chrono::seconds(5));

  // A program that cannot be started.
  ChildCommand missing;
  missing.program = "/nonexistent/program";
  end = RunChildWithin(missing, {});
  EXPECT_EQ(end.exit_code, -1);
  EXPECT_NE(end.error, 0);
}

}  // namespace
}  // namespace platform
