// The directory list reader on a DIR.LST of any bytes (at most 16 records
// are written out per input); the last byte of the input, when not 0, is the
// most that one read() of the list gives, so records are cut at every place
// by the refills of the read buffer. Checks: a converted field holds no NUL,
// CR or LF, does not end in a blank or tab, and is the field up to its first
// NUL, CR or LF with exactly those trailing bytes removed (so a prefix of the
// field); reading the list writes 1.dat ... n.dat for its n whole records,
// each the nine lines of its record and the configuration, an existing 1.dat
// replaced and nothing written past n.dat; and an n.dat whose fields hold no
// Ctrl-Z reads back in the page generator as the same nine values.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "areagen/config.h"
#include "areagen/dirlist.h"
#include "common/areadesc.h"
#include "common/textfile.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/mem_file.h"
#include "fuzz/short_reads.h"

namespace {

constexpr std::size_t kMaxRecordsWritten = 16;
constexpr std::string_view kStale =
    "stale 1.dat of an earlier run, longer "
    "than any area description file written";

fuzz::MemFile* g_dir_list;
int g_area_dir = -1;  // where the area description files are written
int g_fuzzer_dir = -1;
char g_area_dir_name[] = "/tmp/dirlist-fuzz-XXXXXX";

// Every area description file is removed after its input; only an input
// that failed leaves some behind.
void RemoveAreaDir() { rmdir(g_area_dir_name); }

areagen::Config Configuration() {
  areagen::Config config;
  config.dir_list_path = g_dir_list->path();
  config.background = "tile.gif";
  config.reserved = 7;
  config.download_prefix = "http://files.example.org/dl/";
  config.back_link_text = "Back to the areas";
  config.back_link_address = "index.htm";
  config.header_line_count = 4;
  return config;
}

std::string ModelField(std::string_view field) {
  std::string out(
      field.substr(0, field.find_first_of(std::string_view("\0\r\n", 3))));
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t' ||
                          out.back() == '\r' || out.back() == '\n')) {
    out.pop_back();
  }
  return out;
}

void CheckField(std::string_view field) {
  const std::string converted = areagen::ConvertField(field);
  FUZZ_CHECK(converted.find_first_of(std::string_view("\0\r\n", 3)) ==
             std::string::npos);
  if (!converted.empty()) {
    const char last = converted.back();
    FUZZ_CHECK(last != ' ' && last != '\t' && last != '\r' && last != '\n');
  }
  FUZZ_CHECK(field.substr(0, converted.size()) == converted);
  FUZZ_CHECK_EQ(converted, ModelField(field));
}

std::string NineLines(std::string_view record, std::uint64_t number,
                      const areagen::Config& config) {
  std::string out;
  for (const std::string& line :
       {ModelField(record.substr(0, 30)), ModelField(record.substr(60, 35)),
        config.background, std::to_string(config.reserved),
        std::to_string(number) + ".htm", config.download_prefix,
        config.back_link_text, config.back_link_address,
        std::to_string(config.header_line_count)}) {
    out += line;
    out += "\r\n";
  }
  return out;
}

// The whole file, or nothing when it is missing (any other failure aborts).
bool ReadWhole(const std::string& name, std::string* bytes) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return false;
  bytes->clear();
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes->append(chunk, got);
  }
  std::fclose(file);
  return true;
}

void WriteWhole(const std::string& name, std::string_view bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// The page generator's reading ends at Ctrl-Z: what follows it in an area
// description file is not read.
bool HoldsNoEndOfFileMark(std::string_view text) {
  return text.find('\x1A') == std::string_view::npos;
}

void CheckReadBack(const std::string& name, const areadesc::AreaDesc& want) {
  textfile::TextFile file =
      textfile::TextFile::OpenForReading(name, textfile::Dialect::kPageGen);
  const areadesc::AreaDesc got = areadesc::Read(file);
  file.Close();
  FUZZ_CHECK_EQ(got.file_list_path, want.file_list_path);
  FUZZ_CHECK_EQ(got.page_title, want.page_title);
  FUZZ_CHECK_EQ(got.background, want.background);
  FUZZ_CHECK(got.reserved == want.reserved);
  FUZZ_CHECK_EQ(got.page_file_name, want.page_file_name);
  FUZZ_CHECK_EQ(got.download_prefix, want.download_prefix);
  FUZZ_CHECK_EQ(got.back_link_text, want.back_link_text);
  FUZZ_CHECK_EQ(got.back_link_address, want.back_link_address);
  FUZZ_CHECK(got.header_line_count == want.header_line_count);
}

void CheckAreaFiles(std::string_view dir_list, const areagen::Config& config) {
  const std::uint64_t records = dir_list.size() / areagen::kRecordSize;
  std::string bytes;
  for (std::uint64_t number = 1; number <= records; ++number) {
    const std::string_view record = dir_list.substr(
        (number - 1) * areagen::kRecordSize, areagen::kRecordSize);
    const std::string name = areagen::AreaFileName(number);
    FUZZ_CHECK_EQ(name, std::to_string(number) + ".dat");
    FUZZ_CHECK(ReadWhole(name, &bytes));
    FUZZ_CHECK_EQ(bytes, NineLines(record, number, config));
    const areadesc::AreaDesc desc = areagen::AreaDescOf(record, number, config);
    if (HoldsNoEndOfFileMark(desc.file_list_path) &&
        HoldsNoEndOfFileMark(desc.page_title)) {
      CheckReadBack(name, desc);
    }
    std::remove(name.c_str());
  }
  if (records == 0) {
    FUZZ_CHECK(ReadWhole("1.dat", &bytes));
    FUZZ_CHECK_EQ(bytes, kStale);  // untouched
    std::remove("1.dat");
  } else {
    FUZZ_CHECK(!ReadWhole(areagen::AreaFileName(records + 1), &bytes));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStandardOutput();
  g_dir_list = new fuzz::MemFile;
  char* const dir = g_area_dir_name;
  if (mkdtemp(dir) == nullptr) std::abort();
  std::atexit(RemoveAreaDir);
  g_area_dir = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  g_fuzzer_dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (g_area_dir < 0 || g_fuzzer_dir < 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Any length of field, and every field of every record.
  CheckField(input);
  for (std::size_t at = 0; at + areagen::kRecordSize <= size;
       at += areagen::kRecordSize) {
    CheckField(input.substr(at, 30));
    CheckField(input.substr(at + 60, 35));
  }

  const std::string_view dir_list =
      input.substr(0, kMaxRecordsWritten * areagen::kRecordSize +
                          size % areagen::kRecordSize);
  g_dir_list->Set(dir_list);
  fuzz::ShortenReadsOf(g_dir_list->fd(), size > 0 ? data[size - 1] : 0);
  const areagen::Config config = Configuration();
  if (fchdir(g_area_dir) != 0) std::abort();
  WriteWhole("1.dat", kStale);
  areagen::WriteAreaDescriptions(config.dir_list_path, config,
                                 dosname::kNoDrives);
  CheckAreaFiles(dir_list, config);
  if (fchdir(g_fuzzer_dir) != 0) std::abort();
  return 0;
}
