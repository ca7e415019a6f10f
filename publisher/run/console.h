// The publisher's console: its lines on standard output, its errors on
// standard error, and on a terminal one progress line in place of the
// per-area lines. Once standard output is closed (a reader such as "head"
// went away) nothing more is written there, and the run starts no other
// area.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace publisher {

class Console {
 public:
  /// A console on the process's standard output and standard error.
  static Console OfProcess();

  bool terminal() const { return terminal_; }
  bool closed() const { return closed_; }

  /// Lines on standard output (each ended by "\n" in `text`).
  void Out(std::string_view text);
  /// "areas D of T done, F failed", rewritten in place on a terminal.
  void Progress(std::size_t done, std::size_t total, std::size_t failed);
  void EndProgress();
  /// One line on standard error: "quilldex-publish: " and `text`.
  static void Error(std::string_view text);

 private:
  bool terminal_ = false;
  bool closed_ = false;
  bool progress_shown_ = false;
};

/// Every line of `text` indented by two blanks.
std::string Indented(std::string_view text);

}  // namespace publisher
