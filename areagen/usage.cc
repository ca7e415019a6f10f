// The area generator's usage text and version line.
#include "areagen/usage.h"

#include "common/helpinfo.h"

namespace areagen {

// The text is fixed and nothing checks it against the program: file names, replacement of existing
// files and exit statuses are restated by hand, so a change to WriteAreaDescriptions or main needs
// one here too.
std::string UsageText() {
  // Adjacent literals join with no separator, so each piece carries its own line end; a doubled
  // backslash prints as one, giving C:\PCB\DIR.LST.
  return "Usage: corvine BOARD.CFG\n"
         "       corvine --help | -h | --version\n"
         "\n"
         "Writes one area description file (1.dat, 2.dat, ...) per file area\n"
         "of a PCBoard board into the current folder, for quilldex to read:\n"
         "from the board's directory list DIR.LST named in line 1 of the\n"
         "seven-line configuration file BOARD.CFG. Existing area files are\n"
         "replaced; a run that ends with exit status 1 appends a line to\n"
         "error.txt.\n"
         "\n"
         "Environment:\n"
         "  QUILLDEX_DRIVE_A ... QUILLDEX_DRIVE_Z  the folder that stands\n"
         "            for that DOS drive letter of a board copied from DOS\n"
         "            (C:\\PCB\\DIR.LST is then FOLDER/PCB/DIR.LST). With\n"
         "            or without them, a name not there as written is found\n"
         "            ignoring letter case, as on DOS.\n"
         "            QUILLDEX_CODEPAGE is for quilldex alone.\n"
         "\n"
         "Exit status: 0 when every area file is written, 1 when an input\n"
         "or a drive's folder is missing, 217 when a file operation fails\n"
         "or a number line is no number (a line on standard error then\n"
         "says which).\n"
         "\n"
         "See the manual page corvine(1) for more.\n";
}

std::string VersionText() {
  // The std::string in the middle lets + join the literals on both sides; a version of 1.5 gives
  // "corvine (quilldex) 1.5" and a line end.
  return "corvine (quilldex) " + std::string(helpinfo::PackageVersion()) + "\n";
}

}  // namespace areagen
