// What a file on the board holds, read once.
#include "publisher/files/archive_reading.h"

#ifdef QUILLDEX_FILE_PAGES
#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <memory>

#include "common/dosname.h"
#endif

namespace publisher {

#ifndef QUILLDEX_FILE_PAGES

std::string_view FilePagesMissing() {
#ifdef QUILLDEX_FILE_PAGES_MISSING
  return QUILLDEX_FILE_PAGES_MISSING;
#else
  return "this build has no file pages";
#endif
}
FileSums SumsOf(std::string_view) { return {}; }
ArchiveContents ReadArchive(std::string_view) { return {}; }
FileSums SumsOfBlocks(const NextBlock&) { return {}; }
ArchiveContents ReadArchiveAt(const std::string&) { return {}; }

#else

namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < size; ++i) {
    hex += kHex[bytes[i] >> 4];
    hex += kHex[bytes[i] & 15];
  }
  return hex;
}

// The last part of a member's path, "/" or "\" between its folders.
std::string_view LastPart(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// An archive inside is read whole, up to this size.
constexpr std::size_t kLargestInner = 16 * 1024 * 1024;

bool IsDescriptionName(std::string_view path) {
  const std::string_view name = LastPart(path);
  return dosname::EqualIgnoringCase(name, "FILE_ID.DIZ") ||
         dosname::EqualIgnoringCase(name, "DESC.SDI");
}

struct ArchiveFree {
  void operator()(archive* reader) const { archive_read_free(reader); }
};

// An archive inside an archive, by the name of its last part.
bool IsArchiveName(std::string_view path) {
  const std::string_view name = LastPart(path);
  for (const std::string_view end :
       {".ZIP", ".LZH", ".LHA", ".ARJ", ".RAR", ".7Z", ".CAB", ".TAR", ".TGZ",
        ".GZ", ".ISO"}) {
    if (name.size() > end.size() &&
        dosname::EqualIgnoringCase(name.substr(name.size() - end.size()),
                                   end)) {
      return true;
    }
  }
  return false;
}

// The current member's data up to `most` bytes and no more than
// kMostExpansion times the archive's bytes it took; `cut` says it had more,
// `expanded` that it stopped for its expansion.
std::string ReadMember(archive* reader, std::size_t most, bool& cut,
                       bool& expanded, bool& failed) {
  std::string data;
  std::array<char, 8192> block{};
  const la_int64_t start = archive_filter_bytes(reader, -1);
  for (;;) {
    const la_ssize_t got =
        archive_read_data(reader, block.data(), block.size());
    if (got <= 0) {
      failed = got < 0;
      break;
    }
    data.append(block.data(), static_cast<std::size_t>(got));
    // What the member took of the archive so far, read ahead included;
    // at least a block, so that a small member is never cut.
    const auto taken = static_cast<std::uint64_t>(
        std::max<la_int64_t>(archive_filter_bytes(reader, -1) - start, 8192));
    if (data.size() > taken * kMostExpansion) {
      data.resize(static_cast<std::size_t>(taken * kMostExpansion));
      expanded = true;
      cut = true;
      break;
    }
    if (data.size() > most) {
      data.resize(most);
      cut = true;
      break;
    }
  }
  return data;
}

std::unique_ptr<archive, ArchiveFree> OpenMemory(std::string_view bytes) {
  std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
  archive_read_support_filter_all(reader.get());
  archive_read_support_format_all(reader.get());
  if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) !=
      ARCHIVE_OK) {
    return nullptr;
  }
  return reader;
}

// SHA-256 and CRC-32 taken together, a block at a time.
struct Summer {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> sha{EVP_MD_CTX_new(),
                                                              &EVP_MD_CTX_free};
  uLong crc = crc32(0L, Z_NULL, 0);

  Summer() { EVP_DigestInit_ex(sha.get(), EVP_sha256(), nullptr); }
  void Add(std::string_view block) {
    EVP_DigestUpdate(sha.get(), block.data(), block.size());
    crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()),
                static_cast<uInt>(block.size()));
  }
  FileSums Finish() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(sha.get(), digest.data(), &length);
    char crc_text[9];
    std::snprintf(crc_text, sizeof crc_text, "%08lx", crc & 0xFFFFFFFFUL);
    return {Hex(digest.data(), length), crc_text};
  }
};

std::unique_ptr<archive, ArchiveFree> OpenPath(const std::string& path) {
  constexpr std::size_t kBlock = 64 * 1024;
  std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
  archive_read_support_filter_all(reader.get());
  archive_read_support_format_all(reader.get());
  if (archive_read_open_filename(reader.get(), path.c_str(), kBlock) !=
      ARCHIVE_OK) {
    return nullptr;
  }
  return reader;
}

