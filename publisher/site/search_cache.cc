// The prepared search files of each area, kept from one publish to the next.
#include "publisher/site/search_cache.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "common/platform.h"
#include "publisher/board/board_files.h"
#include "publisher/files/file_work.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

// Changed whenever what PrepareSearchArea makes or how it is kept changes,
// so that no file of an earlier form is taken.
constexpr std::string_view kForm = "quilldex search area 3\n";

// Writes seven bits a byte, lowest first, with the high bit set on each byte but the last: 300
// becomes 0xAC 0x02. Zero still takes one byte, which lets the parser bound a count by the bytes
// left.
void AppendVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

// The length in front keeps neighbouring strings apart: "ab" then "c" gives other bytes than "a"
// then "bc".
void AppendBytes(std::string& out, std::string_view bytes) {
  AppendVarint(out, bytes.size());
  out += bytes;
}

template <typename Number>
void AppendNumbers(std::string& out, const std::vector<Number>& numbers) {
  AppendVarint(out, numbers.size());
  for (const Number number : numbers) AppendVarint(out, number);
}

// Reads what the Append functions wrote; `ok` turns false for good at the
// first thing that is not so.
struct Reader {
  // The part not read yet; each read cuts what it took from the front.
  std::string_view text;
  bool ok = true;

  // Takes ten bytes at most. Text that ends inside a number, or a tenth byte that still has its
  // high bit set, clears `ok`. Once `ok` is false the loop does not start, so later calls give 0
  // and take nothing.
  std::uint64_t Varint() {
    std::uint64_t value = 0;
    for (int shift = 0; ok && shift < 64; shift += 7) {
      if (text.empty()) break;
      const auto byte = static_cast<unsigned char>(text.front());
      text.remove_prefix(1);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return value;
    }
    ok = false;
    return 0;
  }

  std::string Bytes() {
    const std::uint64_t size = Varint();
    // Checked before the cut, since remove_prefix past the end is undefined.
    if (!ok || size > text.size()) {
      ok = false;
      return {};
    }
    std::string bytes(text.substr(0, size));
    text.remove_prefix(size);
    return bytes;
  }

  // Numbers that do not go down and stay within `most`.
  template <typename Number>
  std::vector<Number> Ends(std::uint64_t most) {
    const std::uint64_t count = Varint();
    std::vector<Number> numbers;
    // Each number takes at least one byte, so a count above the bytes left is damage. Found here,
    // it never reaches reserve as a huge request for memory.
    if (!ok || count > text.size()) {
      ok = false;
      return numbers;
    }
    numbers.reserve(count);
    for (std::uint64_t i = 0; ok && i < count; ++i) {
      const std::uint64_t number = Varint();
      ok =
          ok && number <= most && (numbers.empty() || number >= numbers.back());
      numbers.push_back(static_cast<Number>(number));
    }
    return numbers;
  }
};

}  // namespace

// Joins all that the prepared form is keyed on into one text, then gives its hash and its length.
// A field that PrepareSearchArea comes to depend on has to be added here, or a kept file would be
// taken although that field changed.
std::string PreparedKey(const SearchArea& area, pagegen::CodePage code_page) {
  std::string input(kForm);
  AppendVarint(input, static_cast<std::uint64_t>(code_page));
  AppendBytes(input, area.page);
  AppendBytes(input, area.title_html);
  AppendBytes(input, area.download_prefix);
  input += area.upper_case_links ? '1' : '0';
  // Tells an area without a list from one whose list is empty.
  input += area.files != nullptr ? '1' : '0';
  AppendVarint(input, area.number);
  if (area.files != nullptr) {
    for (const ListedFile& file : *area.files) {
      AppendBytes(input, file.name);
      AppendVarint(input, file.size);
      AppendVarint(input, static_cast<std::uint64_t>(file.days));
      AppendBytes(input, file.description);
      // The record's marks and the page and id of the file's row.
      input += file.on_board ? '1' : '0';
      AppendVarint(input, file.page);
      AppendBytes(input, file.row_id);
      AppendBytes(input, file.file_page);
    }
  }
  return HashHex(input) + "-" + std::to_string(input.size());
}

// Writes the fields in the order in which ParsePrepared reads them; the two must change together,
// along with kForm.
std::string PreparedText(const PreparedSearchArea& prepared,
                         std::string_view key) {
  std::string text(kForm);
  AppendBytes(text, key);
  AppendBytes(text, prepared.page);
  AppendBytes(text, prepared.head);
  text += prepared.listed ? '1' : '0';
  AppendBytes(text, prepared.pages_area);
  AppendBytes(text, prepared.records);
  AppendNumbers(text, prepared.record_ends);
  AppendVarint(text, prepared.page_runs.size());
  for (const auto& [page, rows] : prepared.page_runs) {
    AppendBytes(text, page);
    AppendVarint(text, rows);
  }
  AppendBytes(text, prepared.words);
  AppendNumbers(text, prepared.word_ends);
  AppendNumbers(text, prepared.postings);
  AppendNumbers(text, prepared.posting_ends);
  // Covers everything before it, the form and the key included.
  text += HashHex(text);
  return text;
}

