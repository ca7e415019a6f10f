// The site's text forms, search page and feed, as pure text: sizes and
// dates as the pages write them, the characters the pages show for the
// board's bytes, the feed's ids and links.
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "pagegen/convert.h"
#include "pagegen/entity_names.h"
#include "publisher/board/listings.h"
#include "publisher/site/feed.h"
#include "publisher/site/search.h"
#include "publisher/site/search_js.h"
#include "publisher/site/text_forms.h"

namespace publisher {
namespace {

TEST(HumanSize, UnitsOf1024WithOneDecimalBelowTen) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } kCases[] = {
      {0, "0 bytes"},         {1, "1 byte"},
      {1023, "1023 bytes"},   {1024, "1.0 KB"},
      {1075, "1.0 KB"},       {1076, "1.1 KB"},  // 1.0508 rounds up
      {10188, "9.9 KB"},      {10189, "10 KB"},
      {412736, "403 KB"},     {1048063, "1023 KB"},
      {1048064, "1.0 MB"},    {1288924, "1.2 MB"},
      {1073741824, "1.0 GB"}, {18446744073709551615ULL, "16 EB"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(HumanSize(c.bytes), c.text) << c.bytes;
  }
}

TEST(IsoDate, DayCountsBothWays) {
  EXPECT_EQ(IsoDate(0), "1970-01-01");
  EXPECT_EQ(IsoDate(DaysFromCivil(1995, 6, 18)), "1995-06-18");
  EXPECT_EQ(IsoDate(DaysFromCivil(2000, 2, 29)), "2000-02-29");
  for (const char* date : {"1980-01-01", "1996-02-29", "2079-12-31"}) {
    const std::optional<long> days = ParseIsoDate(date);
    ASSERT_TRUE(days.has_value()) << date;
    EXPECT_EQ(IsoDate(*days), date);
  }
  for (const char* wrong :
       {"1995-02-29", "1995-13-01", "1995-00-10", "1995-04-31", "95-06-18",
        "1995-6-18", "1995-06-18x", "0999-01-01", "1995/06/18"}) {
    EXPECT_FALSE(ParseIsoDate(wrong).has_value()) << wrong;
  }
}

// What the browser shows for one byte's HTML, as a test reads it: the
// HTML of the page generator's conversion with its entities decoded.
TEST(BoardCharacter, ShowsWhatTheAreaPagesShow) {
  using pagegen::CodePage;
  const struct {
    unsigned char byte;
    BoardTextKind kind;
    CodePage code_page;
    char32_t shown;
  } kCases[] = {
      // Classic: the description's own entities, a name's byte as it
      // stands, read as Windows-1252.
      {0x82, BoardTextKind::kDescription, CodePage::kClassic, 0xE9},
      {0x82, BoardTextKind::kName, CodePage::kClassic, 0x201A},
      {0xB3, BoardTextKind::kDescription, CodePage::kClassic, 0xA6},
      {0xC4, BoardTextKind::kDescription, CodePage::kClassic, '-'},
      {'&', BoardTextKind::kDescription, CodePage::kClassic, '&'},
      {'"', BoardTextKind::kName, CodePage::kClassic, '"'},
      {0xE9, BoardTextKind::kName, CodePage::kClassic, 0xE9},
      // A code page: every byte its character there.
      {0x82, BoardTextKind::kName, CodePage::k437, 0xE9},
      {0xC4, BoardTextKind::kDescription, CodePage::k437, 0x2500},
      {0x01, BoardTextKind::kDescription, CodePage::k437, 0x263A},
      {0xD5, BoardTextKind::kDescription, CodePage::k850, 0x0131},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(BoardCharacter(c.byte, c.kind, c.code_page), c.shown)
        << static_cast<int>(c.byte);
  }
  // No byte of any code page is left without its character.
  for (CodePage page : {CodePage::kClassic, CodePage::k437, CodePage::k850}) {
    for (int code = 0; code < 256; ++code) {
      EXPECT_NE(BoardCharacter(static_cast<unsigned char>(code),
                               BoardTextKind::kDescription, page),
                0xFFFDu)
          << code;
    }
  }
}

TEST(ShownPageText, DecodesWhatAnOperatorWritesIntoATitle) {
  EXPECT_EQ(ShownPageText("Caf&eacute; &copy; 1995 &frac12;&yuml;&nbsp;"
                          "&#233;&#x263A; R&amp;D &lt;b&gt;"),
            U"Caf\u00e9 \u00a9 1995 \u00bd\u00ff\u00a0\u00e9\u263a R&D <b>");
  // No entity of its own name, no entity beyond Latin-1 yet, a byte above
  // 127 as the page shows it.
  EXPECT_EQ(ShownPageText("&foo; &copy &mdash; \x80"),
            U"&foo; &copy &mdash; \u20ac");
  // Every Latin-1 entity of HTML 4.01 gives its own character of U+00A0 to
  // U+00FF, each once.
  std::set<char32_t> latin1;
  for (std::string_view name : pagegen::kHtmlEntityNames) {
    const std::u32string shown = ShownPageText("&" + std::string(name) + ";");
    if (shown.size() == 1 && shown[0] >= 0xA0 && shown[0] <= 0xFF) {
      EXPECT_TRUE(latin1.insert(shown[0]).second) << name;
    }
  }
  EXPECT_EQ(latin1.size(), 96u);
}

TEST(FoldedLetter, PlainLettersOfAccentedOnes) {
  EXPECT_EQ(FoldedLetter(0xE9), 'e');    // é
  EXPECT_EQ(FoldedLetter(0xC9), 'E');    // É
  EXPECT_EQ(FoldedLetter(0xFF), 'y');    // ÿ
  EXPECT_EQ(FoldedLetter(0x0160), 'S');  // Š
  EXPECT_EQ(FoldedLetter(0xDF), 0);      // ß has none
  EXPECT_EQ(FoldedLetter(0xE6), 0);      // æ
  EXPECT_EQ(FoldedLetter('e'), 0);
  EXPECT_EQ(FoldTableLatin1().size(), 64u);
}

TEST(Escapes, JavaScriptXmlAndUrls) {
  std::string js;
  // Beyond U+FFFF a surrogate pair, as JavaScript strings hold it; no
  // character past U+10FFFF.
  for (char32_t c :
       {U'a', U'"', U'\\', U'\n', U'\u00e9', U'\u2500', U'\U0001F600',
        U'\U00010000', U'\U0010FFFF', char32_t{0x110000}}) {
    AppendJsChar(js, c);
  }
  EXPECT_EQ(js,
            "a\\\"\\\\\\u000a\\u00e9\\u2500\\ud83d\\ude00\\ud800\\udc00"
            "\\udbff\\udfff\\ufffd");
  std::string xml;
  for (char32_t c : {U'<', U'&', U'\u0001', U'\u0085', U'\u00e9', U'\n'}) {
    AppendXmlChar(xml, c);
  }
  EXPECT_EQ(xml, "&lt;&amp;\xef\xbf\xbd\xef\xbf\xbd\xc3\xa9\n");
  EXPECT_EQ(UrlEncoded("a b\"<>|\xc3\xa9%/?&"), "a%20b%22%3C%3E%7C%C3%A9%/?&");
  EXPECT_EQ(HtmlAttributeValue("/f?a=1&amp;b=&#233;&foo;&#x41;"),
            "/f?a=1&b=\xc3\xa9&foo;A");
  EXPECT_EQ(AbsoluteUrl("http://h.example/b/", "x/y.zip"),
            "http://h.example/b/x/y.zip");
  EXPECT_EQ(AbsoluteUrl("http://h.example/b/", "/f/y.zip"),
            "http://h.example/f/y.zip");
  EXPECT_EQ(AbsoluteUrl("https://h.example/b/", "//o.example/y"),
            "https://o.example/y");
  EXPECT_EQ(AbsoluteUrl("http://h.example/", "ftp://o.example/y"),
            "ftp://o.example/y");
}

TEST(SearchPage, LoadsItsDataAndSaysWhatItNeeds) {
  const PageFrame frame = {{"<meta name=\"x\" content=\"y\">"}, "<body>", {}};
  const std::string name = "search-0123456789abcdef.js";
  const std::string page =
      SearchPage(frame, "", runlog::MakeDateParts(2026, 12, 4), name, true);
  EXPECT_EQ(SearchDataNamedBy(page), name);
  EXPECT_NE(page.find("<form id=\"search-form\" action=\"search.htm\" "
                      "method=\"get\" accept-charset=\"UTF-8\">"),
            std::string::npos);
  EXPECT_NE(page.find("<noscript>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"index.htm\">the index of the areas</a>"),
            std::string::npos);
  // The script ends at its own end tag, never before.
  const std::size_t script = page.find("<script type=\"text/javascript\">");
  ASSERT_NE(script, std::string::npos);
  EXPECT_EQ(page.find("</", script), page.find("</script>", script));
  EXPECT_EQ(std::string(kSearchScript).find("</"), std::string::npos);
  EXPECT_EQ(SearchDataNamedBy("<p>no script</p>"), "");
  // Without an index the page sends a visitor to the new files.
  EXPECT_NE(
      SearchPage(frame, "", runlog::MakeDateParts(2026, 12, 4), name, false)
          .find("<a href=\"new.htm\">the new files</a>"),
      std::string::npos);
}

// The search page's own line "All areas · New files" shows unless the
// footer (include.cfg) links the same pages, so a visitor sees one line.
TEST(SearchPage, OneLineOfLinksWithTheFootersOwn) {
  const std::string own_line =
      "<p class=\"center\"><a href=\"index.htm\">All areas</a> &middot; "
      "<a href=\"new.htm\">New files</a></p>";
  const std::string own_line_no_index =
      "<p class=\"center\"><a href=\"new.htm\">New files</a></p>";
  const struct {
    std::vector<std::string> footer;
    bool link_index;
    std::string own;  // the line the page shows, or "" for none
  } kCases[] = {
      {{}, true, own_line},
      // The example's footer.
      {{"<p class=\"nav\"><a href=\"index.htm\">All areas</a> &middot; <a "
        "href=\"search.htm\">Search</a> &middot; <a href=\"new.htm\">New "
        "files</a></p>",
        "<hr>"},
       true,
       ""},
      // Across lines, in upper case, unquoted.
      {{"<A HREF=INDEX.HTM>Areas</A>", "<a href='new.htm'>New</a>"}, true, ""},
      // Only one of the two, or another page that begins alike.
      {{"<a href=\"new.htm\">New files</a>"}, true, own_line},
      {{"<a href=\"index.htm\">x</a> <a href=\"new.htm#top\">y</a>"},
       true,
       own_line},
      {{"<a href=\"index.html\">x</a> <a href=\"new.htm\">y</a>"},
       true,
       own_line},
      // Without an index the line links new.htm alone.
      {{"<a href=\"new.htm\">New files</a>"}, false, ""},
      {{"<a href=\"index.htm\">x</a>"}, false, own_line_no_index},
  };
  for (const auto& c : kCases) {
    const PageFrame frame = {{}, "<body>", c.footer};
    const std::string page =
        SearchPage(frame, "", runlog::MakeDateParts(2026, 12, 4),
                   "search-0123456789abcdef.js", c.link_index);
    SCOPED_TRACE(c.footer.empty() ? "no footer" : c.footer.front());
    EXPECT_EQ(page.find(own_line) != std::string::npos, c.own == own_line);
    EXPECT_EQ(page.find(own_line_no_index) != std::string::npos,
              c.own == own_line_no_index);
    // The footer's lines stay, whatever the page leaves out.
    for (const std::string& line : c.footer) {
      EXPECT_NE(page.find(line + "\r\n"), std::string::npos) << line;
    }
  }
}

TEST(SiteUrlOf, HttpAddressesWithAHostEndingInASlash) {
  EXPECT_EQ(SiteUrlOf("http://bbs.example.org"), "http://bbs.example.org/");
  EXPECT_EQ(SiteUrlOf("https://h.example/files/"), "https://h.example/files/");
  for (const char* wrong :
       {"ftp://h.example/", "http://", "https:///x", "http://h.example/a b",
        "http://h.example/?x", "http://h.example/#x", "h.example",
        "http://h\xc3\xa9.example/", "http://h.example/\"x"}) {
    EXPECT_FALSE(SiteUrlOf(wrong).has_value()) << wrong;
  }
}

TEST(AtomFeed, IdsLinksAndDatesOfTheNewFiles) {
  const std::string site = "http://bbs.example.org/";
  EXPECT_EQ(FeedEntryId(site, "3.htm", "C#&B.ZIP", DaysFromCivil(1995, 6, 18)),
            "http://bbs.example.org/3.htm#C%23&B.ZIP@1995-06-18");
  NewFile older, newer;
  older.date = ParseListingDate(" 3-02-94").value_or(ListingDate{});
  older.name = "Ren\x82.ZIP";
  older.raw_description = "By Ren\x82 <x> & \x01\nsecond";
  newer.date = ParseListingDate("06-18-95").value_or(ListingDate{});
  newer.name = "WEB GRAB.ZIP";
  const std::vector<FeedEntry> entries = {
      {"1.htm", "/files/", false, &newer},
      {"2.htm", "http://ftp.example.net/f/", true, &older}};
  EXPECT_EQ(FeedDownloadLink(site, entries[0], pagegen::CodePage::kClassic),
            "http://bbs.example.org/files/web%20grab.zip");
  EXPECT_EQ(FeedDownloadLink(site, entries[1], pagegen::CodePage::k437),
            "http://ftp.example.net/f/REN%C3%A9.ZIP");
  const NewWindow window = {NewSinceMode::kNewest, newer.date.days, 500};
  const std::string feed =
      AtomFeed(site, "R&D", window, entries, pagegen::CodePage::k437);
  EXPECT_TRUE(
      feed.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n"
                       "<title type=\"html\">R&amp;amp;D: new "
                       "files</title>\n"))
      << feed;
  // The feed's time is its newest entry's date.
  EXPECT_NE(feed.find("<id>http://bbs.example.org/new.xml</id>\n<updated>"
                      "1995-06-18T00:00:00Z</updated>\n"),
            std::string::npos)
      << feed;
  EXPECT_NE(feed.find("<entry>\n<id>http://bbs.example.org/2.htm#Ren%82.ZIP@"
                      "1994-03-02</id>\n<title type=\"text\">ren\xc3\xa9.zip"
                      "</title>\n"),
            std::string::npos)
      << feed;
  // Code page 437: 0x01 is the face the board showed, and XML may hold it.
  EXPECT_NE(feed.find("<content type=\"text\">By Ren\xc3\xa9 &lt;x&gt; &amp; "
                      "\xe2\x98\xba\nsecond</content>"),
            std::string::npos)
      << feed;
  // Without entries the feed dates from the window's last day.
  EXPECT_NE(AtomFeed(site, "", window, {}, pagegen::CodePage::kClassic)
                .find("<updated>1995-06-18T00:00:00Z</updated>"),
            std::string::npos);
}

