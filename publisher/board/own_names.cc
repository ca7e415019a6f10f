// The publisher's own names and the names no page may have.
#include "publisher/board/own_names.h"

#include <vector>

#include "common/dosname.h"

namespace publisher {

namespace {

// The parts of a name between "/" and "\", the empty ones left out.
std::vector<std::string_view> PartsOf(std::string_view name) {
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

bool IsDeviceStem(std::string_view stem) {
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (dosname::EqualIgnoringCase(stem, device)) return true;
  }
  if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return false;
  return dosname::EqualIgnoringCase(stem.substr(0, 3), "COM") ||
         dosname::EqualIgnoringCase(stem.substr(0, 3), "LPT");
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view end) {
  return name.size() >= end.size() &&
         dosname::EqualIgnoringCase(name.substr(name.size() - end.size()), end);
}

}  // namespace

std::string_view OwnNameOf(std::string_view page) {
  // "./new.htm" and "new.htm" are one file.
  while (page.starts_with("./") || page.starts_with(".\\")) {
    page.remove_prefix(2);
  }
  for (const OwnName& own : kOwnNames) {
    if (dosname::EqualIgnoringCase(page, own.name)) return own.what;
  }
  if (page.size() > kSearchDataStart.size() + kSearchDataEnd.size() &&
      dosname::EqualIgnoringCase(page.substr(0, kSearchDataStart.size()),
                                 kSearchDataStart) &&
      EndsWithIgnoringCase(page, kSearchDataEnd)) {
    return "a name of the board's search data";
  }
  return {};
}

bool HasDeviceName(std::string_view page) {
  for (std::string_view part : PartsOf(page)) {
    if (IsDeviceStem(part.substr(0, part.find('.')))) return true;
  }
  return false;
}

std::string UnservableNameProblem(std::string_view page) {
  if (page.size() > kLongestPageName) {
    return "is longer than " + std::to_string(kLongestPageName) + " bytes";
  }
  for (std::string_view part : PartsOf(page)) {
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
