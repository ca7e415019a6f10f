// Plain models of the page's text rules, written straight from them: the
// description conversion table, the first link, the column split, the name
// forms, HTML escaping and the SQL value. The unit tests and the fuzz
// targets (fuzz/, built with clang on its own) compare the real code with
// them, so they use the standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace testsupport {

/// The replacement of each converted byte; nullptr for bytes kept as they
/// are.
const std::array<const char*, 256>& ConversionTable();

/// A description converted byte by byte through ConversionTable.
std::string ModelConvert(std::string_view description);

/// Where the first link starts and ends in `text`; start is npos without one.
struct LinkSpan {
  std::size_t start = std::string_view::npos;
  std::size_t end = 0;  // just behind the address
};

/// The first "http://" and the blank (or the end) behind it.
LinkSpan ModelFindLink(std::string_view text);

/// The text with its first address as <a href="ADDRESS">ADDRESS</a>.
std::string ModelInsertLink(std::string_view text);

struct ModelFields {
  std::string name, size, date, description;
};

/// Fixed columns counted from 1: size 14-21 (leading codes 0-32 removed),
/// date 24-31, description 34 to the end; the name up to the first blank.
ModelFields ModelSplit(std::string_view line);

/// An empty line, or one that starts with a blank.
bool ModelIsContinuation(std::string_view line);

/// "&", "<", ">" and the double quote as their entity references.
std::string ModelEscapeHtml(std::string_view text);

/// A value between the single quotes of a MariaDB/MySQL string literal: a
/// quote doubled, a backslash doubled, NUL as backslash and zero; every
/// other byte as it stands.
std::string ModelEscapeSqlValue(std::string_view value);

/// A-Z or a-z only change case; everything else stays.
std::string ModelChangeCase(std::string_view text, bool upper);

/// A text in a code page, given by its 256 characters (code points): the
/// four HTML-special characters as ModelEscapeHtml writes them, the tab and
/// printable ASCII as they stand, every other byte as its character: one of
/// printable ASCII (the blank that NUL shows) as it stands, any other as
/// "&#N;" with N in decimal.
std::string ModelInCodePage(std::string_view text, const char32_t* points);

}  // namespace testsupport
