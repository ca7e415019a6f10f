// The Atom feed of the new files and the sitemap of the pages.
#include "publisher/site/feed.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "pagegen/pagenav.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

// Builds the feed and sitemap as strings and writes no file. Page names are appended straight to
// site_url, so callers need the form SiteUrlOf returns, with its closing "/". AtomFeed writes the
// head and has AppendEntry add each file, whose id comes from FeedEntryId and whose link from
// FeedDownloadLink; Sitemaps cuts the page list and has Sitemap write each part. Shown names and
// descriptions go through the code page to Unicode, while page addresses are percent-encoded first
// and XML-escaped last.
bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

// Text for the fragment of an id: every byte but the unreserved ones and
// the sub-delimiters percent-encoded.
std::string FragmentEncoded(std::string_view text) {
  // "@" is not kept, so one in a name becomes %40 and cannot be taken for the "@" before the date.
  // "%" is encoded too, which keeps the names "A%20" and "A " apart.
  static constexpr std::string_view kKept = "!$&'()*+,;=:";
  std::string out;
  for (char c : text) {
    if (IsUnreserved(c) || kKept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      // Room for "%", two digits and the closing NUL. Without the cast a signed char 0x84 would
      // print as FFFFFF84 and be cut to "%FF".
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    }
  }
  return out;
}

// A page name as a path below the site's address.
std::string PagePath(std::string_view page) {
  std::string path(page);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return UrlEncoded(path);
}

// The board's bytes as the pages show them, in UTF-8, for the feed: the
// name with A-Z in the case given, the description lines with "\n".
enum class NameCase { kLower, kUpper };

