// A MariaDB server of a test's own: a fresh data directory, the server as a
// child process on a unix socket with networking off, the command-line client
// to talk to it, and a stop by the server's process id.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"

namespace dbtest {

/// The full path of an installed program, looked for along PATH and in the
/// system program directories (the server lives in sbin, often not on PATH);
/// empty when it is not installed.
inline std::string FindProgram(std::string_view name) {
  std::string dirs;
  if (const char* path = getenv("PATH"); path != nullptr && *path != '\0') {
    dirs = std::string(path) + ":";
  }
  dirs += "/usr/sbin:/usr/local/sbin:/sbin:/usr/bin:/usr/local/bin";
  return e2e::FindInFolders(name, dirs);
}

/// The text wrapped in single quotes for /bin/sh.
inline std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  return quoted;
}

class MariaDbServer {
 public:
  MariaDbServer() = default;
  MariaDbServer(const MariaDbServer&) = delete;
  MariaDbServer& operator=(const MariaDbServer&) = delete;
  ~MariaDbServer() { Stop(); }

  /// Makes a data directory in `dir` and starts the server on it. Gives an
  /// empty text when the server answers, else what went wrong.
  std::string Start(const std::string& dir) {
    const std::string install_db = FindProgram("mariadb-install-db");
    const std::string server = FindProgram("mariadbd");
    client_ = FindProgram("mariadb");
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

    std::vector<std::string> install_args = {
        "--no-defaults", "--datadir=" + data_dir,
        "--auth-root-authentication-method=normal", "--skip-test-db"};
    if (as_root) install_args.push_back("--user=root");
    const e2e::RunResult installed =
        e2e::RunProgram(install_db, install_args, dir);
    if (installed.exit_code != 0) {
      return "mariadb-install-db failed:\n" + installed.out + installed.err;
    }

    std::vector<std::string> args = {
        server,
        "--no-defaults",
        "--skip-networking",
        "--socket=" + socket_,
        "--datadir=" + data_dir,
        "--pid-file=" + dir + "/server.pid",
        "--log-error=" + log_path_,
    };
    if (as_root) args.insert(args.begin() + 2, "--user=root");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      const int null_fd = open("/dev/null", O_RDWR);
      if (null_fd >= 0) {
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
      }
      execv(server.c_str(), argv.data());
      _exit(127);
    }
    if (pid_ < 0) return "cannot start mariadbd";

    // The server is ready when the client gets an answer over the socket.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return "mariadbd ended at start-up:\n" + ServerLog();
      }
      if (Client({"-e", "SELECT 1"}).exit_code == 0) return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "mariadbd did not answer within 60 s:\n" + ServerLog();
  }

  /// Runs the client as root over the socket with `args`; with `input_path`
  /// its standard input comes from that file.
  e2e::RunResult Client(const std::vector<std::string>& args,
                        const std::string& input_path = "/dev/null") const {
    std::string command =
        "exec " + ShellQuoted(client_) +
        " --no-defaults --user=root --socket=" + ShellQuoted(socket_);
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    command += " < " + ShellQuoted(input_path);
    return e2e::RunProgram("/bin/sh", {"-c", command}, "/");
  }

  /// Stops the server by its process id and waits for it to end.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
  }

  std::string ServerLog() const {
    std::ifstream log(log_path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(log),
                       std::istreambuf_iterator<char>());
  }

 private:
  pid_t pid_ = -1;
  std::string client_;
  std::string socket_;
  std::string log_path_;
};

}  // namespace dbtest
