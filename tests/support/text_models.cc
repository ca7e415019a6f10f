// Plain models of the page's text rules, from the standard library alone.
#include "tests/support/text_models.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace testsupport {

// Rewrites text byte by byte or cuts it by position, giving simple reference results for
// conversion, links, columns, case and escaping. Conversion looks each byte up in a constant table
// that is built on the first call and then shared, where a null entry means the byte is kept. Link
// insertion relies on the span found by the link search, and the code page conversion hands single
// characters to the HTML escaper. Otherwise the functions are independent and keep no state
// between calls.
const std::array<const char*, 256>& ConversionTable() {
  static const std::array<const char*, 256> table = [] {
    std::array<const char*, 256> t{};
    t[0x22] = "&quot;";
    t[0x26] = "&amp;";
    t[0x3C] = "&lt;";
    t[0x3E] = "&gt;";
    t[0x81] = "&uuml;";
    t[0x82] = "&eacute;";
    t[0x84] = "&auml;";
    t[0x85] = "&agrave;";
    t[0x87] = "&ccedil;";
    t[0x88] = "&ecirc;";
    t[0x89] = "&euml;";
    t[0x8A] = "&egrave;";
    t[0x8C] = "&icirc;";
    t[0x93] = "&ocirc;";
    t[0x94] = "&ouml;";
    t[0x96] = "&ucirc;";
    t[0xA0] = "&aacute;";
    t[0xB3] = "&brvbar;";
    t[0xBA] = "&brvbar;";
    for (const int code :
         {0xBB, 0xBC, 0xBF, 0xC0, 0xC4, 0xC8, 0xC9, 0xCD, 0xD9, 0xDA}) {
      t[code] = "-";
    }
    return t;
  }();
  return table;
}

std::string ModelConvert(std::string_view description) {
  std::string out;
  for (const char c : description) {
    // Where char is signed, a byte such as 0x81 is negative; without the cast it would index far
    // outside the table.
    const char* replacement = ConversionTable()[static_cast<unsigned char>(c)];
    if (replacement != nullptr) {
      out += replacement;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

LinkSpan ModelFindLink(std::string_view text) {
  LinkSpan span;
  span.start = text.find("http://");
  if (span.start == std::string_view::npos) return span;
  span.end = text.find(' ', span.start);
  if (span.end == std::string_view::npos) span.end = text.size();
  return span;
}

std::string ModelInsertLink(std::string_view text) {
  const LinkSpan span = ModelFindLink(text);
  // Without this return, substr would throw on npos.
  if (span.start == std::string_view::npos) return std::string(text);
  const std::string_view address =
      text.substr(span.start, span.end - span.start);
  std::string out(text.substr(0, span.start));
  out += "<a href=\"";
  out += address;
  out += "\">";
  out += address;
  out += "</a>";
  out += text.substr(span.end);
  return out;
}

ModelFields ModelSplit(std::string_view line) {
  const auto columns = [line](std::size_t first, std::size_t count) {
    // Column 14 is offset 13. A line of 12 characters would make substr throw, so a line too short
    // for the column gives an empty field.
    if (line.size() < first) return std::string();
    return std::string(line.substr(first - 1, count));
  };
  ModelFields fields;
  // Without a blank, find gives npos and the whole line is the name; a leading blank gives an
  // empty name.
  fields.name = std::string(line.substr(0, line.find(' ')));
  fields.size = columns(14, 8);
  std::size_t lead = 0;
  // The unsigned comparison keeps bytes from 128 up from counting as negative and being stripped.
  // Trailing blanks stay.
  while (lead < fields.size.size() &&
         static_cast<unsigned char>(fields.size[lead]) <= 32) {
    ++lead;
  }
  fields.size.erase(0, lead);
  fields.date = columns(24, 8);
  fields.description = columns(34, std::string_view::npos);
  return fields;
}

bool ModelIsContinuation(std::string_view line) {
  return line.empty() || line.front() == ' ';
}

std::string ModelEscapeHtml(std::string_view text) {
  std::string out;
  // One pass over the input means the "&" of an entity just written is not escaped again.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string ModelEscapeSqlValue(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (c == '\'') {
      out += "''";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\0') {
      out += "\\0";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string ModelChangeCase(std::string_view text, bool upper) {
  std::string out(text);
  // Changes the copy in place, with explicit ASCII ranges so that the locale has no effect.
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string ModelInCodePage(std::string_view text, const char32_t* points) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Control codes other than the tab, and bytes from 127 up, index points, so it must be
    // non-null and reach index 255.
    if ((byte >= 32 && byte < 127) || c == '\t') {
      out += ModelEscapeHtml(std::string_view(&c, 1));
    } else if (points[byte] >= 32 && points[byte] < 127) {
      out.push_back(static_cast<char>(points[byte]));
    } else {
      // A code point of 233 becomes "&#233;".
      out +=
          "&#" + std::to_string(static_cast<unsigned long>(points[byte])) + ";";
    }
  }
  return out;
}

}  // namespace testsupport
