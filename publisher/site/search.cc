// The board's search page and its data.
#include "publisher/site/search.h"

#include <array>
#include <cstdint>

#include "pagegen/names.h"
#include "publisher/board/own_names.h"
#include "publisher/files/parallel.h"
// kSearchScript: publisher/site/search.js, the page's script, put here at
// build time (cmake/embed_text.cmake).
#include "publisher/site/search_js.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

constexpr std::string_view kDataPrefix = kSearchDataStart;
constexpr std::string_view kDataSuffix = kSearchDataEnd;
constexpr char32_t kPlaceholder = 0x80;

void AppendBase36(std::string& out, std::uint64_t value, std::size_t width) {
  char digits[16];
  std::size_t count = 0;
  do {
    const int digit = static_cast<int>(value % 36);
    digits[count++] =
        static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    value /= 36;
  } while (value != 0);
  for (std::size_t i = count; i < width; ++i) out += '0';
  while (count > 0) out += digits[--count];
}

// The files string and its restore list, written as they grow. `units`
// counts the characters of the string's value (each written character is
// one, escaped or not), which is what the script's positions count.
struct FilesText {
  std::string files;    // the body of a template literal
  std::string restore;  // the body of a string in double quotes
  std::uint64_t units = 0;
  std::uint64_t last_restored = 0;  // one past the last replaced unit
};

// Room for the files of areas [first, end) at once: most bytes are held
// as they stand, and a string that grows as it goes copies itself again
// and again.
std::size_t RoomFor(const std::vector<SearchArea>& areas, std::size_t first,
                    std::size_t end) {
  std::size_t room = 0;
  for (std::size_t i = first; i < end; ++i) {
    if (areas[i].files == nullptr) continue;
    for (const ListedFile& file : *areas[i].files) {
      room += file.name.size() + file.description.size() + 12;
    }
  }
  return room + room / 8;
}

// How the search holds one byte of the board's text: the text written for
// it into the files string, and the character it shows as when folding
// replaced it (0 when it did not).
struct HeldByte {
  char text[8] = {};
  std::uint8_t length = 0;
  char32_t restored = 0;
};
// The bytes of one kind of text in one code page, and which of them the
// files string holds as they stand (most of a board's text, copied a run at
// a time).
struct HeldTable {
  std::array<HeldByte, 256> bytes;
  std::array<bool, 256> as_it_stands{};
};

HeldByte HoldCharacter(char32_t shown) {
  char32_t held = shown;
  if (shown == '\t' || (shown >= 0x20 && shown < 0x7F)) {
    held = shown;
  } else if (shown < 0xA0) {
    held = kPlaceholder;
    shown = 0xFFFD;  // a control character shows as the replacement mark
  } else if (const char letter = FoldedLetter(shown); letter != 0) {
    held = static_cast<unsigned char>(letter);
  } else if (shown > 0xFF) {
    held = kPlaceholder;
  }
  std::string text;
  switch (held) {
    case '\\':
      text = "\\\\";
      break;
    case '`':
      text = "\\`";
      break;
    case '$':
      text = "\\$";
      break;
    default:
      if (held < 0x80) {
        text = std::string(1, static_cast<char>(held));
      } else {
        AppendJsChar(text, held);
      }
  }
  HeldByte byte;
  text.copy(byte.text, sizeof byte.text);
  byte.length = static_cast<std::uint8_t>(text.size());
  byte.restored = held != shown ? shown : 0;
  return byte;
}

