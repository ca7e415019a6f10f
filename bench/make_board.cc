// Writes a whole synthetic board for the board-scale benchmark: the
// configuration file, DIR.LST with AREAS records, the page template, the
// footer include, and one listing per area with FILES entries each (every
// area's listing the same bytes), the listings in a folder of their own so
// that the work folder holds only the board's own files, as on a real board.
//
//   make_board DIR AREAS FILES
//
// DIR gets board.cfg, DIR.LST, quilldex.cfg, include.cfg and dirs/1 ...
// dirs/AREAS. The legacy template name header.dat is not there, as on a
// board published before. The listings are dated a day back, as on a real
// board: a listing written within the second of a publish would count as
// changed since, and noforce would make its area again.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

void WriteText(const std::string& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Two header lines, then FILES entries; one in three has a continuation.
std::string Listing(long files) {
  std::string text =
      "Lantern Cove BBS - benchmark area\r\n"
      "Filename         Size  Date      Description\r\n";
  for (long i = 0; i < files; ++i) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "FILE%04ld.ZIP  %7ld  %2ld-%02ld-9%ld  Utility %ld for DOS, "
                  "with <docs> & source\r\n",
                  i % 10000, 1000 + i * 37 % 900000, 1 + i % 12, 1 + i % 28,
                  i % 10, i);
    text += line;
    if (i % 3 == 0) {
      text +=
          "                               | see http://www.example.org/"
          "files/ for the newest version\r\n";
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_board DIR AREAS FILES\n");
    return 2;
  }
  const std::string dir = argv[1];
  const long areas = std::atol(argv[2]);
  const long files = std::atol(argv[3]);
  std::filesystem::create_directories(dir + "/dirs");
  WriteText(dir + "/board.cfg",
            "DIR.LST\r\nNOBACK\r\n0\r\nhttp://bbs.example.org/files/\r\n"
            "the list of file areas\r\nindex.htm\r\n2\r\n");
  WriteText(dir + "/quilldex.cfg",
            "0\r\n<body background=\"\">\r\n<meta http-equiv=\"Content-Type\" "
            "content=\"text/html; charset=ISO-8859-1\">\r\n");
  WriteText(dir + "/include.cfg", "<hr>\r\n");
  const std::string listing = Listing(files);
  const auto day_back =
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::ofstream dir_list(dir + "/DIR.LST", std::ios::binary);
  for (long n = 1; n <= areas; ++n) {
    const std::string name = std::to_string(n);
    WriteText(dir + "/dirs/" + name, listing);
    std::filesystem::last_write_time(dir + "/dirs/" + name, day_back);
    std::string record = "dirs\\" + name;
    record.resize(60, ' ');
    record += "Area " + name;
    record.resize(96, ' ');
    dir_list << record;
  }
  return dir_list ? 0 : 1;
}
