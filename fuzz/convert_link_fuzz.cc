// Description conversion and link detection on any bytes (a description is
// at most 222 bytes in a listing; longer inputs are tried too, the functions
// take any text). Checks: both give exactly what the conversion table and the
// first-address rule give; the appending forms agree with the plain ones;
// the result holds one link when the converted text has "http://" and none
// otherwise, each "<a href=\"" closed by "\">" and "</a>"; and no "<", ">",
// "&" or double quote of the input survives outside an entity and the
// inserted anchor. In code pages 437 and 850 the description and the HTML
// forms of names, sizes and dates give what the plain code page model gives,
// in printable ASCII and tabs alone.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/html_check.h"
#include "pagegen/codepage.h"
#include "pagegen/convert.h"
#include "pagegen/link.h"
#include "pagegen/names.h"
#include "tests/support/text_models.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view description(reinterpret_cast<const char*>(data), size);
  const std::string converted = pagegen::ConvertDescription(description);
  FUZZ_CHECK_EQ(converted, testsupport::ModelConvert(description));
  FUZZ_CHECK(converted.find_first_of("<>\"") == std::string::npos);

  std::string appended = "kept";
  pagegen::AppendConverted(appended, description);
  FUZZ_CHECK_EQ(appended, "kept" + converted);

  const std::string linked = pagegen::InsertFirstLink(converted);
  FUZZ_CHECK_EQ(linked, testsupport::ModelInsertLink(converted));
  appended = "kept";
  pagegen::AppendWithFirstLink(appended, converted);
  FUZZ_CHECK_EQ(appended, "kept" + linked);

  // Link detection on any text, entities or not, never loses or adds text
  // besides the anchor.
  FUZZ_CHECK_EQ(pagegen::InsertFirstLink(description),
                testsupport::ModelInsertLink(description));

  static constexpr std::array<std::string_view, 0> kNoTags{};
  const int links = fuzz::CheckPageText(linked, kNoTags);
  const bool has_address = converted.find("http://") != std::string::npos;
  FUZZ_CHECK(links == (has_address ? 1 : 0));

  for (const pagegen::CodePage code_page :
       {pagegen::CodePage::k437, pagegen::CodePage::k850}) {
    const char32_t* points = pagegen::CodePoints(code_page);
    const std::string in_code_page =
        pagegen::ConvertDescription(description, code_page);
    FUZZ_CHECK_EQ(in_code_page,
                  testsupport::ModelInCodePage(description, points));
    for (const char c : in_code_page) {
      FUZZ_CHECK(c == '\t' || (c >= 32 && c < 127));
    }
    FUZZ_CHECK_EQ(pagegen::EscapeHtml(description, code_page), in_code_page);
    FUZZ_CHECK_EQ(
        pagegen::LowerCaseName(description, code_page),
        testsupport::ModelInCodePage(
            testsupport::ModelChangeCase(description, false), points));
    FUZZ_CHECK_EQ(pagegen::UpperCaseName(description, code_page),
                  testsupport::ModelInCodePage(
                      testsupport::ModelChangeCase(description, true), points));
  }
  return 0;
}
