// The program runner of the tests, with /bin/sh as the program: exit codes
// and signals, where each standard stream goes, the time limit, and a
// program that the test reads and signals itself.
#include "tests/support/program_run.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace testsupport {
namespace {

// Runs short shell scripts through RunProgram, or through StartedProgram where the test steers the
// program itself, and compares the result with what the script must leave behind. The scripts
// report from inside the child, by printing their variables or testing their own descriptors, so
// an option is checked by its effect. Output that goes to no pipe is checked through files in a
// TempDir.
RunResult Shell(const std::string& script, const RunOptions& options = {}) {
  return RunProgram("/bin/sh", {"-c", script}, "/", options);
}

TEST(ProgramRun, ExitCodeSignalAndBothStreams) {
  const RunResult exited = Shell("printf out; printf err >&2; exit 3");
  EXPECT_EQ(exited.exit_code, 3);
  EXPECT_EQ(exited.signal, 0);
  EXPECT_EQ(exited.out, "out");
  EXPECT_EQ(exited.err, "err");
  EXPECT_FALSE(exited.hung);

  // $$ is the shell's own process id, so the shell ends itself: 128 + 15 gives 143.
  const RunResult killed = Shell("kill -TERM $$");
  EXPECT_EQ(killed.exit_code, 128 + SIGTERM);
  EXPECT_EQ(killed.signal, SIGTERM);

  // The fork succeeds and only the exec fails, so the child's own exit code 127 comes back, not
  // the -1 of a program that could not be started.
  const RunResult missing = RunProgram("/no/such/program", {}, "/");
  EXPECT_EQ(missing.exit_code, 127);
}

TEST(ProgramRun, BothPipesAreDrainedTogether) {
  // Far more than a pipe holds on either stream: a runner that read one
  // stream to its end first would wait for ever.
  const std::string line(99, 'x');
  // Each line is 99 characters and a line feed, so 2000 rounds put 200,000 bytes on each stream.
  const RunResult run = Shell("i=0; while [ $i -lt 2000 ]; do echo " + line +
                              "; echo " + line + " >&2; i=$((i+1)); done");
  EXPECT_EQ(run.exit_code, 0);
  std::string expected;
  for (int i = 0; i < 2000; ++i) expected += line + "\n";
  // Compared inside EXPECT_TRUE so that a mismatch prints the size and not both long texts.
  EXPECT_TRUE(run.out == expected) << run.out.size() << " bytes";
  EXPECT_TRUE(run.err == expected) << run.err.size() << " bytes";
}

TEST(ProgramRun, StreamsGoWhereTheOptionsSay) {
  TempDir dir;
  // In the unread pipe case the script ignores SIGPIPE: the runner resets that signal to its
  // default, which would kill the shell at the write before it could print "failed".
  const struct {
    const char* what;
    RunOptions options;
    std::string script;
    const char* out;
    const char* err;
  } kCases[] = {
      {"standard input is the null device", {}, "cat; echo end", "end\n", ""},
      {"standard input closed",
       {.stdin_closed = true},
       "[ -e /proc/self/fd/0 ] && echo open || echo closed",
       "closed\n",
       ""},
      {"standard error a pipe nobody reads: a write to it fails",
       {.err = Sink::kUnreadPipe},
       "trap '' PIPE; echo x >&2 && echo written || echo failed",
       "failed\n",
       ""},
      {"both output streams closed",
       {.out = Sink::kClosed, .err = Sink::kClosed},
       "[ -e /proc/self/fd/1 ] || [ -e /proc/self/fd/2 ] || "
       "echo closed > " +
           dir.File("note"),
       "",
       ""},
      {"standard output to a file, standard error to the null device",
       {.out = {Sink::kFile, dir.File("out.txt")}, .err = Sink::kNullDevice},
       "echo to-file; echo gone >&2",
       "",
       ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const RunResult run = Shell(c.script, c.options);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  // With both streams closed the script can answer only through this file. Its exit code is 0 even
  // if a descriptor is open, since the first test that succeeds ends the || chain.
  EXPECT_EQ(ReadFile(dir.File("note")), "closed\n");
  EXPECT_EQ(ReadFile(dir.File("out.txt")), "to-file\n");
}

TEST(ProgramRun, InjectorRunPreloadsTheInjectorAndSetsTheFault) {
  RunOptions options = InjectorRun({.call = "write", .file = "x", .nth = 2});
  options.fault_trace = "/dev/null";
  const RunResult run = Shell(
      "printf '%s|%s|%s|%s|%s|%s|%s' \"$LD_PRELOAD\" \"$FAULT_CALL\" "
      "\"$FAULT_FILE\" \"$FAULT_NTH\" \"$FAULT_ERRNO\" \"$FAULT_MODE\" "
      "\"$FAULT_TRACE\"",
      options);
  // Only the start is compared, because an LD_PRELOAD from the test's own environment is kept
  // behind the injector after a colon.
  EXPECT_EQ(run.out.find(FaultInjectorPreload()), 0u) << run.out;
  // The 0 and "fail" are the defaults of Fault for errno and mode.
  EXPECT_TRUE(run.out.ends_with("|write|x|2|0|fail|/dev/null")) << run.out;
  EXPECT_EQ(options.seconds, 60);
  // Without the injector no fault variable reaches the program.
  EXPECT_EQ(Shell("printf '%s' \"$FAULT_CALL$FAULT_TRACE\"").out, "");
}

TEST(ProgramRun, ProgramPastItsTimeIsKilledAndCountsAsHung) {
  const auto start = std::chrono::steady_clock::now();
  // In a group of its own, so that the sleep goes with the shell.
  const RunResult run =
      Shell("echo before; sleep 60", {.seconds = 1, .own_group = true});
  // Ten seconds lies well between the limit of 1 and the script's sleep of 60, so a slow machine
  // passes and a kill that never came does not.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(run.hung);
  EXPECT_EQ(run.signal, SIGKILL);
  // What was read before the kill stays in the result.
  EXPECT_EQ(run.out, "before\n");
}

TEST(ProgramRun, StartedProgramIsReadSignalledAndStopped) {
  StartedProgram program("/bin/sh",
                         {"-c", "echo ready; while :; do sleep 1; done"}, "/");
  ASSERT_TRUE(program.started());
  std::string line;
  // Reading a byte at a time blocks until the shell is up and its loop is next.
  char c;
  while (read(program.out_fd(), &c, 1) == 1 && c != '\n') line += c;
  EXPECT_EQ(line, "ready");
  EXPECT_FALSE(program.Ended());
  // A shell that outlived SIGTERM would be killed after ten seconds and give 128 + 9 = 137, so 143
  // shows that SIGTERM was enough.
  EXPECT_EQ(program.Stop(SIGTERM, 10), 128 + SIGTERM);
  // The program is already reaped here, so Ended answers from its flag without another waitpid.
  EXPECT_TRUE(program.Ended());
}

}  // namespace
}  // namespace testsupport
