// The board's search page and its data.
#include "publisher/site/search.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "pagegen/names.h"
#include "publisher/files/parallel.h"
// kSearchScript: publisher/site/search.js, the page's script, put here at
// build time (cmake/embed_text.cmake).
#include "publisher/site/search_js.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

constexpr std::string_view kDataPrefix = "search-";
constexpr std::string_view kDataSuffix = ".js";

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

}  // namespace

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

std::vector<std::string> PiecesNamedBy(std::string_view directory) {
  std::vector<std::string> names;
  for (std::size_t at = directory.find('"'); at != std::string_view::npos;
       at = directory.find('"', at + 1)) {
    const std::string_view hash = directory.substr(at + 1, 16);
    if (directory.size() > at + 17 && directory[at + 17] == '"' &&
        IsSearchDataName("search-" + std::string(hash) + ".js")) {
      names.push_back("search-" + std::string(hash) + ".js");
      at += 17;
    }
  }
  return names;
}

std::string SearchPage(const PageFrame& frame, std::string_view board_title,
                       const runlog::DateParts& date,
                       std::string_view data_name, bool link_index) {
  std::string page;
  const std::string title = BoardTitle(board_title) + ": search";
  // The results' place holds a screen from the start, so that the lines
  // below it do not move when they come.
  AppendBoardPageHead(
      page, frame, date, title,
      {"<style type=\"text/css\">#archives { min-height: 100vh; }</style>"});
  Line(page,
       "<form id=\"search-form\" action=\"search.htm\" method=\"get\" "
       "accept-charset=\"UTF-8\">");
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
  // The line of links, unless the footer links those pages already.
  if ((link_index && !FooterLinks(frame, "index.htm")) ||
      !FooterLinks(frame, "new.htm")) {
    std::string links = "<p class=\"center\">";
    if (link_index) links += "<a href=\"index.htm\">All areas</a> &middot; ";
    links += "<a href=\"new.htm\">New files</a></p>";
    Line(page, links);
  }
  std::string source = "<script type=\"text/javascript\" src=\"";
  pagegen::AppendEscapedHtml(source, data_name);
  // Deferred: the box takes what the visitor types while it loads.
  Line(page, source + "\" defer=\"defer\"></script>");
  Line(page, "<script type=\"text/javascript\">");
  Line(page, FoldLines());
  // The script after the lines that define searchFold and searchFoldBeyond,
  // which it reads; it holds no "</", which would end the script element of
  // an HTML 4.01 page. Its indentation and its lines of comment only are
  // left out: every visitor loads them before the first results.
  std::string_view script = kSearchScript;
  while (!script.empty()) {
    const std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    if (!line.empty() && !line.starts_with("//")) Line(page, line);
    if (end == std::string_view::npos) break;
    script.remove_prefix(end + 1);
  }
  Line(page, "</script>");
  AppendBoardPageFoot(page, frame);
  return page;
}

}  // namespace publisher
