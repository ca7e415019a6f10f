// File work that the text-file layer does not do, on POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "publisher/files.h"

namespace publisher {

namespace {

// Copies until read reports the end of the file. A call cut short by a signal (EINTR) is tried
// again; any other error ends the copy, and what was written by then stays in the target.
bool CopyBytes(int from, int to) {
  char chunk[65536];
  while (true) {
    const ssize_t n = read(from, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    ssize_t done = 0;
    // write may take fewer bytes than asked, so the rest of the chunk is offered again from
    // `done`. A count of 0 is a failure, since trying again could loop forever.
    while (done < n) {
      const ssize_t w = write(to, chunk + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

// The caller's flags decide what happens to `to`: O_TRUNC empties a file that must already exist,
// O_CREAT | O_APPEND adds to its end or creates it. The source is opened first, so a missing one
// leaves `to` untouched.
bool CopyInto(const std::string& from, const std::string& to, int flags) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(to.c_str(), flags | O_WRONLY | O_CLOEXEC, 0644);
  if (out < 0) {
    close(in);
    return false;
  }
  const bool copied = CopyBytes(in, out);
  close(in);
  // close stands first so that `out` is closed even after a failed copy. Its own failure counts
  // too, because some file systems report a write error only then.
  return (close(out) == 0) && copied;
}

// A temporary name beside `to`, made as an empty file.
std::optional<std::string> TempBeside(const std::string& to) {
  const std::size_t slash = to.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : to.substr(0, slash + 1);
  const std::string base =
      slash == std::string::npos ? to : to.substr(slash + 1);
  // For "a/b.txt" this gives "a/.b.txt.new-XXXXXX", and mkstemp fills in the X's in place. The
  // same folder is used so that the later rename stays on one file system.
  std::string pattern = folder + "." + base + ".new-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return std::nullopt;
  close(fd);
  return pattern;
}

}  // namespace

// A folder that cannot be opened gives the same empty list as an empty one. The names are sorted
// because readdir promises no order.
std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// lstat looks at the link itself, so a symbolic link whose target is gone still exists here, while
// IsFolder and IsRegularFile follow links.
bool PathExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool MakeFolders(const std::string& path) {
  if (path.empty() || IsFolder(path)) return true;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 &&
      !MakeFolders(path.substr(0, slash))) {
    return false;
  }
  // mkdir also fails when the folder is already there, made meanwhile by another process or, for
  // "a/", by the call for "a"; the second test accepts that.
  return mkdir(path.c_str(), 0755) == 0 || IsFolder(path);
}

std::optional<std::string> MakeTempFolder(const std::string& prefix) {
  std::string pattern = prefix + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return pattern;
}

void RemoveTree(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a symbolic link to a folder is unlinked like a file and the
  // folder behind it keeps its contents.
  if (lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    for (const std::string& name : ListFolder(path)) {
      RemoveTree(path + "/" + name);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

bool ReplaceByRename(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  // EXDEV means two file systems, which rename cannot cross. The bytes then go to a temporary file
  // beside `to`, so that `to` changes only by the final rename, and `from` is deleted last.
  if (errno != EXDEV) return false;
  const std::optional<std::string> temp = TempBeside(to);
  if (!temp) return false;
  if (!CopyInto(from, *temp, O_TRUNC) ||
      rename(temp->c_str(), to.c_str()) != 0) {
    unlink(temp->c_str());
    return false;
  }
  unlink(from.c_str());
  return true;
}

bool AppendFile(const std::string& from, const std::string& to) {
  return CopyInto(from, to, O_CREAT | O_APPEND);
}

bool CopyReplacing(const std::string& from, const std::string& to) {
  const std::optional<std::string> temp = TempBeside(to);
  if (!temp) return false;
  if (!CopyInto(from, *temp, O_TRUNC) ||
      rename(temp->c_str(), to.c_str()) != 0) {
    unlink(temp->c_str());
    return false;
  }
  return true;
}

bool EnterFolder(const std::string& path) { return chdir(path.c_str()) == 0; }

bool LinkFile(const std::string& target, const std::string& link) {
  return symlink(target.c_str(), link.c_str()) == 0;
}

bool LinksFolders() { return true; }

bool LinksWorkIn(const std::string&) { return true; }

bool SameFile(const std::string& a, const std::string& b) {
  struct stat info_a, info_b;
  return stat(a.c_str(), &info_a) == 0 && stat(b.c_str(), &info_b) == 0 &&
         info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
}

std::optional<timespec> ModificationTime(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_mtim;
}

bool SetModificationTime(const std::string& path, const timespec& when) {
  // The first slot is the access time, which UTIME_OMIT leaves as it is.
  const timespec times[2] = {{0, UTIME_OMIT}, when};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::optional<unsigned long long> FileSize(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<unsigned long long>(info.st_size);
}

// Works on the text alone and does not resolve links. "/a/./b/../c//" becomes "/a/c", and a ".."
// above the root is dropped.
std::string AbsolutePath(std::string_view path) {
  std::string full;
  if (!path.starts_with("/")) {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) != nullptr) full = here;
    full += "/";
  }
  full.append(path);
  // The parts are views into `full`, which must stay unchanged until `clean` is built.
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view()
                                           : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string clean;
  for (std::string_view part : parts) {
    clean += "/";
    clean += part;
  }
  return clean.empty() ? "/" : clean;
}

bool IsSameOrInside(const std::string& inner, const std::string& outer) {
  // The root already ends in the "/" that the test below looks for after `outer`. For other
  // folders that test keeps "/ab" out of "/a".
  if (outer == "/") return true;
  return inner == outer ||
         (inner.starts_with(outer) && inner.size() > outer.size() &&
          inner[outer.size()] == '/');
}

std::string LocalTimeText(const timespec& when) {
  std::tm local{};
  localtime_r(&when.tv_sec, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace publisher
