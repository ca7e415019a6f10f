// Line and number reading of the text-file layer, in both dialects, through
// a real file descriptor. Input: byte 0 picks line or number reads for the
// steps (bit i for step i mod 8); byte 1, when not 0, is the most that one
// read() of the file gives, so that lines, line ends and number texts are cut
// by a refill of the read buffer at every place; the rest is the file. Every
// read is compared with the model, and a
// line is checked to be at most 255 bytes without CR, LF (and, in the page
// generator, Ctrl-Z); a number read either gives the model's value or ends
// with "Invalid input" (106) and exit code 217.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/textfile.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/mem_file.h"
#include "fuzz/reference_reader.h"
#include "fuzz/short_reads.h"

namespace {

fuzz::MemFile* g_file;

std::string Describe(std::uint32_t value) { return std::to_string(value); }

// Outcome of a number read as text: the value, or "fail" for 106.
std::string NumberOutcome(textfile::TextFile& file) {
  try {
    return Describe(file.ReadNumberLine());
  } catch (const textfile::RunEnd& end) {
    FUZZ_CHECK(end.io_code == textfile::kInvalidInput);
    FUZZ_CHECK(end.exit_code == textfile::kIoFailureExitCode);
    return "fail";
  }
}

std::string ModelOutcome(fuzz::ModelReader& model) {
  const auto value = model.ReadNumberLine();
  return value ? Describe(*value) : "fail";
}

void CheckLine(const std::string& line, bool page) {
  FUZZ_CHECK(line.size() <= textfile::kMaxLine);
  FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
  if (page) FUZZ_CHECK(line.find('\x1A') == std::string::npos);
}

void ReadAll(std::string_view bytes, std::uint8_t ops, bool page) {
  textfile::TextFile file = textfile::TextFile::OpenForReading(
      g_file->path(),
      page ? textfile::Dialect::kPageGen : textfile::Dialect::kAreaGen);
  fuzz::ModelReader model(bytes, page);
  // Each read that is not at the end takes at least one byte.
  const std::size_t step_limit = bytes.size() + 1;
  std::size_t step = 0;
  for (;; ++step) {
    FUZZ_CHECK(step <= step_limit);
    const bool at_end = file.AtEnd();
    FUZZ_CHECK(at_end == model.AtEnd());
    if (at_end) break;
    if (ops & (1u << (step % 8))) {
      const std::string outcome = NumberOutcome(file);
      FUZZ_CHECK_EQ(outcome, ModelOutcome(model));
      if (outcome == "fail") return;  // the run would end here
    } else {
      const std::string line = file.ReadLine();
      CheckLine(line, page);
      FUZZ_CHECK_EQ(line, model.ReadLine());
    }
  }
  // At the end: empty lines without failure; numbers give 0 in the page
  // generator and "Invalid input" in the area generator.
  for (int i = 0; i < 2; ++i) {
    FUZZ_CHECK_EQ(file.ReadLine(), "");
    FUZZ_CHECK(file.AtEnd());
  }
  FUZZ_CHECK_EQ(NumberOutcome(file), page ? "0" : "fail");
  FUZZ_CHECK(file.AtEnd());
  file.Close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStandardOutput();
  g_file = new fuzz::MemFile;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t ops = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2),
                               size - 2);
  g_file->Set(bytes);
  fuzz::ShortenReadsOf(g_file->fd(), data[1]);
  ReadAll(bytes, ops, /*page=*/true);
  ReadAll(bytes, ops, /*page=*/false);
  return 0;
}