// Checks the form, the hash and the key before it reads a field, then holds each list of ends
// against the data it cuts up. Anything amiss gives nullopt, never a part of an area.
std::optional<PreparedSearchArea> ParsePrepared(std::string_view text,
                                                std::string_view key) {
  constexpr std::size_t kHash = 16;
  if (text.size() < kForm.size() + kHash || !text.starts_with(kForm)) {
    return std::nullopt;
  }
  const std::string_view body = text.substr(0, text.size() - kHash);
  if (HashHex(body) != text.substr(body.size())) return std::nullopt;
  Reader in{body.substr(kForm.size())};
  // A whole file made from other input stops here, as its key differs.
  if (in.Bytes() != key || !in.ok) return std::nullopt;
  PreparedSearchArea prepared;
  prepared.page = in.Bytes();
  prepared.head = in.Bytes();
  if (in.text.empty() || (in.text[0] != '0' && in.text[0] != '1')) {
    return std::nullopt;
  }
  prepared.listed = in.text[0] == '1';
  in.text.remove_prefix(1);
  prepared.pages_area = in.Bytes();
  prepared.records = in.Bytes();
  prepared.record_ends = in.Ends<std::size_t>(prepared.records.size());
  // Runs of at least one file each, as many files in all as records.
  const std::uint64_t runs = in.Varint();
  if (!in.ok || runs > in.text.size()) return std::nullopt;
  std::uint64_t run_files = 0;
  for (std::uint64_t i = 0; in.ok && i < runs; ++i) {
    std::string page = in.Bytes();
    const std::uint64_t rows = in.Varint();
    // With three records, runs of 2 and 1 pass; runs of 2 and 2 pass here but add up to 4 and fail
    // after the loop.
    in.ok = in.ok && rows > 0 && rows <= prepared.record_ends.size();
    run_files += rows;
    prepared.page_runs.emplace_back(std::move(page), rows);
  }
  if (!in.ok || run_files != prepared.record_ends.size()) return std::nullopt;
  prepared.words = in.Bytes();
  prepared.word_ends = in.Ends<std::size_t>(prepared.words.size());
  // A file's place * 4 + its mark; in file order within each word only.
  const std::uint64_t count = in.Varint();
  if (!in.ok || count > in.text.size()) return std::nullopt;
  const std::uint64_t places = prepared.record_ends.size();
  for (std::uint64_t i = 0; in.ok && i < count; ++i) {
    const std::uint64_t posting = in.Varint();
    // Posting 13 is place 3 with mark 1, so it needs at least four records. The marks run from 0
    // to 2.
    in.ok = in.ok && posting / 4 < places && posting % 4 != 3;
    prepared.postings.push_back(static_cast<std::uint32_t>(posting));
  }
  // These ends count postings, not bytes as the ends of records and words do.
  prepared.posting_ends = in.Ends<std::size_t>(prepared.postings.size());
  // No byte may be left over, each word needs its own end in the postings, and the last ends must
  // reach the end of their data. The sizes are compared first, so posting_ends is not empty when
  // its back() is read.
  const bool whole =
      in.ok && in.text.empty() &&
      prepared.posting_ends.size() == prepared.word_ends.size() &&
      (prepared.record_ends.empty() ||
       prepared.record_ends.back() == prepared.records.size()) &&
      (prepared.word_ends.empty() ||
       (prepared.word_ends.back() == prepared.words.size() &&
        prepared.posting_ends.back() == prepared.postings.size()));
  if (!whole) return std::nullopt;
  return prepared;
}

// Takes the key from the text itself and hands it back to ParsePrepared, so every check is made
// except whether the key fits an area as it is now.
std::optional<std::string> KeyOfPrepared(std::string_view text) {
  if (!text.starts_with(kForm)) return std::nullopt;
  Reader in{text.substr(kForm.size())};
  std::string key = in.Bytes();
  if (!in.ok || !ParsePrepared(text, key)) return std::nullopt;
  return key;
}

// Uses the file at `path` if it parses under the present key, and otherwise prepares the area anew
// and replaces the file.
PreparedSearchArea PrepareKept(const SearchArea& area,
                               pagegen::CodePage code_page,
                               const std::string& path) {
  const std::string key = PreparedKey(area, code_page);
  if (platform::EntryExists(path)) {
    if (const Result<std::string> kept = ReadWholeFile(path, path); kept.ok()) {
      if (std::optional<PreparedSearchArea> prepared =
              ParsePrepared(*kept, key)) {
        return std::move(*prepared);
      }
    }
  }
  PreparedSearchArea prepared = PrepareSearchArea(area, code_page);
  const std::size_t slash = path.rfind('/');
  const std::string temp =
      TemporaryName(path.substr(0, slash), path.substr(slash + 1), 0);
  // Keeping the file is only a saving: when the write or the rename fails, the area just prepared
  // is returned all the same and the temporary file is removed.
  if (WriteNewFile(temp, PreparedText(prepared, key)).ok() &&
      platform::Replace(temp, path) == 0) {
    return prepared;
  }
  platform::RemoveFile(temp);
  return prepared;
}

// Removes each file with a temporary name, whoever wrote it, so it must not run while PrepareKept
// is writing in the same folder.
void RemoveKeptLeftovers(const std::string& folder) {
  for (const std::string& name : platform::ListFolder(folder).names) {
    if (IsTemporaryName(name)) platform::RemoveFile(folder + "/" + name);
  }
}

}  // namespace publisher
