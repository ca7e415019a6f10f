// A MariaDB server of a test's own, started through the program runner.
#include "tests/support/mariadb_server.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"

namespace testsupport {

// Sets up a private MariaDB server in a given folder, waits until it answers and stops it again.
// Start creates the data folder, launches the server on a socket file and polls it through Client,
// which runs the command-line client in a shell with its arguments quoted by ShellQuoted. Start
// fills in the client, socket and log paths that the other methods use, so it comes first; it
// returns an empty string on success and the reason otherwise.
std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped
      // quote added and the quoting opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  return quoted;
}

MariaDbServer::MariaDbServer() = default;

MariaDbServer::~MariaDbServer() { Stop(); }

std::string MariaDbServer::Start(const std::string& dir) {
  const std::string install_db = FindInstalledProgram("mariadb-install-db");
  const std::string server = FindInstalledProgram("mariadbd");
  client_ = FindInstalledProgram("mariadb");
  if (install_db.empty() || server.empty() || client_.empty()) {
    return "the MariaDB programs mariadb-install-db, mariadbd and mariadb "
           "are needed (Debian: apt-get install mariadb-server-core "
           "mariadb-client-core)";
  }
  const std::string data_dir = dir + "/data";
  socket_ = dir + "/server.sock";
  log_path_ = dir + "/server.log";
  // Only root may name the account the server runs under.
  const bool as_root = geteuid() == 0;

  // A temporary folder of its own: servers of tests that run at once would
  // otherwise share /tmp, where the names of their temporary tables meet.
  const std::string temp_dir = dir + "/tmp";
  std::filesystem::create_directories(temp_dir);
  std::vector<std::string> install_args = {
      "--no-defaults", "--datadir=" + data_dir, "--tmpdir=" + temp_dir,
      "--auth-root-authentication-method=normal", "--skip-test-db"};
  if (as_root) install_args.push_back("--user=root");
  const RunResult installed = RunProgram(install_db, install_args, dir);
  if (installed.exit_code != 0) {
    return "mariadb-install-db failed:\n" + installed.out + installed.err;
  }

  std::vector<std::string> args = {
      "--no-defaults",
      "--skip-networking",
      "--socket=" + socket_,
      "--datadir=" + data_dir,
      "--tmpdir=" + temp_dir,
      "--pid-file=" + dir + "/server.pid",
      "--log-error=" + log_path_,
  };
  // Inserted at the second place because MariaDB programs accept --no-defaults only as the first
  // argument.
  if (as_root) args.insert(args.begin() + 1, "--user=root");
  RunOptions options;
  // The server's messages go to the file named by --log-error, which ServerLog reads for the error
  // texts.
  options.out = Sink::kNullDevice;
  options.err = Sink::kNullDevice;
  server_ = std::make_unique<StartedProgram>(server, args, "/", options);
  if (!server_->started()) return "cannot start mariadbd";

  // The server is ready when the client gets an answer over the socket.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    // Asked before each try, so a server that dies at start-up is reported at once with its log
    // instead of after the full 60 seconds.
    if (server_->Ended()) {
      server_.reset();
      return "mariadbd ended at start-up:\n" + ServerLog();
    }
    if (Client({"-e", "SELECT 1"}).exit_code == 0) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "mariadbd did not answer within 60 s:\n" + ServerLog();
}

RunResult MariaDbServer::Client(const std::vector<std::string>& args,
                                const std::string& input_path) const {
  // With exec the client takes the shell's place, so the exit code is the client's own. The shell
  // is there for the input redirection.
  std::string command =
      "exec " + ShellQuoted(client_) +
      " --no-defaults --user=root --socket=" + ShellQuoted(socket_);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  command += " < " + ShellQuoted(input_path);
  return RunProgram("/bin/sh", {"-c", command}, "/");
}

void MariaDbServer::Stop() {
  // Nothing to do before a start or after an earlier stop, so the destructor may call this even
  // when a test has already stopped the server.
  if (server_ == nullptr) return;
  server_->Stop(SIGTERM, 60);
  server_.reset();
}

std::string MariaDbServer::ServerLog() const {
  std::ifstream log(log_path_, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(log),
                     std::istreambuf_iterator<char>());
}

}  // namespace testsupport
