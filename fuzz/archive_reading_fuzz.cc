// The publisher's archive reading (--file-pages) on any bytes: libarchive
// taking them as whatever format it finds, the FILE_ID.DIZ and the archives
// inside read under their limits. Checks: no crash, leak or hang (libFuzzer
// and the sanitizers); what is not an archive has no members, no DIZ, no
// note and no damage; an archive has at most the most members, a DIZ of at
// most 64 KB, and an undecoded DIZ only with the words of its method; and
// what was read comes back the same through the records the state folder
// keeps (RecordsText, then ParseRecords). Seeds are made at fuzz time by
// fuzz/make-archive-seeds.sh.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "publisher/files/archive_cache.h"
#include "publisher/files/archive_reading.h"

namespace {

std::string MembersText(const publisher::ArchiveContents& contents) {
  std::string text;
  for (const publisher::ArchiveMember& member : contents.members) {
    text += member.path + "|" + std::to_string(member.size) + "|" +
            std::to_string(member.modified) + "|" +
            (member.nested ? "1" : "0") + "\n";
  }
  for (const std::string& note : contents.notes) text += "note " + note + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const publisher::ArchiveContents contents = publisher::ReadArchive(bytes);
  if (!contents.archive) {
    FUZZ_CHECK(contents.members.empty());
    FUZZ_CHECK(contents.description.empty());
    FUZZ_CHECK(contents.notes.empty());
    FUZZ_CHECK(contents.damage.empty());
  }
  FUZZ_CHECK(contents.members.size() <= publisher::kMostMembers);
  FUZZ_CHECK(contents.description.size() <= publisher::kLargestDescription);
  FUZZ_CHECK(contents.undecoded_description.empty() ==
             contents.undecoded_method.empty());
  FUZZ_CHECK(contents.undecoded_description.empty() ||
             contents.description.empty());

  publisher::FileRead read;
  read.name = "INPUT.ZIP";
  read.size = size;
  read.sums = publisher::SumsOf(bytes);
  FUZZ_CHECK(read.sums.sha256.size() == 64 && read.sums.crc32.size() == 8);
  read.contents = contents;
  const std::optional<std::vector<publisher::FileRead>> back =
      publisher::ParseRecords(publisher::RecordsText({read}));
  FUZZ_CHECK(back.has_value() && back->size() == 1);
  const publisher::ArchiveContents& kept = back->front().contents;
  FUZZ_CHECK(kept.archive == contents.archive);
  FUZZ_CHECK_EQ(MembersText(kept), MembersText(contents));
  FUZZ_CHECK_EQ(kept.description, contents.description);
  FUZZ_CHECK_EQ(kept.damage, contents.damage);
  FUZZ_CHECK_EQ(back->front().sums.sha256, read.sums.sha256);
  return 0;
}
