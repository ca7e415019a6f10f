// Writes a large synthetic PCBoard file listing for the page generator's
// benchmark, with the area files a run needs beside it.
//
//   make_listing DIR LINES [LINE_BYTES [one-entry]]
//
// DIR gets listing.lst (LINES lines after 4 header lines, about 75 bytes a
// line, or about LINE_BYTES when given: lines above 255 bytes are cut by the
// page generator), 1.dat, quilldex.cfg and include.cfg. With "one-entry"
// the first line is the only entry and every other line one of its
// continuation lines, so that its SQL statement holds the whole listing. The
// same LINES always give the same bytes: entry lines with 0 to 2 continuation
// lines; one word in six holds accented letters, box drawing or HTML-special
// characters, one in forty is an address; one name in fifty holds "&".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// A small fixed-seed generator, so that runs are comparable.
class Random {
 public:
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 32);
  }
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// Ordinary words, and words that the page generator must convert: accented
// letters and box drawing of code page 437, HTML-special characters.
constexpr std::string_view kPlainWords[] = {
    "archiver", "utility", "for",     "DOS",       "the",   "with",
    "docs",     "new",     "version", "shareware", "BBS",   "door",
    "game",     "it's",    "source",  "(C)",       "1993",  "FidoNet",
    "mailer",   "v2.04g",  "tools",   "graphics",  "Sound", "Blaster",
    "files",    "menu",    "editor",  "fast",      "small", "support",
};
constexpr std::string_view kSpecialWords[] = {
    "&",
    "<docs>",
    "\"fast\"",
    "r\x82sum\x82",
    "fran\x87"
    "ais",
    "\x82t\x82",
    "cr\x8Ame",
    "br\x96l\x82"
    "e",
    "na\x8Bve",
    "\xC9\xCD\xCD\xBB",
    "\xB3",
    "\xC4\xC4\xC4",
    "Espa\xA4"
    "a",
    "R&D",
    "<3>",
    "M\x81nchen",
};

void AppendWords(std::string& line, Random& random, std::size_t target) {
  while (line.size() < target) {
    if (random.Below(40) == 0) {
      line += "http://www.example" + std::to_string(random.Below(100)) +
              ".org/files/f" + std::to_string(random.Below(10000)) + ".zip";
    } else if (random.Below(6) == 0) {
      line += kSpecialWords[random.Below(std::size(kSpecialWords))];
    } else {
      line += kPlainWords[random.Below(std::size(kPlainWords))];
    }
    line += ' ';
  }
  line.pop_back();
}

// Words per line up to about this many bytes; 0 for the usual 60 to 85.
std::size_t line_bytes = 0;

std::size_t LineTarget(Random& random) {
  return line_bytes > 0 ? line_bytes : 60 + random.Below(25);
}

std::string EntryLine(Random& random, std::uint32_t number) {
  std::string name = "F" + std::to_string(number % 1000000);
  if (random.Below(50) == 0) name += "&X";
  name += random.Below(3) == 0 ? ".ARJ" : ".ZIP";
  std::string line = name;
  line.resize(13, ' ');
  const std::string size = std::to_string(1000 + random.Below(2000000));
  line.append(8 - size.size(), ' ');
  line += size;
  line += "  ";
  const std::uint32_t month = 1 + random.Below(12);
  char date[16];
  std::snprintf(date, sizeof date, "%2u-%02u-%02u", month, 1 + random.Below(28),
                85 + random.Below(15));
  line += date;
  line += "  ";
  AppendWords(line, random, LineTarget(random));
  return line;
}

std::string ContinuationLine(Random& random) {
  std::string line(31, ' ');
  line += "| ";
  AppendWords(line, random, LineTarget(random));
  return line;
}

void WriteText(const std::string& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5 ||
      (argc == 5 && std::string_view(argv[4]) != "one-entry")) {
    std::fprintf(stderr,
                 "usage: make_listing DIR LINES [LINE_BYTES [one-entry]]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const long lines = std::atol(argv[2]);
  if (argc >= 4) line_bytes = static_cast<std::size_t>(std::atol(argv[3]));
  const bool one_entry = argc == 5;
  WriteText(dir + "/1.dat",
            "listing.lst\r\nBenchmark area\r\nbg.gif\r\n0\r\n1.htm\r\n"
            "/files/\r\nBack\r\nindex.htm\r\n4\r\n");
  WriteText(dir + "/quilldex.cfg",
            "1\r\n<body background=\"\">\r\n<link rel=\"stylesheet\" "
            "href=\"board.css\">\r\n");
  WriteText(dir + "/include.cfg", "<hr>\r\n");

  std::ofstream listing(dir + "/listing.lst", std::ios::binary);
  listing << "Benchmark listing\r\n=================\r\n\r\n"
          << "Name          Size     Date    Description\r\n";
  Random random;
  std::uint32_t number = 0;
  long written = 0;
  while (written < lines) {
    listing << EntryLine(random, number++) << "\r\n";
    ++written;
    for (std::uint32_t c = one_entry ? 0xFFFFFFFFu : random.Below(3);
         c > 0 && written < lines; --c) {
      listing << ContinuationLine(random) << "\r\n";
      ++written;
    }
  }
  return listing ? 0 : 1;
}
