// Table rows: every entry line of the file list becomes one row of the page,
// its continuation lines further lines of the row's preformatted block.
#include "pagegen/rows.h"

#include <cstring>

#include "pagegen/bytemap.h"
#include "pagegen/convert.h"
#include "pagegen/link.h"
#include "pagegen/names.h"

namespace pagegen {

namespace {

// Opens a row for text that comes before the first entry.
constexpr std::string_view kTextOnlyRowStart =
    "<tr><td></td><td></td><td></td><td>";
constexpr std::string_view kBlockStart = "<pre>";

// The pieces of a row around its fields, the line ends (the text-file
// layer's CR LF) included.
constexpr char kRowEnd[] = "</pre></td></tr>";
constexpr char kRowClose[] = "</pre></td></tr>\r\n\r\n";
constexpr char kLinkStart[] = "<tr><td><a href=\"";
// The same with the row's id: kIdStart, the id, kIdEnd.
constexpr char kIdStart[] = "<tr id=\"";
constexpr char kIdEnd[] = "\"><td><a href=\"";
constexpr char kLinkEnd[] = "\">";
constexpr char kNameEnd[] = "</a></td><td>";
constexpr char kCellEnd[] = "</td><td>";
constexpr char kLastCellAndBlock[] = "</td><td>\r\n<pre>";
constexpr char kLineEnd[] = "\r\n";

// A fixed piece: its length is known here, so the copy is a few moves.
template <std::size_t N>
char* Put(char* out, const char (&text)[N]) {
  std::memcpy(out, text, N - 1);
  return out + N - 1;
}

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A padded text, copied in blocks of 16 without a library call: the room
// has one block more than the text.
char* PutPadded(char* out, std::string_view text) {
  for (std::size_t done = 0; done < text.size(); done += 16) {
    std::memcpy(out + done, text.data() + done, 16);
  }
  return out + text.size();
}

// Room for a converted and linked description and its line end.
std::size_t DescriptionRoom(std::size_t size) {
  return LinkRoom(ConvertedRoom(size)) + sizeof kLineEnd;
}

// The converted and linked description and the line end; `text` is set to
// the description as written.
char* WriteDescriptionLine(char* out, std::string_view description,
                           CodePage code_page, std::string_view& text) {
  bool holds_colon;
  char* end = WriteConverted(out, description, code_page,
                             textfile::Bounds::kPadded, holds_colon);
  if (holds_colon) end = LinkFirstAddressIn(out, end);
  text = std::string_view(out, static_cast<std::size_t>(end - out));
  return Put(end, kLineEnd);
}

}  // namespace

std::size_t RowStartRoom(std::string_view download_prefix,
                         const LineFields& fields) {
  return sizeof kLinkStart + download_prefix.size() + 16 +
         2 * HtmlRoom(fields.name.size()) + sizeof kLinkEnd + sizeof kNameEnd +
         HtmlRoom(fields.size.size()) + sizeof kCellEnd +
         HtmlRoom(fields.date.size()) + sizeof kCellEnd;
}

namespace {

// A short padded text that needs no table at all, as most names, sizes and
// dates are; `specials` are the bytes that the code page's tables change.
template <bytemap::Specials specials>
[[gnu::always_inline]] inline bool IsShortOrdinary(std::string_view text,
                                                   textfile::Bounds bounds) {
  return bounds == textfile::Bounds::kPadded &&
         bytemap::IsShortOrdinary<specials>(text);
}

// Size and date.
template <bytemap::Specials specials>
[[gnu::always_inline]] inline char* WriteField(char* out, std::string_view text,
                                               CodePage code_page,
                                               textfile::Bounds bounds) {
  if (IsShortOrdinary<specials>(text, bounds)) {
    return bytemap::StoreShort<bytemap::Letters::kKeep>(out, text);
  }
  return WriteEscapedHtml(out, text, code_page, bounds);
}

// The link name, the end of the link's tag and the shown name.
template <bytemap::Specials specials>
[[gnu::always_inline]] inline char* WriteNames(char* out, bool upper_case_links,
                                               std::string_view name,
                                               CodePage code_page,
                                               textfile::Bounds bounds) {
  if (IsShortOrdinary<specials>(name, bounds)) {
    out = upper_case_links
              ? bytemap::StoreShort<bytemap::Letters::kUpper>(out, name)
              : bytemap::StoreShort<bytemap::Letters::kLower>(out, name);
    out = Put(out, kLinkEnd);
    return bytemap::StoreShort<bytemap::Letters::kLower>(out, name);
  }
  if (upper_case_links) {
    out = WriteUpperCaseName(out, name, code_page, bounds);
    out = Put(out, kLinkEnd);
    out = WriteLowerCaseName(out, name, code_page, bounds);
  } else {
    // The link name and the shown name are the same: made once, copied.
    char* const link_name = out;
    out = WriteLowerCaseName(out, name, code_page, bounds);
    const std::size_t length = static_cast<std::size_t>(out - link_name);
    out = Put(out, kLinkEnd);
    std::memcpy(out, link_name, length);
    out += length;
  }
  return out;
}

// The row's first line; `Head` writes the row's start up to the link
// target, `Tail` what follows the date cell's end.
template <bytemap::Specials specials, typename Head, typename Tail>
[[gnu::always_inline]] inline char* WriteRowStartWith(
    char* out, std::string_view download_prefix, bool upper_case_links,
    const LineFields& fields, CodePage code_page, textfile::Bounds bounds,
    Head head, Tail tail) {
  out = head(out);
  out = bounds == textfile::Bounds::kPadded ? PutPadded(out, download_prefix)
                                            : Put(out, download_prefix);
  out = WriteNames<specials>(out, upper_case_links, fields.name, code_page,
                             bounds);
  out = Put(out, kNameEnd);
  out = WriteField<specials>(out, fields.size, code_page, bounds);
  out = Put(out, kCellEnd);
  out = WriteField<specials>(out, fields.date, code_page, bounds);
  return tail(out);
}

// The same, with the special bytes of the code page's tables.
template <typename Head, typename Tail>
[[gnu::always_inline]] inline char* WriteRowStartIn(
    char* out, std::string_view download_prefix, bool upper_case_links,
    const LineFields& fields, CodePage code_page, textfile::Bounds bounds,
    Head head, Tail tail) {
  if (code_page == CodePage::kClassic) {
    return WriteRowStartWith<bytemap::Specials::kHighOrHtml>(
        out, download_prefix, upper_case_links, fields, code_page, bounds, head,
        tail);
  }
  return WriteRowStartWith<bytemap::Specials::kNotPlainAscii>(
      out, download_prefix, upper_case_links, fields, code_page, bounds, head,
      tail);
}

// The row's start without an id; a lambda, so that it is inlined.
constexpr auto kPutRowStart = [](char* out) { return Put(out, kLinkStart); };

}  // namespace

char* WriteRowStart(char* out, std::string_view download_prefix,
                    bool upper_case_links, const LineFields& fields,
                    CodePage code_page, textfile::Bounds bounds) {
  return WriteRowStartIn(out, download_prefix, upper_case_links, fields,
                         code_page, bounds, kPutRowStart,
                         [](char* end) { return Put(end, kCellEnd); });
}

void AppendRowStart(std::string& out, std::string_view download_prefix,
                    bool upper_case_links, const LineFields& fields,
                    CodePage code_page) {
  const std::size_t size = out.size();
  out.resize(size + RowStartRoom(download_prefix, fields));
  char* const end =
      WriteRowStart(out.data() + size, download_prefix, upper_case_links,
                    fields, code_page, textfile::Bounds::kExact);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string RowStart(std::string_view download_prefix, bool upper_case_links,
                     const LineFields& fields, CodePage code_page) {
  std::string out;
  AppendRowStart(out, download_prefix, upper_case_links, fields, code_page);
  return out;
}

TableRows::TableRows(textfile::TextFile& page, std::string_view download_prefix,
                     bool upper_case_links, CodePage code_page,
                     PageRowIds* row_ids)
    : page_(page),
      download_prefix_(download_prefix),
      prefix_size_(download_prefix.size()),
      upper_case_links_(upper_case_links),
      code_page_(code_page),
      row_ids_(row_ids) {
  // Padded, as the fields are.
  download_prefix_.append(textfile::kLinePadding, '\0');
}

void TableRows::WriteLine(std::string_view text) {
  page_.Write(text);
  page_.WriteLineEnd();
}

std::string_view TableRows::Entry(const LineFields& fields,
                                  std::int64_t line_counter) {
  if (row_ids_ != nullptr) [[unlikely]] {
    return EntryWithId(fields, line_counter);
  }
  return EntryFrom(fields, line_counter, {}, kPutRowStart);
}

std::string_view TableRows::EntryWithId(const LineFields& fields,
                                        std::int64_t line_counter) {
  const std::string id = row_ids_->Next(fields.name);
  const auto head = [&id](char* out) {
    out = Put(out, kIdStart);
    out = Put(out, id);
    return Put(out, kIdEnd);
  };
  return EntryFrom(fields, line_counter, id, head);
}

template <typename Head>
[[gnu::always_inline]] inline std::string_view TableRows::EntryFrom(
    const LineFields& fields, std::int64_t line_counter, std::string_view id,
    Head head) {
  // The whole row in one piece of the page's buffer: the end of the row
  // before, the cells and the first line of the block.
  const std::size_t id_room =
      id.empty() ? 0 : sizeof kIdStart + id.size() + sizeof kIdEnd;
  char* const start = page_.Reserve(sizeof kRowClose + id_room +
                                    RowStartRoom(DownloadPrefix(), fields) +
                                    sizeof kLineEnd + kBlockStart.size() +
                                    DescriptionRoom(fields.description.size()));
  char* out = start;
  if (line_counter > 1) out = Put(out, kRowClose);
  // Behind the date: the last cell's start ends the line, the block with
  // the description follows on the next.
  std::string_view text;
  const auto block = [&](char* end) {
    end = Put(end, kLastCellAndBlock);
    return WriteDescriptionLine(end, fields.description, code_page_, text);
  };
  out = WriteRowStartIn(out, DownloadPrefix(), upper_case_links_, fields,
                        code_page_, textfile::Bounds::kPadded, head, block);
  page_.Commit(static_cast<std::size_t>(out - start));
  return text;
}

std::string_view TableRows::Continuation(std::string_view description,
                                         std::int64_t line_counter) {
  if (line_counter == 1) {
    WriteLine(kTextOnlyRowStart);
    WriteLine(kBlockStart);
  }
  char* const start = page_.Reserve(DescriptionRoom(description.size()));
  std::string_view text;
  char* const end = WriteDescriptionLine(start, description, code_page_, text);
  page_.Commit(static_cast<std::size_t>(end - start));
  return text;
}

void TableRows::End(std::int64_t line_counter) {
  if (line_counter >= 1) WriteLine(kRowEnd);
}

}  // namespace pagegen
