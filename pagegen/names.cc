// The file name, size and date of a table row in their HTML forms.
#include "pagegen/names.h"

#include "pagegen/bytemap.h"

namespace pagegen {

namespace {

using bytemap::Letters;

// The case change comes first and the entities are set after it, so an
// entity is never changed: "&amp;" stays lower case in upper-case names.
constexpr bytemap::Table MakeTable(Letters letters) {
  bytemap::Table table{};
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int code = 0; code < 256; ++code) {
    const char changed = bytemap::MapOrdinary(static_cast<char>(code), letters);
    // The length is given as 1, so byte 0 is stored as a text of one byte and not as an empty one.
    bytemap::Set(table, static_cast<unsigned char>(code),
                 std::string_view(&changed, 1));
  }
  // These four come after the loop, whose single bytes would otherwise replace them. Text that
  // already holds "&amp;" is escaped again and gives "&amp;amp;".
  bytemap::Set(table, '&', "&amp;");
  bytemap::Set(table, '<', "&lt;");
  bytemap::Set(table, '>', "&gt;");
  bytemap::Set(table, '"', "&quot;");
  return table;
}

// One set of tables per letter case: classic, then code pages 437 and 850.
constexpr CodePageTables MakeTables(Letters letters) {
  // Both code page tables are derived from this one, so the letter case is applied in one place.
  const bytemap::Table classic = MakeTable(letters);
  return {classic, WithCodePage(classic, codepage_tables::kCp437),
          WithCodePage(classic, codepage_tables::kCp850)};
}

// Being constexpr, the tables are built by the compiler and are ready before any code runs.
constexpr CodePageTables kKeepTables = MakeTables(Letters::kKeep);
constexpr CodePageTables kLowerTables = MakeTables(Letters::kLower);
constexpr CodePageTables kUpperTables = MakeTables(Letters::kUpper);
// Each set is checked with the letter case it was built for; a disagreement stops the build.
static_assert(AgreesWithBlocks(kKeepTables, Letters::kKeep));
static_assert(AgreesWithBlocks(kLowerTables, Letters::kLower));
static_assert(AgreesWithBlocks(kUpperTables, Letters::kUpper));

// Turns the run-time `bounds` into a template argument. `letters` and `tables` must stand for the
// same case, which nothing here checks, so the three callers below pair them.
template <Letters letters>
char* Write(char* out, std::string_view text, CodePage code_page,
            textfile::Bounds bounds, const CodePageTables& tables) {
  if (bounds == textfile::Bounds::kPadded) {
    return WriteInCodePage<letters, textfile::Bounds::kPadded>(
        out, text, code_page, tables);
  }
  return WriteInCodePage<letters, textfile::Bounds::kExact>(out, text,
                                                            code_page, tables);
}

}  // namespace

// Uses the letter case that changes nothing, so only entities and code page characters differ from
// the text.
void AppendEscapedHtml(std::string& out, std::string_view text,
                       CodePage code_page) {
  AppendInCodePage<Letters::kKeep>(out, text, code_page, kKeepTables);
}

// Goes through the append form, so both give the same bytes.
std::string EscapeHtml(std::string_view text, CodePage code_page) {
  std::string out;
  AppendEscapedHtml(out, text, code_page);
  return out;
}

void AppendLowerCaseName(std::string& out, std::string_view name,
                         CodePage code_page) {
  AppendInCodePage<Letters::kLower>(out, name, code_page, kLowerTables);
}

std::string LowerCaseName(std::string_view name, CodePage code_page) {
  std::string out;
  AppendLowerCaseName(out, name, code_page);
  return out;
}

void AppendUpperCaseName(std::string& out, std::string_view name,
                         CodePage code_page) {
  AppendInCodePage<Letters::kUpper>(out, name, code_page, kUpperTables);
}

std::string UpperCaseName(std::string_view name, CodePage code_page) {
  std::string out;
  AppendUpperCaseName(out, name, code_page);
  return out;
}

// The caller provides the room and carries on from the returned end. Pass kPadded only for text
// with readable bytes behind it, as the fields of a line view have; AppendRowStart passes kExact.
char* WriteEscapedHtml(char* out, std::string_view text, CodePage code_page,
                       textfile::Bounds bounds) {
  return Write<Letters::kKeep>(out, text, code_page, bounds, kKeepTables);
}

char* WriteLowerCaseName(char* out, std::string_view name, CodePage code_page,
                         textfile::Bounds bounds) {
  return Write<Letters::kLower>(out, name, code_page, bounds, kLowerTables);
}

// WriteNames needs this only for upper-case links whose name is not short and ordinary; the shown
// name is still written in lower case.
char* WriteUpperCaseName(char* out, std::string_view name, CodePage code_page,
                         textfile::Bounds bounds) {
  return Write<Letters::kUpper>(out, name, code_page, bounds, kUpperTables);
}

}  // namespace pagegen
