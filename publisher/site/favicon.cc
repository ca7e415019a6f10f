// The board's icon and the line that names it.
#include "publisher/site/favicon.h"

#include <algorithm>
#include <cstdint>

#include "common/platform.h"
#include "publisher/board/own_names.h"
#include "publisher/files/file_work.h"

namespace publisher {

namespace {

// The icon drawn top row first: '#' the dark square, '.' the page, 'o'
// the page's lines, ' ' see-through (the square's rounded corners).
constexpr std::string_view kArt[16] = {
    " ############## ", "################", "####.......#####",
    "####........####", "####.........###", "####.oooooo..###",
    "####.........###", "####.oooooo..###", "####.........###",
    "####.oooo....###", "####.........###", "####.oooooo..###",
    "####.........###", "####.........###", "################",
    " ############## "};

// Blue, green, red, alpha: as the icon's image stores a pixel.
constexpr std::uint8_t kDark[4] = {0x57, 0x35, 0x1d, 0xff};
constexpr std::uint8_t kPage[4] = {0xdc, 0xee, 0xf4, 0xff};
constexpr std::uint8_t kLines[4] = {0x8a, 0x5f, 0x1d, 0xff};
constexpr std::uint8_t kClear[4] = {0, 0, 0, 0};

constexpr std::uint32_t kSide = 16;
constexpr std::uint32_t kDirectoryBytes = 6 + 16;  // the header, one entry
constexpr std::uint32_t kInfoBytes = 40;           // the image's header
constexpr std::uint32_t kPixelBytes = kSide * kSide * 4;
// One bit a pixel, each row padded to 4 bytes; all clear, as the alpha
// says what shows.
constexpr std::uint32_t kMaskBytes = kSide * 4;

void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

const std::uint8_t* PixelOf(char drawn) {
  switch (drawn) {
    case '#':
      return kDark;
    case '.':
      return kPage;
    case 'o':
      return kLines;
    default:
      return kClear;
  }
}

// The value of the attribute `name` ("rel=") of a line's link (quoted or
// not), in lower case; empty when it has none.
std::string LinkAttribute(const std::string& line, std::string_view name) {
  std::string lower(line);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::size_t link = lower.find("<link");
  if (link == std::string::npos) return {};
  std::size_t at = lower.find(name, link);
  // "rel=" inside another attribute's name ("data-rel=") is not it.
  while (at != std::string::npos && lower[at - 1] != ' ' &&
         lower[at - 1] != '\t') {
    at = lower.find(name, at + 1);
  }
  if (at == std::string::npos) return {};
  at += name.size();
  if (at < lower.size() && (lower[at] == '"' || lower[at] == '\'')) {
    const std::size_t end = lower.find(lower[at], at + 1);
    return lower.substr(at + 1, end == std::string::npos ? end : end - at - 1);
  }
  return lower.substr(at, lower.find_first_of(" \t>", at) - at);
}

// Whether the line is a link naming the page's icon: "icon" or "shortcut
// icon"; "apple-touch-icon" is another word, which leaves the browser
// asking for favicon.ico.
bool IsIconLink(const std::string& line) {
  const std::string rel = " " + LinkAttribute(line, "rel=") + " ";
  return rel.find(" icon ") != std::string::npos;
}

}  // namespace

std::string FaviconBytes() {
  std::string icon;
  // The directory: reserved, type 1 (an icon), one image.
  Put16(icon, 0);
  Put16(icon, 1);
  Put16(icon, 1);
  // Its entry: 16 by 16, no palette, one plane, 32 bits a pixel, the
  // image's bytes and where they start.
  icon += static_cast<char>(kSide);
  icon += static_cast<char>(kSide);
  icon += '\0';
  icon += '\0';
  Put16(icon, 1);
  Put16(icon, 32);
  Put32(icon, kInfoBytes + kPixelBytes + kMaskBytes);
  Put32(icon, kDirectoryBytes);
  // The image's header: its height counts the colours and the mask.
  Put32(icon, kInfoBytes);
  Put32(icon, kSide);
  Put32(icon, kSide * 2);
  Put16(icon, 1);
  Put16(icon, 32);
  Put32(icon, 0);  // not compressed
  Put32(icon, kPixelBytes + kMaskBytes);
  for (int i = 0; i < 4; ++i) Put32(icon, 0);
  // The rows bottom first, as the image stores them.
  for (std::uint32_t row = kSide; row-- > 0;) {
    for (char drawn : kArt[row]) {
      const std::uint8_t* pixel = PixelOf(drawn);
      icon.append(reinterpret_cast<const char*>(pixel), 4);
    }
  }
  icon.append(kMaskBytes, '\0');
  return icon;
}

std::string FaviconLine(std::string_view prefix) {
  return "<link rel=\"icon\" type=\"image/x-icon\" href=\"" +
         std::string(prefix) + std::string(kFavicon) + "\">";
}

IconNamed IconNamedBy(const std::vector<std::string>& head_lines) {
  const auto line =
      std::find_if(head_lines.begin(), head_lines.end(), IsIconLink);
  if (line == head_lines.end()) return IconNamed::kNone;
  std::string href = LinkAttribute(*line, "href=");
  if (href.starts_with("./")) href.erase(0, 2);
  return href == kFavicon ? IconNamed::kOurs : IconNamed::kOther;
}

Result<bool> PlaceFavicon(const std::string& folder) {
  const std::string path = folder + "/" + std::string(kFavicon);
  const platform::EntryInfo there = platform::Inspect(path, false);
  if (there.error == 0) return false;
  if (!platform::IsNotFound(there.error)) {
    return CallFailure("look at", path, there.error);
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = TemporaryName(folder, kFavicon, attempt);
    if (platform::EntryExists(temp)) continue;
    if (Status written = WriteNewFile(temp, FaviconBytes()); !written.ok()) {
      platform::RemoveFile(temp);
      return Failure{written.failure()};
    }
    const int renamed = platform::RenameNoReplace(temp, path);
    platform::RemoveFile(temp);
    // A file that took the name in the meantime stays.
    if (renamed == 0) return true;
    if (platform::IsAlreadyThere(renamed)) return false;
    return CallFailure("name", path, renamed);
  }
  return Failure{"cannot find a free temporary name beside " + path};
}

}  // namespace publisher
