// The frame of the board's own pages, read from the board's templates.
#pragma once

#include <string_view>

#include "publisher/board/areas.h"
#include "publisher/files/result.h"
#include "publisher/site/index_pages.h"

namespace publisher {

/// What the board pages take from quilldex.cfg and include.cfg: the page
/// frame and the link case flag of line 1.
struct BoardTemplate {
  PageFrame frame;
  bool upper_case_links = false;
  bool place_icon = false;  // favicon.ico is named: put it where there is none
};

/// The template of the board (quilldex.cfg) with `background` put into its
/// body line as on the area pages, the lines of include.cfg, and the line
/// naming the publisher's icon unless the template names an icon (whether
/// to put that icon there: unless it names another); or why they cannot
/// be read.
Result<BoardTemplate> ReadBoardTemplate(const Board& board,
                                        std::string_view background);

}  // namespace publisher