TEST(Sitemap, EveryPageWithItsDay) {
  EXPECT_EQ(
      Sitemap("http://h.example/",
              {{"index.htm", DaysFromCivil(2026, 12, 4)}, {"sub\\a&b.htm", 0}}),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
      "<url><loc>http://h.example/index.htm</loc><lastmod>2026-12-04"
      "</lastmod></url>\n"
      "<url><loc>http://h.example/sub/a&amp;b.htm</loc></url>\n"
      "</urlset>\n");
}

TEST(Sitemaps, OneFileUpTo50000AddressesThenFilesAndTheirIndex) {
  // 120,001 pages: 50,000, 50,000 and 20,001, each file dated by its newest.
  std::vector<SitemapPage> pages;
  for (long i = 0; i < 120001; ++i) {
    pages.push_back({std::to_string(i) + ".htm",
                     DaysFromCivil(2026, 1, 1) + i % 3 + (i / 50000) * 10});
  }
  const std::string site = "http://h.example/";
  const std::vector<SitemapFile> files = Sitemaps(site, pages);
  ASSERT_EQ(files.size(), 4u);
  std::size_t addresses = 0;
  const std::size_t counts[] = {50000, 50000, 20001};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(files[k].name, "sitemap-" + std::to_string(k + 1) + ".xml");
    EXPECT_EQ(files[k].text,
              Sitemap(site, std::vector<SitemapPage>(
                                pages.begin() + static_cast<long>(addresses),
                                pages.begin() +
                                    static_cast<long>(addresses + counts[k]))));
    addresses += counts[k];
  }
  EXPECT_EQ(files[3].name, "sitemap.xml");
  EXPECT_EQ(files[3].text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<sitemapindex "
            "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
            "<sitemap><loc>http://h.example/sitemap-1.xml</loc>"
            "<lastmod>2026-01-03</lastmod></sitemap>\n"
            "<sitemap><loc>http://h.example/sitemap-2.xml</loc>"
            "<lastmod>2026-01-13</lastmod></sitemap>\n"
            "<sitemap><loc>http://h.example/sitemap-3.xml</loc>"
            "<lastmod>2026-01-23</lastmod></sitemap>\n"
            "</sitemapindex>\n");
  // 50,000 addresses still fit into the one sitemap.xml.
  pages.resize(50000);
  const std::vector<SitemapFile> one = Sitemaps(site, pages);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].name, "sitemap.xml");
  EXPECT_EQ(one[0].text, Sitemap(site, pages));
}

}  // namespace
}  // namespace publisher
