// The names the publisher itself writes into the web root and the work
// folder, in one list, and the names no area's page may have: those, the
// DOS device names that break a Windows host, hidden names that web
// servers keep to themselves, and names too long for a file system.
#pragma once

#include <string>
#include <string_view>

namespace publisher {

/// The board's own pages, the search data, the feed and the sitemap.
inline constexpr std::string_view kIndexPage = "index.htm";
inline constexpr std::string_view kNewFilesPage = "new.htm";
inline constexpr std::string_view kSearchPage = "search.htm";
inline constexpr std::string_view kFeed = "new.xml";
inline constexpr std::string_view kSitemap = "sitemap.xml";
/// The board's icon, written only where the web root has none.
inline constexpr std::string_view kFavicon = "favicon.ico";
/// The search data is published as "search-" HASH ".js".
inline constexpr std::string_view kSearchDataStart = "search-";
inline constexpr std::string_view kSearchDataEnd = ".js";
/// The checksums of the files on disk, with --file-pages.
inline constexpr std::string_view kChecksums = "SHA256SUMS";
/// The mark of the board that publishes into a web root.
inline constexpr std::string_view kWebRootMark = ".quilldex-board";
/// The publisher's folder of the board's state, inside the work folder.
inline constexpr std::string_view kStateFolder = ".quilldex-publish";

/// One name the publisher writes, and what it is.
struct OwnName {
  std::string_view name;
  std::string_view what;  // "a page of the board's own", ...
};

/// Every fixed name the publisher writes into the web root or the work
/// folder (its temporary copies, ".NAME.new-XXXXXX", begin with a dot).
inline constexpr OwnName kOwnNames[] = {
    {kIndexPage, "a page of the board's own"},
    {kNewFilesPage, "a page of the board's own"},
    {kSearchPage, "a page of the board's own"},
    {kFeed, "the board's feed"},
    {kSitemap, "the board's sitemap"},
    {kFavicon, "the board's icon"},
    {kChecksums, "the board's checksums"},
    {kWebRootMark, "the web root's mark of its board"},
    {kStateFolder, "the publisher's folder"},
};

/// A run of names the publisher writes: START, a hash or a number, END.
struct OwnSeries {
  std::string_view start, end;
  bool numbered;  // a whole number between, else anything
  std::string_view what;
};

/// The search data ("search-" HASH ".js"), the later pages of the index
/// ("index-2.htm", ...) and of the new files ("new-2.htm", ...), and the
/// files of a sitemap index ("sitemap-1.xml", ...).
inline constexpr OwnSeries kOwnSeries[] = {
    {kSearchDataStart, kSearchDataEnd, false,
     "a name of the board's search data"},
    {"index-", ".htm", true, "a page of the board's own"},
    {"new-", ".htm", true, "a page of the board's own"},
    {"sitemap-", ".xml", true, "the board's sitemap"},
};

/// The longest page name a file system takes as one name.
inline constexpr std::size_t kLongestPageName = 255;

/// What the publisher's own name `page` is ("a page of the board's own"),
/// ignoring letter case; empty when it is none of them. The names of every
/// series count.
std::string_view OwnNameOf(std::string_view page);

/// True when a part of the name is a DOS device name (CON, PRN, AUX, NUL,
/// COM1 to COM9, LPT1 to LPT9), with or without an extension, in any case.
bool HasDeviceName(std::string_view page);

/// Why the page name cannot be served by a web server or a Windows host,
/// empty when it can: a part that begins with a dot, a device name, more
/// than kLongestPageName bytes. Begins with "is ".
std::string UnservableNameProblem(std::string_view page);

/// True when the name ends in ".htm" or ".html", in any case.
bool HasPageExtension(std::string_view page);

}  // namespace publisher
