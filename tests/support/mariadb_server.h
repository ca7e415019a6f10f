// A MariaDB server of a test's own: a fresh data directory, the server as a
// child process on a unix socket with networking off, the command-line client
// to talk to it, and a stop by the server's process id.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/program_run.h"

namespace testsupport {

/// The text wrapped in single quotes for /bin/sh.
std::string ShellQuoted(std::string_view text);

class MariaDbServer {
 public:
  MariaDbServer();
  MariaDbServer(const MariaDbServer&) = delete;
  MariaDbServer& operator=(const MariaDbServer&) = delete;
  ~MariaDbServer();

  /// Makes a data directory in `dir` and starts the server on it. Gives an
  /// empty text when the server answers, else what went wrong.
  std::string Start(const std::string& dir);

  /// Runs the client as root over the socket with `args`; with `input_path`
  /// its standard input comes from that file.
  RunResult Client(const std::vector<std::string>& args,
                   const std::string& input_path = "/dev/null") const;

  /// Stops the server (SIGTERM) and waits up to a minute for it to end;
  /// kills it then.
  void Stop();

  /// What the server wrote to its error log.
  std::string ServerLog() const;

 private:
  std::unique_ptr<StartedProgram> server_;
  std::string client_;
  std::string socket_;
  std::string log_path_;
};

}  // namespace testsupport