// The words for the method of a ZIP member that libarchive read the header
// of and cannot decode ("Unsupported ZIP compression method (1:
// shrinking)"); empty for any other failure.
std::string UndecodedZipMethod(archive* reader) {
  if ((archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) !=
      ARCHIVE_FORMAT_ZIP) {
    return {};
  }
  const char* words = archive_error_string(reader);
  constexpr std::string_view kUnsupported =
      "Unsupported ZIP compression method (";
  if (words == nullptr || !std::string_view(words).starts_with(kUnsupported)) {
    return {};
  }
  const std::string_view rest =
      std::string_view(words).substr(kUnsupported.size());
  int method = -1;
  std::from_chars(rest.data(), rest.data() + rest.size(), method);
  if (method == 1) return "PKZIP's Shrink method";
  if (method >= 2 && method <= 5) return "PKZIP's Reduce method";
  if (method == 6) return "PKZIP's Implode method";
  return "ZIP method " + std::to_string(method);
}

ArchiveMember MemberOf(archive_entry* entry) {
  ArchiveMember member;
  const char* path = archive_entry_pathname(entry);
  member.path = path == nullptr ? "" : path;
  member.size = archive_entry_size_is_set(entry) != 0
                    ? static_cast<std::uint64_t>(archive_entry_size(entry))
                    : 0;
  member.modified = archive_entry_mtime_is_set(entry) != 0
                        ? static_cast<long long>(archive_entry_mtime(entry))
                        : 0;
  return member;
}

// The members of the archive `inner`, named `name` in the archive, into
// `contents` as nested members; a note when it cannot be read to its end.
void ListInner(std::string_view name, std::string_view inner,
               ArchiveContents& contents) {
  const auto reader = OpenMemory(inner);
  if (!reader) return;
  archive_entry* entry = nullptr;
  int status = ARCHIVE_OK;
  while (contents.members.size() < kMostMembers &&
         ((status = archive_read_next_header(reader.get(), &entry)) ==
              ARCHIVE_OK ||
          status == ARCHIVE_WARN)) {
    ArchiveMember member = MemberOf(entry);
    member.path = std::string(name) + "/" + member.path;
    member.nested = true;
    contents.members.push_back(std::move(member));
  }
  if (status != ARCHIVE_EOF && status != ARCHIVE_OK && status != ARCHIVE_WARN) {
    contents.notes.push_back(std::string(name) +
                             " inside is listed up to where it is damaged");
  }
}

// What the archive the reader has open holds, read to its end or its
// limits; no archive it knows without a reader.
ArchiveContents ReadOpened(std::unique_ptr<archive, ArchiveFree> reader) {
  ArchiveContents contents;
  if (!reader) return contents;  // no archive it knows
  contents.archive = true;
  archive_entry* entry = nullptr;
  bool description_cut = false;
  std::vector<std::string> expanded;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(reader.get(), &entry)) ==
             ARCHIVE_OK ||
         status == ARCHIVE_WARN) {
    if (contents.members.size() >= kMostMembers) {
      contents.notes.push_back("only the first " +
                               std::to_string(kMostMembers) +
                               " members are listed");
      break;
    }
    contents.members.push_back(MemberOf(entry));
    const std::string path = contents.members.back().path;
    bool cut = false;
    bool blew_up = false;
    bool failed = false;
    if (contents.description.empty() &&
        contents.undecoded_description.empty() && IsDescriptionName(path)) {
      contents.description = ReadMember(reader.get(), kLargestDescription,
                                        description_cut, blew_up, failed);
      if (failed) {
        contents.undecoded_method = UndecodedZipMethod(reader.get());
        if (!contents.undecoded_method.empty()) {
          contents.description.clear();
          contents.undecoded_description = path;
        }
      }
    } else if (IsArchiveName(path)) {
      const std::string inner =
          ReadMember(reader.get(), kLargestInner, cut, blew_up, failed);
      if (!cut) {
        ListInner(path, inner, contents);
      } else if (!blew_up) {
        contents.notes.push_back(path + " inside is larger than " +
                                 std::to_string(kLargestInner >> 20) +
                                 " MB: its members are not listed");
      }
    }
    if (blew_up) expanded.push_back(path);
  }
  for (const std::string& path : expanded) {
    contents.notes.push_back(path + " expands more than " +
                             std::to_string(kMostExpansion) +
                             " times: read no further");
  }
  if (description_cut) {
    contents.notes.push_back("the description is cut at " +
                             std::to_string(kLargestDescription >> 10) + " KB");
  }
  if (status != ARCHIVE_EOF && contents.members.size() < kMostMembers) {
    const char* words = archive_error_string(reader.get());
    contents.damage = words == nullptr ? "the archive is damaged" : words;
  }
  return contents;
}

}  // namespace

std::string_view FilePagesMissing() { return {}; }

FileSums SumsOf(std::string_view bytes) {
  // One pass: each block goes through SHA-256 and CRC-32 while the cache
  // still holds it, so a large file's bytes are gone over once.
  constexpr std::size_t kBlock = 64 * 1024;
  Summer summer;
  for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
    summer.Add(bytes.substr(at, kBlock));
  }
  return summer.Finish();
}

ArchiveContents ReadArchive(std::string_view bytes) {
  return ReadOpened(OpenMemory(bytes));
}

FileSums SumsOfBlocks(const NextBlock& next) {
  Summer summer;
  for (std::string_view block = next(); !block.empty(); block = next()) {
    summer.Add(block);
  }
  return summer.Finish();
}

ArchiveContents ReadArchiveAt(const std::string& path) {
  return ReadOpened(OpenPath(path));
}

#endif

}  // namespace publisher
