// What --file-pages read, kept between publishes.
#include "publisher/files/archive_cache.h"

#include <charconv>

namespace publisher {

namespace {

// Turns the FileRead records of an area into lines of text and back again. RecordsText writes a
// first line naming the format, then for each record a "file" line, its detail lines and "end",
// and last a "records" line with the count. ParseRecords walks the same grammar, handing the lines
// between "file" and "end" to TakeLine, and gives up on the whole text at the first line that does
// not fit. Names, paths and free text travel as hex, so a blank or line break inside them cannot
// split a word or a line.
constexpr std::string_view kFirstLine = "quilldex-publish archives 1";

std::string Hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // Where char is signed, a byte above 127 would be negative and index before kHex; as unsigned,
    // 0xE1 gives "e1".
    const auto byte = static_cast<unsigned char>(c);
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

// Upper case digits give -1, since Hex writes lower case only.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An empty word is valid and gives an empty string, which is not the same as nothing.
std::optional<std::string> Unhex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

bool IsHexOf(std::string_view text, std::size_t size) {
  if (text.size() != size) return false;
  for (const char c : text) {
    if (HexDigit(c) < 0) return false;
  }
  return true;
}

// The words of a line, split at single blanks.
std::vector<std::string_view> Words(std::string_view line) {
  // Blanks side by side or at the end give empty words, so a member with an empty path still has
  // its five. Even an empty line gives one word, which makes words[0] valid for the callers.
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = line.find(' ', start);
    words.push_back(line.substr(start, blank - start));
    if (blank == std::string_view::npos) return words;
    start = blank + 1;
  }
}

template <typename Number>
bool NumberOf(std::string_view word, Number& value) {
  if (word.empty()) return false;
  const auto [end, error] =
      std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be the number: "12x" stops early and fails, and so does a value too large
  // for Number.
  return error == std::errc() && end == word.data() + word.size();
}

// Takes a line of `words` into `read`; false for one that is not as
// RecordsText writes it after a "file" line.
bool TakeLine(const std::vector<std::string_view>& words, FileRead& read) {
  const std::string_view kind = words[0];
  ArchiveContents& contents = read.contents;
  if (kind == "sums" && words.size() == 3 && IsHexOf(words[1], 64) &&
      IsHexOf(words[2], 8)) {
    read.sums = {std::string(words[1]), std::string(words[2])};
    return true;
  }
  if (kind == "archive" && words.size() == 1) {
    contents.archive = true;
    return true;
  }
  if (kind == "member" && words.size() == 5) {
    ArchiveMember member;
    const std::optional<std::string> path = Unhex(words[4]);
    // For example "member 1200 0 1 612f62" is a nested member "a/b" of 1200 bytes without a time.
    if (!path || !NumberOf(words[1], member.size) ||
        !NumberOf(words[2], member.modified) ||
        (words[3] != "0" && words[3] != "1")) {
      return false;
    }
    member.path = *path;
    member.nested = words[3] == "1";
    contents.members.push_back(std::move(member));
    return true;
  }
  // The kinds left all carry one hex word; a "sums" or "member" line of the wrong shape also ends
  // up here and is refused.
  if (words.size() != 2) return false;
  const std::optional<std::string> text = Unhex(words[1]);
  if (!text) return false;
  if (kind == "diz") {
    contents.description = *text;
  } else if (kind == "note") {
    contents.notes.push_back(*text);
  } else if (kind == "damage") {
    contents.damage = *text;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string RecordsText(const std::vector<FileRead>& records) {
  std::string text(kFirstLine);
  text += '\n';
  for (const FileRead& read : records) {
    const ArchiveContents& contents = read.contents;
    text += "file " + std::to_string(read.size) + " " +
            std::to_string(read.modified_seconds) + " " +
            std::to_string(read.modified_nanoseconds) + " " +
            std::to_string(read.read_day) + " " + Hex(read.name) + "\n";
    // Both sums must be filled in: with an empty one ParseRecords refuses the whole text, not just
    // this record.
    text += "sums " + read.sums.sha256 + " " + read.sums.crc32 + "\n";
    if (contents.archive) text += "archive\n";
    for (const ArchiveMember& member : contents.members) {
      text += "member " + std::to_string(member.size) + " " +
              std::to_string(member.modified) + " " +
              (member.nested ? "1 " : "0 ") + Hex(member.path) + "\n";
    }
    if (!contents.description.empty()) {
      text += "diz " + Hex(contents.description) + "\n";
    }
    for (const std::string& note : contents.notes) {
      text += "note " + Hex(note) + "\n";
    }
    if (!contents.damage.empty()) {
      text += "damage " + Hex(contents.damage) + "\n";
    }
    text += "end\n";
  }
  // The count shows a loss of whole records, which would otherwise leave only well-formed lines.
  text += "records " + std::to_string(records.size()) + "\n";
  return text;
}

std::optional<std::vector<FileRead>> ParseRecords(std::string_view text) {
  std::vector<FileRead> records;
  bool first = true;
  bool open = false;  // inside a file's lines
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      if (line != kFirstLine) return std::nullopt;
      first = false;
      continue;
    }
    const std::vector<std::string_view> words = Words(line);
    if (!open && words[0] == "records" && words.size() == 2) {
      std::size_t count = 0;
      // Nothing may follow the "records" line.
      if (!NumberOf(words[1], count) || count != records.size() ||
          !text.empty()) {
        return std::nullopt;
      }
      return records;
    }
    if (!open) {
      FileRead read;
      // The name is set only when there are six words, so the test of it below must come before
      // words[1] to words[4] are read.
      const std::optional<std::string> name =
          words.size() == 6 ? Unhex(words[5]) : std::nullopt;
      if (words[0] != "file" || !name || name->empty() ||
          !NumberOf(words[1], read.size) ||
          !NumberOf(words[2], read.modified_seconds) ||
          !NumberOf(words[3], read.modified_nanoseconds) ||
          !NumberOf(words[4], read.read_day)) {
        return std::nullopt;
      }
      read.name = *name;
      records.push_back(std::move(read));
      open = true;
      continue;
    }
    if (words[0] == "end" && words.size() == 1) {
      // A record without its "sums" line is incomplete; the other detail lines are optional.
      if (records.back().sums.sha256.empty()) return std::nullopt;
      open = false;
      continue;
    }
    // While `open` is set, records.back() is the file whose lines are being read.
    if (!TakeLine(words, records.back())) return std::nullopt;
  }
  return std::nullopt;  // no "records" line: cut short
}

}  // namespace publisher
