// What a file on the board holds, read once: its SHA-256 and CRC-32, and
// when it is an archive that libarchive reads (ZIP, LZH, RAR, 7z, CAB, TAR,
// ISO), its members and its FILE_ID.DIZ or DESC.SDI. Built only with
// libarchive, zlib and libcrypto (QUILLDEX_FILE_PAGES); without them
// FilePagesMissing() says why.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace publisher {

/// Why --file-pages cannot run in this build; empty when it can.
std::string_view FilePagesMissing();

/// The limits of what is read of an archive: past them it is cut, with a
/// note.
inline constexpr std::size_t kMostMembers = 10'000;
inline constexpr std::size_t kLargestDescription = 64 * 1024;
/// A member read (the description, an archive inside) stops at this many
/// times the bytes it took of the archive.
inline constexpr std::uint64_t kMostExpansion = 100;

struct ArchiveMember {
  std::string path;  // as the archive names it, in the board's code page
  std::uint64_t size = 0;
  long long modified = 0;  // seconds since 1970, 0 when it has none
  bool nested = false;     // a member of an archive inside the archive:
                           // `path` is "INNER.ZIP/" and its own path
};

struct ArchiveContents {
  bool archive = false;  // an archive libarchive took
  std::vector<ArchiveMember> members;
  std::string description;         // FILE_ID.DIZ (or DESC.SDI), empty when none
  std::vector<std::string> notes;  // what was cut, and why
  std::string damage;  // why the archive could not be read to its end
  // A FILE_ID.DIZ (or DESC.SDI) of a ZIP in a method libarchive cannot
  // decode (PKZIP's Shrink, Reduce, Implode): its path in the archive and
  // the method's words ("PKZIP's Shrink method"), for TakeZipDescription.
  std::string undecoded_description;
  std::string undecoded_method;
};

/// The bytes' SHA-256 and CRC-32 in lower-case hex.
struct FileSums {
  std::string sha256;
  std::string crc32;
};
FileSums SumsOf(std::string_view bytes);

/// Reads the archive in `bytes`. A file that is no archive gives
/// `archive` false; a damaged one gives what was read before the damage
/// and the damage in words. The members of an archive inside it (by its
/// name: .ZIP, .LZH, .ARJ, ...) are listed too, one level down.
ArchiveContents ReadArchive(std::string_view bytes);

/// The next bytes of a file read in blocks, valid until the next call;
/// empty at its end (or when reading failed, which the caller notes).
using NextBlock = std::function<std::string_view()>;

/// SumsOf over a file given block by block, so that a file of any size (a
/// CD-ROM's image) is summed without being held whole.
FileSums SumsOfBlocks(const NextBlock& next);

/// ReadArchive over the plain file at `path` (a host path), which
/// libarchive reads from the disk itself, a block at a time and seeking as
/// the format needs: for files too large to hold whole.
ArchiveContents ReadArchiveAt(const std::string& path);

}  // namespace publisher
