// The publisher's own names and the names no page may have.
#include "publisher/board/own_names.h"

#include <algorithm>
#include <vector>

#include "common/dosname.h"

namespace publisher {

namespace {

// The parts of a name between "/" and "\", the empty ones left out.
std::vector<std::string_view> PartsOf(std::string_view name) {
  // The parts are views into `name`, whose characters must outlive the result.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (end > start) parts.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Compares the whole stem in any letter case: "con" and "LPT1" are devices, "CONFIG", "COM0" and
// "COM10" are not.
bool IsDeviceStem(std::string_view stem) {
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (dosname::EqualIgnoringCase(stem, device)) return true;
  }
  if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return false;
  return dosname::EqualIgnoringCase(stem.substr(0, 3), "COM") ||
         dosname::EqualIgnoringCase(stem.substr(0, 3), "LPT");
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view end) {
  // The length is tested first, since the subtraction would wrap for a name shorter than `end`. A
  // name that is nothing but the ending also matches.
  return name.size() >= end.size() &&
         dosname::EqualIgnoringCase(name.substr(name.size() - end.size()), end);
}

}  // namespace

namespace {

// Whether `page` is START, something, END, ignoring letter case; with
// `numbered`, the something is a whole number.
bool InSeries(std::string_view page, const OwnSeries& series) {
  // At least one character must remain between START and END: with "a-" and ".htm", "a-2.htm" goes
  // on and "a-.htm" is refused. Without this the two could overlap, and the digit test below would
  // accept an empty middle.
  if (page.size() <= series.start.size() + series.end.size() ||
      !dosname::EqualIgnoringCase(page.substr(0, series.start.size()),
                                  series.start) ||
      !EndsWithIgnoringCase(page, series.end)) {
    return false;
  }
  if (!series.numbered) return true;
  const std::string_view middle =
      page.substr(series.start.size(),
                  page.size() - series.start.size() - series.end.size());
  return std::all_of(middle.begin(), middle.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string_view OwnNameOf(std::string_view page) {
  // "./new.htm" and "new.htm" are one file.
  while (page.starts_with("./") || page.starts_with(".\\")) {
    page.remove_prefix(2);
  }
  // Fixed names are tried before the series, so a page that fits both gets the fixed name's text.
  // An empty result means the name is not one of the publisher's own.
  for (const OwnName& own : kOwnNames) {
    if (dosname::EqualIgnoringCase(page, own.name)) return own.what;
  }
  for (const OwnSeries& series : kOwnSeries) {
    if (InSeries(page, series)) return series.what;
  }
  return {};
}

bool HasDeviceName(std::string_view page) {
  for (std::string_view part : PartsOf(page)) {
    // Each folder part counts as well as the file, and only up to its first dot:
    // "docs/aux.tar.htm" is caught by "aux". A part without a dot is compared whole.
    if (IsDeviceStem(part.substr(0, part.find('.')))) return true;
  }
  return false;
}

// Gives the first problem found, worded to follow the page's name in a sentence, or an empty
// string when there is none.
std::string UnservableNameProblem(std::string_view page) {
  if (page.size() > kLongestPageName) {
    return "is longer than " + std::to_string(kLongestPageName) + " bytes";
  }
  for (std::string_view part : PartsOf(page)) {
    // A lone "." is let through as the current folder, but ".." counts as beginning with a dot.
    if (part != "." && part.starts_with(".")) {
      return "begins with a dot: a hidden name, which web servers keep to "
             "themselves";
    }
  }
  if (HasDeviceName(page)) {
    return "is a DOS device name, which no Windows host takes as a file";
  }
  return {};
}

bool HasPageExtension(std::string_view page) {
  return EndsWithIgnoringCase(page, ".htm") ||
         EndsWithIgnoringCase(page, ".html");
}

}  // namespace publisher
