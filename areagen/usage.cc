// The area generator's usage text and version line.
#include "areagen/usage.h"

#include "common/helpinfo.h"

namespace areagen {

std::string UsageText() {
  return "Usage: corvine BOARD.CFG\n"
         "       corvine --help | -h | --version\n"
         "\n"
         "Writes one area description file (1.dat, 2.dat, ...) per file area\n"
         "of a PCBoard board into the current folder, for quilldex to read:\n"
         "from the board's directory list DIR.LST named in line 1 of the\n"
         "seven-line configuration file BOARD.CFG. Existing area files are\n"
         "replaced; a run that fails appends a line to error.txt.\n"
         "\n"
         "Environment: none is read (QUILLDEX_CODEPAGE is for quilldex).\n"
         "\n"
         "Exit status: 0 when every area file is written, 1 when an input\n"
         "is missing, 217 when a file operation fails (a line on standard\n"
         "error then says which).\n"
         "\n"
         "See the manual page corvine(1) for more.\n";
}

std::string VersionText() {
  return "corvine (quilldex) " + std::string(helpinfo::PackageVersion()) + "\n";
}

}  // namespace areagen
