// The site's files for other programs: new.xml, an Atom feed (RFC 4287) of
// the files of new.htm, and sitemap.xml (sitemaps.org 0.9) of the pages.
// Both need the address the web root is served at (--site-url). Pure text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pagegen/codepage.h"
#include "publisher/board/listings.h"
#include "publisher/site/index_pages.h"

namespace publisher {

/// The address of the web root as the feed and sitemap write it, ending in
/// "/"; nothing for one that is no "http://" or "https://" address with a
/// host, or that holds blanks, control bytes, bytes above 127, "#", "?" or
/// any of `"<>\^`{|}`.
std::optional<std::string> SiteUrlOf(std::string_view given);

/// One file of the feed, with what its area page's link is made of.
struct FeedEntry {
  std::string area_page;
  std::string download_prefix;
  bool upper_case_links = false;
  const NewFile* file = nullptr;
};

/// The id of a file in the feed, the same on every publish: the address of
/// its area page, "#", its name as the listing has it (percent-encoded
/// where an id may not hold a byte) and "@" its listing date:
/// "http://bbs.example.org/1.htm#WEBGRAB.ZIP@1995-06-18".
std::string FeedEntryId(std::string_view site_url, std::string_view area_page,
                        std::string_view name, long days);

/// The download link of a file as its area page's link leads, made
/// absolute against the site's address.
std::string FeedDownloadLink(std::string_view site_url, const FeedEntry& entry,
                             pagegen::CodePage code_page);

/// The whole feed: entries in the order given (newest first). Its updated
/// time is the newest entry's date, or `window`'s last day without any.
std::string AtomFeed(std::string_view site_url, std::string_view board_title,
                     const NewWindow& window,
                     const std::vector<FeedEntry>& entries,
                     pagegen::CodePage code_page);

/// A page of the sitemap: its name in the web root and the day (days since
/// 1970-01-01, UTC) it last changed, 0 when not known.
struct SitemapPage {
  std::string page;
  long modified = 0;
};

/// The whole sitemap, pages in the order given.
std::string Sitemap(std::string_view site_url,
                    const std::vector<SitemapPage>& pages);

/// The addresses one sitemap holds at most.
inline constexpr std::size_t kSitemapAddresses = 50000;

/// A file of the sitemap: its name in the web root and its text.
struct SitemapFile {
  std::string name;
  std::string text;
};

/// The sitemap of `pages` in files of at most `per_file` addresses: one
/// sitemap.xml when they fit into one; else sitemap-1.xml, sitemap-2.xml,
/// ... in the order given, and sitemap.xml last, the sitemap index that
/// names them, each with the newest <lastmod> of its pages.
std::vector<SitemapFile> Sitemaps(std::string_view site_url,
                                  const std::vector<SitemapPage>& pages,
                                  std::size_t per_file = kSitemapAddresses);

}  // namespace publisher
