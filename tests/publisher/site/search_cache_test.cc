// The prepared search files each area keeps from one publish to the next:
// taken only whole and under the key of what they were made from, and
// made again and replaced when the listing changed, when they are damaged
// or when a publish was killed while writing them.
#include "publisher/site/search_cache.h"

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "publisher/board/listings.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace publisher {
namespace {

namespace fs = std::filesystem;

// Everything the writer takes of a prepared area.
std::string Shown(const PreparedSearchArea& p) {
  std::string shown = p.page + "|" + p.head + "|" + (p.listed ? "1" : "0") +
                      "|" + p.records + "|" + p.words + "|";
  for (const auto& [page, rows] : p.page_runs) {
    shown += page + "=" + std::to_string(rows) + ",";
  }
  shown += "|";
  for (std::size_t end : p.record_ends) shown += std::to_string(end) + ",";
  shown += "|";
  for (std::size_t end : p.word_ends) shown += std::to_string(end) + ",";
  shown += "|";
  for (std::uint32_t posting : p.postings)
    shown += std::to_string(posting) + ",";
  shown += "|";
  for (std::size_t end : p.posting_ends) shown += std::to_string(end) + ",";
  return shown;
}

struct Area {
  std::vector<ListedFile> files = {
      {"RENE.ZIP", 412736, 9000, "By Ren\x82 the zmodem\nsecond line"},
      {"ZMODEM.ZIP", 35, 0, "rene", false, 2, "f-ZMODEM.ZIP-2"}};
  SearchArea Row() const {
    return {"1.htm", "Caf&eacute; tools", "/f/", false, &files};
  }
};

TEST(SearchCache, TakenOnlyWholeAndUnderItsKey) {
  const Area area;
  const pagegen::CodePage page = pagegen::CodePage::k437;
  const PreparedSearchArea prepared = PrepareSearchArea(area.Row(), page);
  ASSERT_GT(prepared.Words(), 3u);
  const std::string key = PreparedKey(area.Row(), page);
  const std::string text = PreparedText(prepared, key);
  const std::optional<PreparedSearchArea> back = ParsePrepared(text, key);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(Shown(*back), Shown(prepared));
  EXPECT_EQ(KeyOfPrepared(text), key);

  // Every change to what is prepared changes the key: a file's text, its
  // mark, the page and id of its row.
  const struct {
    const char* what;
    void (*change)(ListedFile&);
  } kChanges[] = {
      {"description", [](ListedFile& f) { f.description = "renee"; }},
      {"on the board", [](ListedFile& f) { f.on_board = true; }},
      {"page", [](ListedFile& f) { f.page = 3; }},
      {"row id", [](ListedFile& f) { f.row_id = "f-ZMODEM.ZIP"; }},
  };
  for (const auto& c : kChanges) {
    Area changed = area;
    c.change(changed.files[1]);
    EXPECT_NE(PreparedKey(changed.Row(), page), key) << c.what;
  }
  Area other = area;
  other.files[1].description = "renee";
  EXPECT_NE(PreparedKey(area.Row(), pagegen::CodePage::k850), key);
  SearchArea retitled = area.Row();
  retitled.title_html = "Cafe tools";
  EXPECT_NE(PreparedKey(retitled, page), key);

  std::string flipped = text;
  flipped[text.size() / 2] ^= 0x01;
  const struct {
    const char* what;
    std::string text, key;
  } kRefused[] = {
      {"another key", text, PreparedKey(other.Row(), page)},
      {"cut in the middle", text.substr(0, text.size() / 2), key},
      {"its last byte gone", text.substr(0, text.size() - 1), key},
      {"a byte changed", flipped, key},
      {"empty", "", key},
      {"another form", "quilldex search area 0" + text.substr(22), key},
  };
  for (const auto& c : kRefused) {
    EXPECT_FALSE(ParsePrepared(c.text, c.key).has_value()) << c.what;
  }
  EXPECT_FALSE(KeyOfPrepared(flipped).has_value());
}

TEST(SearchCache, KeptFilesAreUsedAndReplacedWhenStaleDamagedOrCut) {
  testsupport::TempDir dir;
  const std::string path = dir.File("7");
  const pagegen::CodePage page = pagegen::CodePage::kClassic;
  Area area;
  const std::string fresh = Shown(PrepareSearchArea(area.Row(), page));
  // Nothing kept: made, and kept whole.
  EXPECT_EQ(Shown(PrepareKept(area.Row(), page, path)), fresh);
  EXPECT_EQ(KeyOfPrepared(testsupport::ReadFile(path)),
            PreparedKey(area.Row(), page));

  // A kept file under the area's key is what the area gets: a file whose
  // files are another area's shows that it is read, not made again.
  Area elsewhere;
  elsewhere.files.pop_back();
  const std::string theirs = Shown(PrepareSearchArea(elsewhere.Row(), page));
  testsupport::WriteFile(path,
                         PreparedText(PrepareSearchArea(elsewhere.Row(), page),
                                      PreparedKey(area.Row(), page)));
  EXPECT_EQ(Shown(PrepareKept(area.Row(), page, path)), theirs);

  // A file of the area as it was before an upload is not taken, and the
  // new one replaces it.
  area.files.push_back({"NEW.ZIP", 5, 9100, "modem terminal"});
  const std::string uploaded = Shown(PrepareSearchArea(area.Row(), page));
  EXPECT_EQ(Shown(PrepareKept(area.Row(), page, path)), uploaded);
  EXPECT_EQ(KeyOfPrepared(testsupport::ReadFile(path)),
            PreparedKey(area.Row(), page));

  // Damaged, or left by a publish killed while writing (a part of a file,
  // the temporary file beside it): made again; the leftover goes.
  const std::string whole = testsupport::ReadFile(path);
  for (const std::string& damaged :
       {whole.substr(0, whole.size() / 3),
        std::string(whole).replace(40, 1, "?"), std::string()}) {
    testsupport::WriteFile(path, damaged);
    testsupport::WriteFile(dir.File(".7.new-abc123"), whole.substr(0, 10));
    RemoveKeptLeftovers(dir.path());
    EXPECT_FALSE(fs::exists(dir.File(".7.new-abc123")));
    EXPECT_EQ(Shown(PrepareKept(area.Row(), page, path)), uploaded);
    EXPECT_EQ(testsupport::ReadFile(path), whole);
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"7"});
}

}  // namespace
}  // namespace publisher
