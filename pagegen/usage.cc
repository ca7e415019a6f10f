// The page generator's usage text and version line.
#include "pagegen/usage.h"

#include "common/helpinfo.h"

namespace pagegen {

// Returns one fixed text, built from adjacent string literals that the compiler joins into a
// single one. Nothing is put between the pieces, so each ends its own line with "\n"; a piece
// without it would run into the next line on the screen. Backslashes are doubled for the literal
// only: "C:\\PCB\\DIR1" prints as C:\PCB\DIR1. Indents and line breaks are set by hand, with
// explanations starting after 12 blanks. File names, option words and exit codes are typed out
// here rather than taken from the constants the code uses, so a change to kSqlFileName, for
// example, has to be repeated in this text.
std::string UsageText() {
  return "Usage: quilldex AREA.DAT [sql] [noforce]\n"
         "       quilldex --help | -h | --version\n"
         "\n"
         "Makes the HTML 4.01 page of one file area of a PCBoard board from\n"
         "its area description file AREA.DAT (such as 3.dat, written by\n"
         "corvine): the page named in its line 5 lists every file of the\n"
         "area's file list. Works in the current folder, with the page\n"
         "template quilldex.cfg and the footer include include.cfg; a run\n"
         "that ends with exit status 1 appends a line to error.txt.\n"
         "\n"
         "Option words, in either order and any letter case:\n"
         "  sql       also append one SQL INSERT statement per file to\n"
         "            pcboard.sql\n"
         "  noforce   make the page only when the file list changed since\n"
         "            the last complete run\n"
         "\n"
         "Environment:\n"
         "  QUILLDEX_CODEPAGE  437 or 850: the board's code page; every\n"
         "            character of descriptions, names, sizes, dates and the\n"
         "            page title is written as the board's screen showed it.\n"
         "            Not set: the classic conversion. Any other value ends\n"
         "            the run with a failure report.\n"
         "  QUILLDEX_ROW_IDS  1: every file's row gets an id made from its\n"
         "            name (f-NEWTOOL.ZIP), unique on the page, for links to\n"
         "            PAGE#ID. Not set, empty or 0: no ids.\n"
         "  QUILLDEX_ROWS_PER_PAGE  N: an area of more than N files is\n"
         "            written as pages of N files, 3.htm, 3-2.htm, ..., each\n"
         "            with the whole frame and links to the other pages. Not\n"
         "            set, empty or 0: one page.\n"
         "  QUILLDEX_DRIVE_A ... QUILLDEX_DRIVE_Z  the folder that stands\n"
         "            for that DOS drive letter of a board copied from DOS\n"
         "            (C:\\PCB\\DIR1 is then FOLDER/PCB/DIR1). With or\n"
         "            without them, a name not there as written is found\n"
         "            ignoring letter case, as on DOS.\n"
         "\n"
         "Exit status: 0 when the page is made or not needed, 1 when an\n"
         "input or a drive's folder is missing or a QUILLDEX_ variable is\n"
         "wrong, 217 when a file operation fails or a number line is no\n"
         "number (a line on standard error then says which).\n"
         "\n"
         "See the manual page quilldex(1) for more.\n";
}

// Only the program name is fixed here; the number comes from helpinfo, so a new version needs no
// edit in this function. The explicit std::string gives "+" a string operand to join the literals
// to.
std::string VersionText() {
  return "quilldex " + std::string(helpinfo::PackageVersion()) + "\n";
}

}  // namespace pagegen
