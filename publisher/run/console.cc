// The publisher's console.
#include "publisher/run/console.h"

#include "common/platform_console.h"

namespace publisher {

Console Console::OfProcess() {
  Console console;
  console.terminal_ = platform::IsTerminal(1);
  return console;
}

void Console::Out(std::string_view text) {
  if (closed_) return;
  std::string all;
  // A progress line still stands on the terminal, so it is erased first and the text takes its
  // place; the next Progress call draws it again.
  if (progress_shown_) {
    all = "\r\x1b[K";
    progress_shown_ = false;
  }
  all.append(text);
  // One failed write closes the console for good: Out, Progress and EndProgress then write nothing
  // more to standard output.
  if (!platform::WriteAll(1, all)) closed_ = true;
}

void Console::Progress(std::size_t done, std::size_t total,
                       std::size_t failed) {
  if (closed_ || !terminal_) return;
  const std::string text = "\r\x1b[Kareas " + std::to_string(done) + " of " +
                           std::to_string(total) + " done, " +
                           std::to_string(failed) + " failed";
  if (!platform::WriteAll(1, text)) closed_ = true;
  progress_shown_ = true;
}

// Without a progress line showing this writes nothing, so it can be called at any time, also
// twice.
void Console::EndProgress() {
  if (progress_shown_ && !closed_ && !platform::WriteAll(1, "\n")) {
    closed_ = true;
  }
  progress_shown_ = false;
}

void Console::Error(std::string_view text) {
  platform::WriteAll(2, "quilldex-publish: " + std::string(text) + "\n");
}

std::string Indented(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without "\n" counts too and gets one: "a\nb" becomes "  a\n  b\n", while empty
    // text stays empty.
    if (end == std::string_view::npos) end = text.size();
    out += "  ";
    out.append(text.substr(start, end - start));
    out += "\n";
    start = end + 1;
  }
  return out;
}

}  // namespace publisher
