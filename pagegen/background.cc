// The page background, put into the body start line of the page template.
#include "pagegen/background.h"

namespace pagegen {

std::string InsertBackground(std::string_view body_line,
                             std::string_view background) {
  if (background == kNoBackground) return std::string(body_line);
  const std::size_t at = body_line.size() > 2 ? body_line.size() - 2 : 0;
  std::string line;
  line.reserve(body_line.size() + background.size());
  line.append(body_line.substr(0, at));
  line.append(background);
  line.append(body_line.substr(at));
  return line;
}

}  // namespace pagegen