std::u32string ShownName(std::string_view name, NameCase name_case,
                         pagegen::CodePage code_page) {
  std::u32string out;
  for (char c : name) {
    // The case changes on the byte, before the code page lookup, so letters above 127 keep the
    // case the listing gives them.
    if (name_case == NameCase::kLower && c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (name_case == NameCase::kUpper && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    out += BoardCharacter(static_cast<unsigned char>(c), BoardTextKind::kName,
                          code_page);
  }
  return out;
}

void AppendXmlText(std::string& out, std::string_view bytes, BoardTextKind kind,
                   pagegen::CodePage code_page) {
  for (char c : bytes) {
    if (c == '\n' && kind == BoardTextKind::kDescription) {
      out += '\n';
      continue;
    }
    AppendXmlChar(
        out, BoardCharacter(static_cast<unsigned char>(c), kind, code_page));
  }
}

// What the pages hold as it stands (the board's title), for XML.
std::string XmlOfPageText(std::string_view page_text) {
  std::string out;
  for (char c : page_text) {
    AppendXmlChar(out, RawPageCharacter(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string Time(long days) { return IsoDate(days) + "T00:00:00Z"; }

}  // namespace

std::optional<std::string> SiteUrlOf(std::string_view given) {
  std::size_t host_start = 0;
  if (given.starts_with("http://")) {
    host_start = 7;
  } else if (given.starts_with("https://")) {
    host_start = 8;
  } else {
    return std::nullopt;
  }
  // "#" and "?" are refused because page names are appended to the address: after either one,
  // "1.htm" would land in the fragment or query instead of the path.
  static constexpr std::string_view kRefused = "\"<>\\^`{|}#?";
  for (char c : given) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F ||
        kRefused.find(c) != std::string_view::npos) {
      return std::nullopt;
    }
  }
  const std::size_t host_end = given.find('/', host_start);
  if (host_end == host_start || host_start == given.size()) return std::nullopt;
  std::string url(given);
  if (!url.ends_with("/")) url += '/';
  return url;
}

// Uses the name's raw bytes, not the shown name, so neither the code page nor the letter case of
// links changes an id. A new listing date or site address does, and readers then see a new entry.
std::string FeedEntryId(std::string_view site_url, std::string_view area_page,
                        std::string_view name, long days) {
  return std::string(site_url) + PagePath(area_page) + "#" +
         FragmentEncoded(name) + "@" + IsoDate(days);
}

std::string FeedDownloadLink(std::string_view site_url, const FeedEntry& entry,
                             pagegen::CodePage code_page) {
  std::string link = HtmlAttributeValue(entry.download_prefix);
  for (char32_t c :
       ShownName(entry.file->name,
                 entry.upper_case_links ? NameCase::kUpper : NameCase::kLower,
                 code_page)) {
    // The name joins the link as UTF-8 before encoding, so the address carries a character's UTF-8
    // bytes, not its code page byte.
    AppendUtf8(link, c);
  }
  return AbsoluteUrl(site_url, UrlEncoded(link));
}

namespace {

// One file of the feed: its id, its name as title, its download link, its
// area page, its date and its description as text.
void AppendEntry(std::string& feed, std::string_view site_url,
                 const FeedEntry& entry, pagegen::CodePage code_page) {
  // Already escaped, so what is joined to it below escapes just its own part. The id and the
  // alternate link start from the raw site_url and are escaped once as a whole; mixing the two
  // would escape an "&" in the address twice.
  const std::string site = XmlEscaped(site_url);
  const NewFile& file = *entry.file;
  feed += "<entry>\n";
  feed += "<id>" +
          XmlEscaped(FeedEntryId(site_url, entry.area_page, file.name,
                                 file.date.days)) +
          "</id>\n";
  feed += "<title type=\"text\">";
  for (char32_t c : ShownName(file.name, NameCase::kLower, code_page)) {
    AppendXmlChar(feed, c);
  }
  // A file its download folder does not hold is not linked.
  if (!file.on_board) feed += " (not on the board)";
  feed += "</title>\n";
  // MarkFilesOnBoard clears on_board for missing files, so it has to run before the feed is built;
  // such a file then leads to its area page instead of a dead download.
  const std::string alternate =
      file.on_board ? FeedDownloadLink(site_url, entry, code_page)
                    : std::string(site_url) + PagePath(entry.area_page);
  feed += "<link rel=\"alternate\" href=\"" + XmlEscaped(alternate) + "\"/>\n";
  feed +=
      "<link rel=\"related\" type=\"text/html\" href=\"" + site +
      XmlEscaped(PagePath(pagegen::PagePartName(entry.area_page, file.page)) +
                 "#" + file.row_id) +
      "\"/>\n";
  if (!file.file_page.empty()) {
    feed += "<link rel=\"describedby\" type=\"text/html\" href=\"" + site +
            XmlEscaped(PagePath(file.file_page)) + "\"/>\n";
  }
  feed += "<updated>" + Time(file.date.days) + "</updated>\n";
  feed += "<content type=\"text\">";
  AppendXmlText(feed, file.raw_description, BoardTextKind::kDescription,
                code_page);
  feed += "</content>\n";
  feed += "</entry>\n";
}

}  // namespace

std::string AtomFeed(std::string_view site_url, std::string_view board_title,
                     const NewWindow& window,
                     const std::vector<FeedEntry>& entries,
                     pagegen::CodePage code_page) {
  // Takes the largest date instead of trusting the first entry, so the order of entries does not
  // matter here. With no entries the window's last day supplies the date Atom requires of a feed.
  long updated = window.end_day;
  if (!entries.empty()) {
    updated = 0;
    for (const FeedEntry& entry : entries) {
      updated = std::max(updated, entry.file->date.days);
    }
  }
  const std::string site = XmlEscaped(site_url);
  std::string feed = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  feed += "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
  // Declared as html because the board's title is page text, which a reader must parse as markup;
  // entry titles are decoded characters and so are declared as text.
  feed += "<title type=\"html\">" +
          XmlOfPageText(BoardTitle(board_title) + ": new files") + "</title>\n";
  feed += "<subtitle>" + XmlEscaped(NewFilesText(window, entries.size())) +
          "</subtitle>\n";
  feed += "<link rel=\"self\" type=\"application/atom+xml\" href=\"" + site +
          "new.xml\"/>\n";
  feed += "<link rel=\"alternate\" type=\"text/html\" href=\"" + site +
          "new.htm\"/>\n";
  feed += "<id>" + site + "new.xml</id>\n";
  feed += "<updated>" + Time(updated) + "</updated>\n";
  feed += "<author><name>" +
          XmlOfPageText(board_title.empty() ? "File areas" : board_title) +
          "</name></author>\n";
  feed += "<generator>quilldex-publish</generator>\n";
  for (const FeedEntry& entry : entries) {
    AppendEntry(feed, site_url, entry, code_page);
  }
  feed += "</feed>\n";
  return feed;
}

std::string Sitemap(std::string_view site_url,
                    const std::vector<SitemapPage>& pages) {
  std::string map = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  map += "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
  for (const SitemapPage& page : pages) {
    map += "<url><loc>" +
           XmlEscaped(std::string(site_url) + PagePath(page.page)) + "</loc>";
    // An unknown day is left out, since 0 would be written as 1970-01-01.
    if (page.modified > 0)
      map += "<lastmod>" + IsoDate(page.modified) + "</lastmod>";
    map += "</url>\n";
  }
  map += "</urlset>\n";
  return map;
}

std::vector<SitemapFile> Sitemaps(std::string_view site_url,
                                  const std::vector<SitemapPage>& pages,
                                  std::size_t per_file) {
  // An empty page list also ends here, as one sitemap without addresses. per_file must be above 0,
  // as the loop below advances by it; 120000 pages at 50000 give parts of 50000, 50000 and 20000.
  if (pages.size() <= per_file)
    return {{"sitemap.xml", Sitemap(site_url, pages)}};
  std::vector<SitemapFile> files;
  std::string index = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  index +=
      "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
  for (std::size_t first = 0; first < pages.size(); first += per_file) {
    const std::vector<SitemapPage> part(
        pages.begin() + static_cast<std::ptrdiff_t>(first),
        pages.begin() + static_cast<std::ptrdiff_t>(
                            std::min(pages.size(), first + per_file)));
    long newest = 0;
    for (const SitemapPage& page : part)
      newest = std::max(newest, page.modified);
    SitemapFile& file = files.emplace_back();
    // The size already counts the file just added, so numbering starts at 1.
    file.name = "sitemap-" + std::to_string(files.size()) + ".xml";
    file.text = Sitemap(site_url, part);
    index += "<sitemap><loc>" + XmlEscaped(std::string(site_url) + file.name) +
             "</loc>";
    if (newest > 0) index += "<lastmod>" + IsoDate(newest) + "</lastmod>";
    index += "</sitemap>\n";
  }
  index += "</sitemapindex>\n";
  // Added after its parts, so a caller that writes the files in order has them in place before the
  // index names them.
  files.push_back({"sitemap.xml", std::move(index)});
  return files;
}

}  // namespace publisher
