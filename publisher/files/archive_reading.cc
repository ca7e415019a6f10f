// What a file on the board holds, read once.
#include "publisher/files/archive_reading.h"

#ifdef QUILLDEX_FILE_PAGES
#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <array>
#include <memory>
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

bool IsDescriptionName(std::string_view path) {
  std::string upper(LastPart(path));
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper == "FILE_ID.DIZ" || upper == "DESC.SDI";
}

struct ArchiveFree {
  void operator()(archive* reader) const { archive_read_free(reader); }
};

// The member's data up to the largest description, and whether there was
// more.
std::string ReadDescription(archive* reader, bool& cut) {
  std::string text;
  std::array<char, 8192> block{};
  for (;;) {
    const la_ssize_t got =
        archive_read_data(reader, block.data(), block.size());
    if (got <= 0) break;
    text.append(block.data(), static_cast<std::size_t>(got));
    if (text.size() > kLargestDescription) {
      text.resize(kLargestDescription);
      cut = true;
      break;
    }
  }
  return text;
}

}  // namespace

std::string_view FilePagesMissing() { return {}; }

FileSums SumsOf(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(),
             nullptr);
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB at a time.
  for (std::size_t at = 0; at < bytes.size(); at += 1U << 30) {
    const std::string_view part = bytes.substr(at, 1U << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(part.data()),
                static_cast<uInt>(part.size()));
  }
  char crc_text[9];
  std::snprintf(crc_text, sizeof crc_text, "%08lx", crc & 0xFFFFFFFFUL);
  return {Hex(digest.data(), size), crc_text};
}

ArchiveContents ReadArchive(std::string_view bytes) {
  ArchiveContents contents;
  const std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
  archive_read_support_filter_all(reader.get());
  archive_read_support_format_all(reader.get());
  if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) !=
      ARCHIVE_OK) {
    return contents;  // no archive it knows
  }
  contents.archive = true;
  archive_entry* entry = nullptr;
  bool description_cut = false;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(reader.get(), &entry)) ==
             ARCHIVE_OK ||
         status == ARCHIVE_WARN) {
    if (contents.members.size() == kMostMembers) {
      contents.notes.push_back("only the first " +
                               std::to_string(kMostMembers) +
                               " members are listed");
      break;
    }
    const char* path = archive_entry_pathname(entry);
    ArchiveMember& member = contents.members.emplace_back();
    member.path = path == nullptr ? "" : path;
    member.size = archive_entry_size_is_set(entry) != 0
                      ? static_cast<std::uint64_t>(archive_entry_size(entry))
                      : 0;
    member.modified = archive_entry_mtime_is_set(entry) != 0
                          ? static_cast<long long>(archive_entry_mtime(entry))
                          : 0;
    if (contents.description.empty() && IsDescriptionName(member.path)) {
      contents.description = ReadDescription(reader.get(), description_cut);
    }
  }
  if (description_cut) {
    contents.notes.push_back("the description is cut at 64 KB");
  }
  if (status != ARCHIVE_EOF && contents.members.size() < kMostMembers) {
    const char* words = archive_error_string(reader.get());
    contents.damage = words == nullptr ? "the archive is damaged" : words;
  }
  return contents;
}

#endif

}  // namespace publisher