// The tables of both kinds of text in the three code pages, made once.
const HeldTable& HeldBytes(BoardTextKind kind, pagegen::CodePage code_page) {
  static const std::array<HeldTable, 6> kTables = [] {
    std::array<HeldTable, 6> tables{};
    int index = 0;
    for (pagegen::CodePage page :
         {pagegen::CodePage::kClassic, pagegen::CodePage::k437,
          pagegen::CodePage::k850}) {
      for (BoardTextKind text_kind :
           {BoardTextKind::kName, BoardTextKind::kDescription}) {
        HeldTable& table = tables[index];
        for (int code = 0; code < 256; ++code) {
          const HeldByte held = HoldCharacter(BoardCharacter(
              static_cast<unsigned char>(code), text_kind, page));
          table.bytes[code] = held;
          table.as_it_stands[code] =
              (held.length == 1 && held.text[0] == static_cast<char>(code) &&
               held.restored == 0) ||
              (code == '\n' && text_kind == BoardTextKind::kDescription);
        }
        ++index;
      }
    }
    return tables;
  }();
  const int page = code_page == pagegen::CodePage::kClassic ? 0
                   : code_page == pagegen::CodePage::k437   ? 1
                                                            : 2;
  return kTables[page * 2 + (kind == BoardTextKind::kName ? 0 : 1)];
}

void AppendBoardText(FilesText& text, std::string_view bytes,
                     BoardTextKind kind, pagegen::CodePage code_page) {
  const HeldTable& table = HeldBytes(kind, code_page);
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t run = at;
    while (run < bytes.size() &&
           table.as_it_stands[static_cast<unsigned char>(bytes[run])]) {
      ++run;
    }
    text.files.append(bytes.data() + at, run - at);
    text.units += run - at;
    if (run == bytes.size()) break;
    const HeldByte& held = table.bytes[static_cast<unsigned char>(bytes[run])];
    at = run + 1;
    text.files.append(held.text, held.length);
    if (held.restored != 0) {
      AppendBase36(text.restore, text.units - text.last_restored, 1);
      AppendJsChar(text.restore, held.restored);
      text.last_restored = text.units + 1;
    }
    ++text.units;
  }
}

// Raw text of a record's structure: separators and META.
void AppendPlain(FilesText& text, std::string_view ascii) {
  text.files += ascii;
  text.units += ascii.size();
}

void AppendRecord(FilesText& text, const ListedFile& file,
                  pagegen::CodePage code_page) {
  AppendBoardText(text, file.name, BoardTextKind::kName, code_page);
  AppendPlain(text, "\x1f");
  AppendBoardText(text, file.description, BoardTextKind::kDescription,
                  code_page);
  std::string meta = "\x1f";
  AppendBase36(meta, file.days > 0 ? static_cast<std::uint64_t>(file.days) : 0,
               3);
  AppendBase36(meta, file.size, 1);
  meta += '\x1e';
  AppendPlain(text, meta);
}

// A JavaScript string in double quotes of what a page holds as it stands.
std::string JsPageString(std::string_view page_bytes) {
  std::string out = "\"";
  for (char c : page_bytes) {
    AppendJsChar(out, RawPageCharacter(static_cast<unsigned char>(c)));
  }
  return out + "\"";
}

void Line(std::string& page, std::string_view text) {
  page.append(text);
  page.append("\r\n");
}

// The search script's copy of the folding, so that what a visitor types is
// folded as the data is.
std::string FoldLines() {
  std::string latin1 = "var searchFold = \"";
  latin1 += FoldTableLatin1();
  latin1 += "\";";
  std::string beyond = "var searchFoldBeyond = \"";
  for (char32_t c = 0x100; c < 0x2000; ++c) {
    if (const char letter = FoldedLetter(c); letter != 0) {
      AppendJsChar(beyond, c);
      beyond += letter;
    }
  }
  beyond += "\";";
  return latin1 + "\r\n" + beyond;
}

// Where each run of areas begins, and one past the last area: about as
// many bytes of files in each, a few runs per thread so that an area far
// larger than the rest does not hold up all the others.
std::vector<std::size_t> AreaRuns(const std::vector<SearchArea>& areas,
                                  int threads) {
  const std::size_t total = RoomFor(areas, 0, areas.size());
  const std::size_t wanted =
      threads > 1 ? static_cast<std::size_t>(threads) * 4 : 1;
  const std::size_t per_run = total / wanted + 1;
  std::vector<std::size_t> starts = {0};
  std::size_t in_run = 0;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (in_run >= per_run) {
      starts.push_back(i);
      in_run = 0;
    }
    in_run += RoomFor(areas, i, i + 1);
  }
  starts.push_back(areas.size());
  return starts;
}

