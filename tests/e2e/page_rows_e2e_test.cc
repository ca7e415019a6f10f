// The table rows of a generated page, from listings that real boards hold:
// row structure, header lines, odd lines, every converted code, links and the
// link case flag.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/lines.h"
#include "tests/support/page_area.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"

namespace testsupport {
namespace {

using PageRows = PageArea;

// One listing with the table rows it must give. The rows leave out the table's heading and end,
// which the tests of the whole page cover.
struct RowsCase {
  const char* name;
  // How many lines at the top of the listing are skipped. It may exceed the listing: 4 with a
  // listing of three lines gives no rows and no failure.
  int header_lines;
  // Listing lines without their line ends; an empty string stands for an empty line.
  std::vector<std::string> listing;
  std::vector<std::string> rows;  // page lines between head and end
};

// Link case flag 0, prefix "/f/".
const std::string kRowA =
    "<tr><td><a href=\"/f/a.zip\">a.zip</a></td><td>100</td><td>01-02-93</td>"
    "<td>";
// Stops at the open description cell, because the description starts on the next page line. With
// flag 0 the link and the visible name are both in small letters.
const std::string kRowB =
    "<tr><td><a href=\"/f/b.zip\">b.zip</a></td><td>2000</td><td>11-12-94"
    "</td><td>";
const std::string kEntryA = Entry("A.ZIP", "100", "01-02-93", "Alpha");
const std::string kEntryB = Entry("B.ZIP", "2000", "11-12-94", "Beta");

// Listings have set columns: the name runs from column 1 to the first blank, the size is in 14-21,
// the date in 24-31, the description from 34 on. DISKUTILITIES.ZIP has 17 characters and pushes
// the rest one column right, so the size reads ".ZIP 567" and the date " 12-01-9". Blanks and tabs
// in front of a size are dropped; a blank in front of a date stays.
const std::vector<RowsCase>& Cases() {
  // An empty line, or one that starts with a blank, continues the entry above; another first
  // character, even a tab, starts a new entry. One empty line separates two rows, and none follows
  // the last. Of the line of 300 characters 255 are read, and the 33 columns before the
  // description leave 255 - 33 = 222 times x.
  static const std::vector<RowsCase> cases = {
      {"entry with two continuation lines, then one without",
       0,
       {kEntryA, Continuation("first"), Continuation("second"), kEntryB},
       {kRowA, "<pre>Alpha", "first", "second", "</pre></td></tr>", "", kRowB,
        "<pre>Beta", "</pre></td></tr>"}},
      {"single entry", 0, {kEntryA}, {kRowA, "<pre>Alpha", "</pre></td></tr>"}},
      {"continuation lines before the first entry get a row of their own",
       0,
       {Continuation("loose text"), "", kEntryA},
       {"<tr><td></td><td></td><td></td><td>", "<pre>", "loose text", "",
        "</pre></td></tr>", "", kRowA, "<pre>Alpha", "</pre></td></tr>"}},
      {"continuation lines only",
       0,
       {Continuation("one"), Continuation("two")},
       {"<tr><td></td><td></td><td></td><td>", "<pre>", "one", "two",
        "</pre></td></tr>"}},
      {"empty listing", 0, {}, {}},
      {"header lines only", 2, {"HEADER", "======"}, {}},
      {"more header lines than the listing has", 4, {"H1", "H2", kEntryA}, {}},
      {"header lines skipped, then entries",
       2,
       {"H1", "H2", kEntryA},
       {kRowA, "<pre>Alpha", "</pre></td></tr>"}},
      {"header line left in the pass is an entry",
       0,
       {"FILES", kEntryA},
       {"<tr><td><a href=\"/f/files\">files</a></td><td></td><td></td><td>",
        "<pre>", "</pre></td></tr>", "", kRowA, "<pre>Alpha",
        "</pre></td></tr>"}},
      {"indented heading and empty line inside a description",
       0,
       {kEntryA, "", std::string(34, ' ') + "AUGUST 1991", "   AUG 91"},
       {kRowA, "<pre>Alpha", "", " AUGUST 1991", "", "</pre></td></tr>"}},
      {"short continuation line gives an empty line whatever columns 2-33 hold",
       0,
       {kEntryA, " " + std::string(32, 't')},
       {kRowA, "<pre>Alpha", "", "</pre></td></tr>"}},
      {"long name runs into the size columns",
       0,
       {"DISKUTILITIES.ZIP 5678  12-01-91  Disk tools"},
       {"<tr><td><a href=\"/f/diskutilities.zip\">diskutilities.zip</a></td>"
        "<td>.ZIP 567</td><td> 12-01-9</td><td>",
        "<pre> Disk tools", "</pre></td></tr>"}},
      {"word without blank and a line of 20 characters",
       0,
       {"LONELY.TXT", "SHORT.ZIP    1234567"},
       {"<tr><td><a href=\"/f/lonely.txt\">lonely.txt</a></td><td></td><td>"
        "</td><td>",
        "<pre>", "</pre></td></tr>", "",
        "<tr><td><a href=\"/f/short.zip\">short.zip</a></td><td>1234567</td>"
        "<td></td><td>",
        "<pre>", "</pre></td></tr>"}},
      {"tabs: in front of a name, in front of size digits, in a description",
       0,
       {"\tTAB.ZIP", "SIZE.ZIP     \t   4711  01-01-99  a\tb"},
       {"<tr><td><a href=\"/f/\ttab.zip\">\ttab.zip</a></td><td></td><td></td>"
        "<td>",
        "<pre>", "</pre></td></tr>", "",
        "<tr><td><a href=\"/f/size.zip\">size.zip</a></td><td>4711</td><td>"
        "01-01-99</td><td>",
        "<pre>a\tb", "</pre></td></tr>"}},
      {"size and date of blanks and specials",
       0,
       {"Q.ZIP                  <1&2>\"34  x"},
       {"<tr><td><a href=\"/f/q.zip\">q.zip</a></td><td></td><td>&lt;1&amp;2"
        "&gt;&quot;34</td><td>",
        "<pre>x", "</pre></td></tr>"}},
      {"line of 300 characters: its rest is no line of its own",
       0,
       {Entry("L.ZIP", "1", "01-01-99", std::string(267, 'x')), kEntryB},
       {"<tr><td><a href=\"/f/l.zip\">l.zip</a></td><td>1</td><td>01-01-99"
        "</td><td>",
        "<pre>" + std::string(222, 'x'), "</pre></td></tr>", "", kRowB,
        "<pre>Beta", "</pre></td></tr>"}},
  };
  return cases;
}

TEST_F(PageRows, RowStructure) {
  for (const RowsCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The header count is kept in the area file and not in the listing, so both are written anew
    // for each case.
    WriteAreaFile(c.header_lines);
    WriteListing(c.listing);
    const testsupport::RunResult result = Run();
    // Odd listings are no errors: even an empty one must end with 0.
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(TableRows(), CrLfLines(c.rows));
    testsupport::ExpectValidPage(dir_.File("1.htm"));
  }
}

TEST_F(PageRows, LineEndsOfEveryKindAndTheEndOfFileMark) {
  // One expected result serves all three line ends, since the kind that a listing uses must not
  // show in the page.
  const std::vector<std::string> rows = {
      kRowA, "<pre>Alpha", "one",       "</pre></td></tr>",
      "",    kRowB,        "<pre>Beta", "</pre></td></tr>"};
  const std::string one = Continuation("one");
  for (const char* end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    // The mark follows a complete line. The text behind it starts in column 1 and would become a
    // row of its own if it were read.
    WriteListingBytes(kEntryA + end + one + end + kEntryB + end + "\x1a" +
                      "GHOST.ZIP after the mark" + end);
    ASSERT_EQ(Run().exit_code, 0);
    EXPECT_EQ(TableRows(), CrLfLines(rows));
    testsupport::ExpectValidPage(dir_.File("1.htm"));
  }
}

TEST_F(PageRows, EveryConversionCodeAndNothingElse) {
  // The 29 converted codes in ascending order, then bytes that stay.
  const std::string converted_codes =
      "\x22\x26\x3c\x3e\x81\x82\x84\x85\x87\x88\x89\x8a\x8c\x93\x94\x96\xa0"
      "\xb3\xba\xbb\xbc\xbf\xc0\xc4\xc8\xc9\xcd\xd9\xda";
  // Many of these are neighbours of converted codes, such as 0x80 and 0x83 around 0x81 and 0x82,
  // so a conversion that reaches one code too far would show.
  const std::string kept =
      "'\t\x80\x83\x86\x8b\x90\x95\x97\xa1\xa4\xb4\xc3\xc5\x01";
  WriteListing(
      {Entry("C.ZIP", "1", "01-01-99", converted_codes), Continuation(kept)});
  ASSERT_EQ(Run().exit_code, 0);
  // In the order of the codes: 0xb3 and 0xba give the two brvbar entities, and the ten codes from
  // 0xbb on give one hyphen each. The kept bytes have a line of their own and must come out equal
  // to what went in.
  EXPECT_EQ(
      TableRows(),
      CrLfLines({"<tr><td><a href=\"/f/c.zip\">c.zip</a></td><td>1</td><td>"
                 "01-01-99</td><td>",
                 "<pre>&quot;&amp;&lt;&gt;&uuml;&eacute;&auml;&agrave;&ccedil;"
                 "&ecirc;&euml;&egrave;&icirc;&ocirc;&ouml;&ucirc;&aacute;"
                 "&brvbar;&brvbar;----------",
                 kept, "</pre></td></tr>"}));
  // The kept bytes 0x80-0x9F and 0x01 are copied on purpose and are no SGML
  // characters: the page is checked for its structure instead.
  testsupport::ExpectValidApartFromCopiedBytes(dir_.File("1.htm"));
}

TEST_F(PageRows, LinksInDescriptions) {
  WriteListing({
      Entry("L.ZIP", "1", "01-01-99", "no address here"),
      Continuation("see http://a.org/1 and http://b.org/2 too"),
      Continuation("at the end http://c.org/x.zip"),
      Continuation("comma http://d.org/, then text"),
      Continuation("upper case HTTP://E.ORG/ stays"),
      Continuation("secure https://f.org/ stays"),
      Continuation("query http://g.org/?a=1&b=2 ok"),
  });
  ASSERT_EQ(Run().exit_code, 0);
  EXPECT_EQ(
      TableRows(),
      CrLfLines({
          "<tr><td><a href=\"/f/l.zip\">l.zip</a></td><td>1</td><td>01-01-99"
          "</td><td>",
          "<pre>no address here",
          "see <a href=\"http://a.org/1\">http://a.org/1</a> and "
          "http://b.org/2 too",
          "at the end <a href=\"http://c.org/x.zip\">http://c.org/x.zip</a>",
          "comma <a href=\"http://d.org/,\">http://d.org/,</a> then text",
          "upper case HTTP://E.ORG/ stays",
          "secure https://f.org/ stays",
          "query <a href=\"http://g.org/?a=1&amp;b=2\">"
          "http://g.org/?a=1&amp;b=2</a> ok",
          "</pre></td></tr>",
      }));
  testsupport::ExpectValidPage(dir_.File("1.htm"));
}

TEST_F(PageRows, LongDescriptionsAreNeverCut) {
  // 222 e-acute need 1776 characters; a link near the end stays closed.
  const std::string accents(222, '\x82');
  const std::string address = "http://example.org/" + std::string(60, 'p');
  // The address has 19 + 60 = 79 characters and the description 130 + 1 + 79 = 210, so the listing
  // line stays below its limit of 255. On the page the address stands twice and the line grows to
  // 304 characters; a limit of 255 on the output would cut the link open.
  WriteListing({Entry("E.ZIP", "1", "01-01-99", accents),
                Continuation(std::string(130, 'a') + " " + address)});
  ASSERT_EQ(Run().exit_code, 0);
  std::string eacutes;
  for (int i = 0; i < 222; ++i) eacutes += "&eacute;";
  const std::string link_line = std::string(130, 'a') + " <a href=\"" +
                                address + "\">" + address + "</a>";
  EXPECT_EQ(TableRows(),
            CrLfLines({"<tr><td><a href=\"/f/e.zip\">e.zip</a></td><td>1"
                       "</td><td>01-01-99</td><td>",
                       "<pre>" + eacutes, link_line, "</pre></td></tr>"}));
  testsupport::ExpectValidPage(dir_.File("1.htm"));
}

// A first template line and the letter case it must choose. Only the low eight bits of the number
// count, and a result other than zero means capitals: 256 gives 0, 257 gives 1, and $FF is 255 in
// hex. Blanks in front of the number are skipped and words behind it are ignored.
struct LinkCaseFlag {
  const char* template_line_1;
  bool upper_case;
};

TEST_F(PageRows, LinkCaseFlagChoosesTheLinkNameOnly) {
  const LinkCaseFlag kFlags[] = {
      {"0", false},  {"1", true},   {"256", false},
      {"257", true}, {"$FF", true}, {"  2 means upper case", true},
  };
  // The ampersands show the order of the steps: the letter case has to be changed before the
  // entities go in, or the entity itself would end up in capitals. The second name has two of
  // them, so replacing just the first would show.
  WriteListing({Entry("Read&Me.Zip", "10", "01-01-99", ""),
                Entry("R&D&X.Zip", "20", "01-01-99", "")});
  // The listing stays the same for all flags; only the first template line changes between runs.
  for (const LinkCaseFlag& flag : kFlags) {
    SCOPED_TRACE(flag.template_line_1);
    WriteTemplate(std::string(flag.template_line_1) + "\r\n<body>\r\n");
    ASSERT_EQ(Run().exit_code, 0);
    const std::string read_me =
        flag.upper_case ? "READ&amp;ME.ZIP" : "read&amp;me.zip";
    const std::string r_and_d =
        flag.upper_case ? "R&amp;D&amp;X.ZIP" : "r&amp;d&amp;x.zip";
    // The flag reaches the href alone, and the visible name is in small letters for both values.
    // An empty description still gives its opening and closing lines.
    EXPECT_EQ(TableRows(),
              CrLfLines({"<tr><td><a href=\"/f/" + read_me +
                             "\">read&amp;me.zip</a></td><td>10</td><td>"
                             "01-01-99</td><td>",
                         "<pre>", "</pre></td></tr>", "",
                         "<tr><td><a href=\"/f/" + r_and_d +
                             "\">r&amp;d&amp;x.zip</a></td><td>20</td><td>"
                             "01-01-99</td><td>",
                         "<pre>", "</pre></td></tr>"}));
    testsupport::ExpectValidPage(dir_.File("1.htm"));
  }
}

}  // namespace
}  // namespace testsupport
