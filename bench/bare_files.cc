// The yardstick of corvine: a bare loop that writes the same area files with
// one open(), write() and close() each, over whatever was there, and
// nothing else: no configuration file, no checks, no failure reports, no
// buffered file layer.
//
//   bare_files DIR.LST SAMPLE      the same files as corvine: for each
//                                  96-byte record N.dat, its lines 1 and 2
//                                  the record's two fields (cut at a NUL,
//                                  CR or LF, trailing blanks, tabs, CR and
//                                  LF dropped), line 5 N.htm, the other
//                                  lines those of SAMPLE (an area file
//                                  corvine wrote for the same configuration)
//   bare_files --copy SAMPLE COUNT 1.dat to COUNT.dat, each holding the bytes
//                                  of SAMPLE: the system calls alone
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string ReadAll(const char* path) {
  std::string bytes;
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return bytes;
  char block[65536];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
    bytes.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

bool WriteFile(const char* name, std::string_view bytes) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.data(), bytes.size()) ==
                       static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && written;
}

// A record's field as a line: up to the first NUL, CR or LF, without its
// trailing blanks, tabs, CR and LF.
std::string_view Field(std::string_view field) {
  std::size_t end = 0;
  while (end < field.size() && field[end] != '\0' && field[end] != '\r' &&
         field[end] != '\n') {
    ++end;
  }
  while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\t' ||
                     field[end - 1] == '\r' || field[end - 1] == '\n')) {
    --end;
  }
  return field.substr(0, end);
}

// The lines of an area file, each without its CR LF.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--copy") {
    const std::string sample = ReadAll(argv[2]);
    const long count = std::atol(argv[3]);
    for (long number = 1; number <= count; ++number) {
      if (!WriteFile((std::to_string(number) + ".dat").c_str(), sample)) {
        return 1;
      }
    }
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: bare_files DIR.LST SAMPLE\n"
                 "       bare_files --copy SAMPLE COUNT\n");
    return 2;
  }
  const std::string records = ReadAll(argv[1]);
  const std::string sample_bytes = ReadAll(argv[2]);
  const std::vector<std::string> sample = Lines(sample_bytes);
  if (sample.size() != 9) {
    std::fprintf(stderr, "%s: not an area file of nine lines\n", argv[2]);
    return 1;
  }
  // Lines 3 and 4, and 6 to 9: the same in every area file.
  const std::string middle = sample[2] + "\r\n" + sample[3] + "\r\n";
  const std::string tail = sample[5] + "\r\n" + sample[6] + "\r\n" + sample[7] +
                           "\r\n" + sample[8] + "\r\n";
  // Each file is put together in one buffer (the sample's lines, two fields
  // and a number), its name in another.
  std::vector<char> buffer(sample_bytes.size() + 96 + 24);
  char* const text = buffer.data();
  char name[32];
  const std::string_view all = records;
  for (std::size_t number = 1; number * 96 <= all.size(); ++number) {
    const std::string_view record = all.substr((number - 1) * 96, 96);
    char digits[24];
    const std::size_t size = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    char* out = text;
    const auto put = [&out](std::string_view part) {
      std::memcpy(out, part.data(), part.size());
      out += part.size();
    };
    put(Field(record.substr(0, 30)));
    put("\r\n");
    put(Field(record.substr(60, 35)));
    put("\r\n");
    put(middle);
    put(std::string_view(digits, size));
    put(".htm\r\n");
    put(tail);
    std::memcpy(name, digits, size);
    std::memcpy(name + size, ".dat", 5);
    if (!WriteFile(name, std::string_view(
                             text, static_cast<std::size_t>(out - text)))) {
      return 1;
    }
  }
  return 0;
}