// The files of each run of areas, held on the threads at once, each run
// counted from its own start; `starts` gets each area's start in its run.
std::vector<FilesText> HoldRuns(const std::vector<SearchArea>& areas,
                                const std::vector<std::size_t>& run_starts,
                                pagegen::CodePage code_page, int threads,
                                std::vector<std::uint64_t>& starts) {
  std::vector<FilesText> runs(run_starts.size() - 1);
  ForEachIndex(runs.size(), threads, [&](std::size_t run) {
    FilesText& text = runs[run];
    text.files.reserve(RoomFor(areas, run_starts[run], run_starts[run + 1]));
    for (std::size_t i = run_starts[run]; i < run_starts[run + 1]; ++i) {
      starts[i] = text.units;
      if (areas[i].files == nullptr) continue;
      for (const ListedFile& file : *areas[i].files) {
        AppendRecord(text, file, code_page);
      }
    }
  });
  return runs;
}

// The runs' files behind `data`, in one piece of room; each run's own
// memory goes as soon as it is copied.
void AppendRuns(std::string& data, std::vector<FilesText>& runs) {
  std::size_t room = data.size() + 4;
  for (const FilesText& text : runs) room += text.files.size();
  data.reserve(room);
  for (FilesText& text : runs) {
    data += text.files;
    text.files = std::string();
  }
}

// The restore list of `run` after the joined ones: its first distance
// counted again from the last character replaced before it.
void JoinRestore(FilesText& joined, const FilesText& run) {
  if (run.restore.empty()) return;
  // Each entry is a distance in base 36 and then its character, written
  // with a backslash first (it is never ASCII).
  const std::size_t digits = run.restore.find('\\');
  std::uint64_t distance = 0;
  for (char c : std::string_view(run.restore).substr(0, digits)) {
    distance = distance * 36 +
               static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  AppendBase36(joined.restore, joined.units + distance - joined.last_restored,
               1);
  joined.restore.append(run.restore, digits);
  joined.last_restored = joined.units + run.last_restored;
}

void AppendAreaLine(std::string& area_lines, std::string& start_list,
                    const SearchArea& area, std::uint64_t start) {
  if (!area_lines.empty()) {
    area_lines += ",\n";
    start_list += ",";
  }
  area_lines += "[" + JsPageString(area.page) + "," +
                JsPageString(area.title_html) + "," +
                JsPageString(area.download_prefix) + "," +
                (area.upper_case_links ? "1" : "0") + "]";
  start_list += std::to_string(start);
}

// Per area the numbers (from 0) of its files that the download folder does
// not hold; nothing at all when every file is there.
std::string AbsentList(const std::vector<SearchArea>& areas) {
  std::string list;
  bool any = false;
  for (const SearchArea& area : areas) {
    list += list.empty() ? "[" : ",[";
    if (area.files == nullptr) {
      list += "]";
      continue;
    }
    std::string numbers;
    for (std::size_t i = 0; i < area.files->size(); ++i) {
      if ((*area.files)[i].on_board) continue;
      if (!numbers.empty()) numbers += ",";
      numbers += std::to_string(i);
      any = true;
    }
    list += numbers + "]";
  }
  if (!any) return {};
  return "\"absent\": [" + list + "],\n";
}

}  // namespace

