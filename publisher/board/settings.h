// The settings of one publish: what the command line asked for, with every
// name made absolute and every choice worked out once before anything is
// written. Read-only from then on; what the run decides on the way lives in
// values of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/dosname.h"
#include "pagegen/codepage.h"
#include "publisher/board/options.h"
#include "publisher/board/own_names.h"
#include "publisher/files/put_live.h"

namespace publisher {

// The publisher's own folder inside the work folder (kStateFolder, in
// own_names.h): the lock, the board's id, each area's statements of its last
// complete run (sql/N.sql), the mark of the areas corvine left due and the
// notes of those published since (due, done/N), and the temporary folders of
// runs (run-XXXXXX). Nothing of it is ever served.

/// The settings of one publish, fixed before the first area.
struct Settings {
  Options options;         // the caller's names made absolute
  std::string work;        // the work folder, absolute
  std::string live;        // where pages go live: the web root, or `work`
  bool web_root = false;   // -w given
  std::string quilldex;    // the programs, as paths
  std::string config;      // the configuration file as found, absolute
  std::string config_arg;  // CONFIG as corvine is given it
  dosname::DriveMap drives;
  pagegen::CodePage code_page = pagegen::CodePage::kClassic;
  LiveMode mode;
  std::string state;  // the state folder, absolute
  std::string temp;   // this run's temporary folder, inside `state`
  std::vector<std::string> quilldex_env, corvine_env;  // "NAME=value"
};

}  // namespace publisher
