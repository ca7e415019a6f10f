// Column split, line classification and the HTML forms of a row's fields,
// on one file-list line. Checks: the fields are views into the line itself
// and match the fixed-column rules (name up to the first blank, size 14-21
// without leading codes 0-32, date 24-31, description from 34 on); the class
// is "continuation" exactly for an empty line or one that starts with a
// blank; for a line as the reader gives it (at most 255 bytes) the
// description has at most 222 bytes; and the lower-case, upper-case and
// escaped forms change A-Z or a-z only and turn every "&", "<", ">" and
// double quote into its entity, on the fields and on the whole line (so that
// every length and alignment of the word-at-a-time copying is met).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "pagegen/columns.h"
#include "pagegen/names.h"
#include "tests/support/text_models.h"

namespace {

bool IsViewInto(std::string_view part, std::string_view whole) {
  if (part.empty()) return true;
  return part.data() >= whole.data() &&
         part.data() + part.size() <= whole.data() + whole.size();
}

void CheckHtmlForms(std::string_view text) {
  const std::string lower = testsupport::ModelChangeCase(text, /*upper=*/false);
  const std::string upper = testsupport::ModelChangeCase(text, /*upper=*/true);
  FUZZ_CHECK_EQ(pagegen::EscapeHtml(text), testsupport::ModelEscapeHtml(text));
  FUZZ_CHECK_EQ(pagegen::LowerCaseName(text),
                testsupport::ModelEscapeHtml(lower));
  FUZZ_CHECK_EQ(pagegen::UpperCaseName(text),
                testsupport::ModelEscapeHtml(upper));
  std::string appended = "Kept&";
  pagegen::AppendUpperCaseName(appended, text);
  FUZZ_CHECK_EQ(appended, "Kept&" + testsupport::ModelEscapeHtml(upper));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const pagegen::LineFields fields = pagegen::SplitLine(line);
  const testsupport::ModelFields want = testsupport::ModelSplit(line);
  FUZZ_CHECK_EQ(fields.name, want.name);
  FUZZ_CHECK_EQ(fields.size, want.size);
  FUZZ_CHECK_EQ(fields.date, want.date);
  FUZZ_CHECK_EQ(fields.description, want.description);
  for (const std::string_view part :
       {fields.name, fields.size, fields.date, fields.description}) {
    FUZZ_CHECK(IsViewInto(part, line));
  }
  FUZZ_CHECK(pagegen::IsContinuationLine(line) ==
             testsupport::ModelIsContinuation(line));
  if (line.size() <= 255) FUZZ_CHECK(fields.description.size() <= 222);
  for (const std::string_view text :
       {line, fields.name, fields.size, fields.date}) {
    CheckHtmlForms(text);
  }
  return 0;
}
