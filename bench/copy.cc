// The benchmark's yardstick: copies the input files one after the other into
// OUTPUT with plain read() and write() calls of 128 KiB, over whatever OUTPUT
// held (emptied, not removed). GNU cat hands a copy between regular files to
// the kernel (copy_file_range), which skips the user-space buffer that a page
// generator has to fill; this copy does the same system calls a page needs.
//
//   copy OUTPUT INPUT...
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

bool WriteAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, static_cast<std::size_t>(size));
    if (put <= 0) return false;
    data += put;
    size -= put;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: copy OUTPUT INPUT...\n");
    return 2;
  }
  const int out = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> buffer(128 * 1024);
  for (int i = 2; i < argc; ++i) {
    const int in = ::open(argv[i], O_RDONLY);
    if (in < 0) {
      std::perror(argv[i]);
      return 1;
    }
    for (;;) {
      const ssize_t got = ::read(in, buffer.data(), buffer.size());
      if (got < 0) {
        std::perror(argv[i]);
        return 1;
      }
      if (got == 0) break;
      if (!WriteAll(out, buffer.data(), got)) {
        std::perror(argv[1]);
        return 1;
      }
    }
    ::close(in);
  }
  return ::close(out) == 0 ? 0 : 1;
}
