// The first line of a table row: download link, size and date cells.
#include "pagegen/rows.h"

#include <string>

#include "gtest/gtest.h"

namespace pagegen {
namespace {

// The expected text ends with an opened description cell, because the row start stops where the
// description begins.
struct RowStartCase {
  const char* name;
  const char* prefix;
  bool upper_case_links;
  // Name, size, date and description, in that order. The description is empty in every case since
  // it has no part in the result.
  LineFields fields;
  const char* row_start;
};

// The flag changes only the link; the shown name is lower case either way. Case changes come
// before escaping, so "Read&Me.Zip" gives "READ&amp;ME.ZIP" and not "&AMP;". The prefix is copied
// without escaping, while name, size and date are escaped.
const RowStartCase kCases[] = {
    {"lower-case link",
     "/files/",
     false,
     {"BTN001.ZIP", "22746", "02-19-92", ""},
     "<tr><td><a href=\"/files/btn001.zip\">btn001.zip</a></td><td>22746</td>"
     "<td>02-19-92</td><td>"},
    {"upper-case link, shown name lower case",
     "/files/",
     true,
     {"Read&Me.Zip", "1", " 5-10-85", ""},
     "<tr><td><a href=\"/files/READ&amp;ME.ZIP\">read&amp;me.zip</a></td>"
     "<td>1</td><td> 5-10-85</td><td>"},
    {"every ampersand of the name",
     "",
     false,
     {"R&D&X.Zip", "", "", ""},
     "<tr><td><a href=\"r&amp;d&amp;x.zip\">r&amp;d&amp;x.zip</a></td><td>"
     "</td><td></td><td>"},
    {"quote in a name cannot end the attribute",
     "p/",
     true,
     {"A\"B>.ZIP", "<9>", "&", ""},
     "<tr><td><a href=\"p/A&quot;B&gt;.ZIP\">a&quot;b&gt;.zip</a></td>"
     "<td>&lt;9&gt;</td><td>&amp;</td><td>"},
    {"download prefix is the operator's own text",
     "<%=base%>&x=",
     false,
     {"A.ZIP", "1", "2", ""},
     "<tr><td><a href=\"<%=base%>&x=a.zip\">a.zip</a></td><td>1</td><td>2"
     "</td><td>"},
};

TEST(RowStart, LinkSizeAndDateCells) {
  for (const RowStartCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RowStart(c.prefix, c.upper_case_links, c.fields), c.row_start);
  }
}

TEST(AppendRowStart, AppendsBehindWhatTheBufferHolds) {
  std::string out = "x";
  // Empty size and date still get their cells, which keeps the columns of the table in line.
  AppendRowStart(out, "", false, {"A", "", "", ""});
  EXPECT_EQ(out, "x<tr><td><a href=\"a\">a</a></td><td></td><td></td><td>");
}

}  // namespace
}  // namespace pagegen