std::string SearchData(const std::vector<SearchArea>& areas,
                       pagegen::CodePage code_page, int threads) {
  // The files are held in runs of areas made on the threads at once, each
  // counted from its own start, and joined in order after.
  const std::vector<std::size_t> run_starts = AreaRuns(areas, threads);
  std::vector<std::uint64_t> starts(areas.size());
  std::vector<FilesText> runs =
      HoldRuns(areas, run_starts, code_page, threads, starts);
  std::string area_lines;
  std::string start_list;
  FilesText joined;
  for (std::size_t run = 0; run < runs.size(); ++run) {
    for (std::size_t i = run_starts[run]; i < run_starts[run + 1]; ++i) {
      AppendAreaLine(area_lines, start_list, areas[i],
                     joined.units + starts[i]);
    }
    JoinRestore(joined, runs[run]);
    joined.units += runs[run].units;
  }
  std::string data =
      "// The search data of the board's search.htm, written by "
      "quilldex-publish.\n";
  data += "var boardSearch = {\n\"areas\": [\n" + area_lines + "],\n";
  data += "\"starts\": [" + start_list + "],\n";
  data += "\"restore\": \"" + joined.restore + "\",\n";
  data += AbsentList(areas);
  data += "\"files\": `";
  AppendRuns(data, runs);
  data += "`};\n";
  return data;
}

std::string SearchDataName(std::string_view data) {
  return std::string(kDataPrefix) + HashHex(data) + std::string(kDataSuffix);
}

bool IsSearchDataName(std::string_view name) {
  if (name.size() != kDataPrefix.size() + 16 + kDataSuffix.size() ||
      !name.starts_with(kDataPrefix) || !name.ends_with(kDataSuffix)) {
    return false;
  }
  for (char c : name.substr(kDataPrefix.size(), 16)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string SearchDataNamedBy(std::string_view search_page) {
  static constexpr std::string_view kSource =
      "<script type=\"text/javascript\" src=\"";
  const std::size_t at = search_page.find(kSource);
  if (at == std::string_view::npos) return {};
  const std::size_t start = at + kSource.size();
  const std::size_t end = search_page.find('"', start);
  if (end == std::string_view::npos) return {};
  const std::string_view name = search_page.substr(start, end - start);
  return IsSearchDataName(name) ? std::string(name) : std::string();
}

std::string SearchPage(const PageFrame& frame, std::string_view board_title,
                       const runlog::DateParts& date,
                       std::string_view data_name, bool link_index) {
  std::string page;
  const std::string title = BoardTitle(board_title) + ": search";
  AppendBoardPageHead(page, frame, date, title, {});
  Line(page, "<form id=\"search-form\" action=\"search.htm\" method=\"get\">");
  Line(page,
       "<p class=\"center\"><label for=\"q\">Words of a file's name or "
       "description:</label> <input type=\"text\" id=\"q\" name=\"q\" "
       "size=\"40\"> <input type=\"submit\" value=\"Search\"></p>");
  Line(page, "</form>");
  const std::string browse =
      link_index ? "<a href=\"index.htm\">the index of the areas</a>"
                 : "<a href=\"new.htm\">the new files</a>";
  Line(page,
       "<noscript><p class=\"center\">The search runs in the browser and "
       "needs JavaScript, which is off here: find the files through " +
           browse + ".</p></noscript>");
  Line(page, "<p class=\"center\" id=\"status\"></p>");
  Line(page, "<div id=\"archives\"></div>");
  std::string links = "<p class=\"center\">";
  if (link_index) links += "<a href=\"index.htm\">All areas</a> &middot; ";
  links += "<a href=\"new.htm\">New files</a></p>";
  Line(page, links);
  std::string source = "<script type=\"text/javascript\" src=\"";
  pagegen::AppendEscapedHtml(source, data_name);
  Line(page, source + "\"></script>");
  Line(page, "<script type=\"text/javascript\">");
  Line(page, FoldLines());
  // The script after the lines that define searchFold and searchFoldBeyond,
  // which it reads; it holds no "</", which would end the script element of
  // an HTML 4.01 page.
  std::string_view script = kSearchScript;
  while (!script.empty()) {
    const std::size_t end = script.find('\n');
    Line(page, script.substr(0, end));
    if (end == std::string_view::npos) break;
    script.remove_prefix(end + 1);
  }
  Line(page, "</script>");
  AppendBoardPageFoot(page, frame);
  return page;
}

}  // namespace publisher
