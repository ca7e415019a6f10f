// The frame of the board's own pages, read from the board's templates.
#include "publisher/site/template_frame.h"

#include <string>
#include <vector>

#include "pagegen/background.h"
#include "pagegen/pageframe.h"
#include "publisher/board/board_files.h"
#include "publisher/site/favicon.h"

namespace publisher {

namespace {

// Builds the frame that the board's own pages share from two files named by the board.
// ReadBoardTemplate reads the page template first, gathering head lines through a callback, and
// settles the icon from those lines, so that step must follow the reading. The footer comes last
// through LinesOf, which turns a whole file into a list of lines. A file that cannot be read ends
// the work with its failure instead of a half-filled template.
Result<std::vector<std::string>> LinesOf(const std::string& path) {
  const Result<std::string> bytes = ReadWholeFile(path, path);
  if (!bytes.ok()) return Failure{bytes.failure()};
  BoardLines lines(*bytes, kBoardDialect, path);
  std::vector<std::string> all;
  while (!lines.AtEnd()) lines.ReadLine(all.emplace_back());
  return all;
}

}  // namespace

Result<BoardTemplate> ReadBoardTemplate(const Board& board,
                                        std::string_view background) {
  const Result<std::string> bytes =
      ReadWholeFile(board.page_template, board.page_template);
  if (!bytes.ok()) return Failure{bytes.failure()};
  BoardLines lines(*bytes, kBoardDialect, board.page_template);
  BoardTemplate made;
  const pagegen::TemplateStart start =
      pagegen::ReadTemplate(lines, [&made](std::string_view line) {
        made.frame.head_lines.emplace_back(line);
      });
  if (!lines.failure().empty()) return Failure{lines.failure()};
  made.upper_case_links = start.upper_case_links;
  // The publisher's icon, unless the sysop's template names another; a
  // template's own line naming favicon.ico is not written twice.
  const IconNamed icon = IconNamedBy(made.frame.head_lines);
  if (icon == IconNamed::kNone) made.frame.icon_line = FaviconLine("");
  // Differs from the test above when the template itself names favicon.ico: icon_line then stays
  // empty, yet place_icon is true.
  made.place_icon = icon != IconNamed::kOther;
  made.frame.body_line = pagegen::InsertBackground(start.body_line, background);
  if (!board.footer.empty()) {
    Result<std::vector<std::string>> footer = LinesOf(board.footer);
    if (!footer.ok()) return Failure{footer.failure()};
    made.frame.footer_lines = std::move(*footer);
  }
  return made;
}

}  // namespace publisher
