// The publisher's command line.
#include "publisher/run/command_line.h"

#include <charconv>
#include <optional>

#include "common/dosname.h"
#include "common/helpinfo.h"
#include "publisher/site/feed.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

// A whole number from `low` to `high` written without leading zeros.
std::optional<int> WholeNumber(std::string_view text, int low, int high) {
  // from_chars takes no leading blank or plus sign and reports a number too large for int as an
  // error. It also stops quietly at the first character that is no digit, so the end is compared
  // too: "12x" parses as 12 but is refused. "0" passes where the range allows it, "007" does not.
  int value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() ||
      (text.starts_with("0") && text != "0") || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::string Quoted(std::string_view value) {
  return "\"" + std::string(value) + "\"";
}

// Sets what an option says, or gives why its value is wrong.
using Apply = std::string (*)(Options&, std::string_view value);

// One option of the command line, as the parser and the usage text take it.
struct Option {
  std::string_view name;
  // Also steers the parser: when this is not empty, ParseOptions takes the next argument as the
  // option's value.
  std::string_view value;  // what the value is called; empty for a flag
  std::string_view help;   // lines after the first indented in the usage
  // A plain function pointer, so the lambdas in the table may capture nothing; all they work on
  // comes in through the parameters. An empty string returned means success.
  Apply apply;
};

// A whole-number option: its name, what it counts, its range and its field.
struct WholeOption {
  std::string_view name;
  // Starts with its own blank when not empty, because SetWhole puts it straight behind "a whole
  // number".
  std::string_view counts;  // "" or " of seconds": "a whole number of seconds"
  int low, high;
  // A pointer to the member of Options to set, so that one function can serve every whole-number
  // option.
  int Options::*field;
};

// This and the constants below are template arguments of SetWhole by reference, which needs
// objects of static storage, so they stand at namespace level and not inside the table.
constexpr WholeOption kJobs = {"-j", "", 1, 256, &Options::jobs};
constexpr WholeOption kNewDays = {"--new-days", "", 1, 36500,
                                  &Options::new_days};
constexpr WholeOption kWait = {"--wait", " of seconds", 0, 86400,
                               &Options::wait_seconds};
// 0 is in the range here and for the two page sizes below, as it asks for one page. The upper
// limit of 1000000000 still fits a 32-bit int.
constexpr WholeOption kRowsPerPage = {"--rows-per-page", " of rows", 0,
                                      1000000000, &Options::rows_per_page};
constexpr WholeOption kAreasPerPage = {"--areas-per-page", " of areas", 0,
                                       1000000000, &Options::areas_per_page};
constexpr WholeOption kNewFilesPerPage = {"--new-files-per-page", " of files",
                                          0, 1000000000,
                                          &Options::new_files_per_page};

// Makes a function of its own for each option given as template argument. Each has the signature
// of Apply, so the table can hold it although the range and field differ.
template <const WholeOption& option>
std::string SetWhole(Options& o, std::string_view value) {
  const std::optional<int> number = WholeNumber(value, option.low, option.high);
  // For "--wait 5m" the text reads: --wait wants a whole number of seconds from 0 to 86400, not
  // "5m". The field keeps the value it had.
  if (!number) {
    return std::string(option.name) + " wants a whole number" +
           std::string(option.counts) + " from " + std::to_string(option.low) +
           " to " + std::to_string(option.high) + ", not " + Quoted(value);
  }
  o.*option.field = *number;
  return {};
}

std::string SetNewSince(Options& o, std::string_view value) {
  if (value == "today") {
    o.new_since = NewSinceMode::kToday;
  } else if (value == "newest") {
    o.new_since = NewSinceMode::kNewest;
  } else if (const std::optional<long> day = ParseIsoDate(value)) {
    // The day is set with this mode alone; for today and newest it is left untouched and has to be
    // found elsewhere.
    o.new_since = NewSinceMode::kDate;
    o.new_since_day = *day;
  } else {
    return "--new-since wants today, newest or a date YYYY-MM-DD, not " +
           Quoted(value);
  }
  return {};
}

std::string SetSiteUrl(Options& o, std::string_view value) {
  const std::optional<std::string> url = SiteUrlOf(value);
  if (!url) {
    return "--site-url wants the http:// or https:// address the web root "
           "is served at, not " +
           Quoted(value);
  }
  o.site_url = *url;
  return {};
}

// Takes the same form of address as SetSiteUrl, but holds it non-const, since its last character
// comes off before it is stored.
std::string SetFilesUrl(Options& o, std::string_view value) {
  std::optional<std::string> url = SiteUrlOf(value);
  if (!url) {
    return "--files-url wants the http:// or https:// address the download "
           "folders are served at, not " +
           Quoted(value);
  }
  url->pop_back();  // each area's folder is added behind a "/"
  o.files_url = *url;
  return {};
}

std::string SetHeaders(Options& o, std::string_view value) {
  if (value == "auto") {
    o.headers = HeaderMode::kAuto;
  } else if (value == "config") {
    o.headers = HeaderMode::kConfig;
  } else {
    return "--headers wants auto or config, not " + Quoted(value);
  }
  return {};
}

// The value is compared as text, so "0437" or "437 " is refused.
std::string SetCodePage(Options& o, std::string_view value) {
  if (value != "437" && value != "850") {
    return "-u wants the code page 437 or 850, not " + Quoted(value);
  }
  o.code_page = value;
  return {};
}

std::string SetDrive(Options& o, std::string_view value) {
  // An empty value gives a NUL, which fails the letter test, so neither value[0] nor value[1] is
  // read from an empty text.
  const char letter = value.empty() ? '\0' : value[0];
  const bool is_letter =
      (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  // The length is tested before value[1] is read. Three characters are the least that name a
  // folder: "C=" is refused, "C=x" is taken. Whether the folder exists is not looked at here.
  if (!is_letter || value.size() < 3 || value[1] != '=') {
    return "-d wants LETTER=FOLDER, such as C=/srv/bbs/c, not " + Quoted(value);
  }
  // Drives are kept under their capital letter, so "c=" and "C=" mean the same one: 'c' is 99, and
  // 99 - 97 + 65 is 67, 'C'. When a letter is given twice the later folder replaces the earlier.
  const char upper =
      letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
  o.drives[upper] = std::string(value.substr(2));
  return {};
}

// The one table behind both the parser and the usage text: a row added here is accepted and shown
// in the help, at its place in the order. A row whose option takes a value must name that value,
// or the parser treats it as a flag and leaves the value among the words.
const Option kOptions[] = {
    {"-b", "BINDIR",
     "folder holding quilldex and corvine (default: the folder of\n"
     "this program when it holds them, else the PATH)",
     [](Options& o, std::string_view v) {
       // The comma expression makes the assignment first, then returns the empty string that
       // stands for success. Given twice, an option of this kind keeps its last value.
       return (o.bin_dir = v, std::string());
     }},
    {"-o", "OUTDIR",
     "work folder, which must exist (default: the current folder).\n"
     "Both programs run there: relative paths in CONFIG and in\n"
     "DIR.LST count from it.",
     [](Options& o, std::string_view v) {
       return (o.out_dir = v, std::string());
     }},
    {"-w", "WEBROOT",
     "the folder the web server serves: pages, index, new files\n"
     "and the files they need go there, each only when complete\n"
     "(default: the pages stay in OUTDIR)",
     [](Options& o, std::string_view v) {
       return (o.web_root = v, std::string());
     }},
    {"--asset", "FILE", "also put FILE into the web root (repeatable)",
     [](Options& o, std::string_view v) {
       // Appends instead of assigning, so every FILE given is kept, in the order of the command
       // line.
       return (o.assets.emplace_back(v), std::string());
     }},
    {"-j", "N", "make N areas (and file pages) at the same time (default 1)",
     SetWhole<kJobs>},
    {"-c", "", "always run corvine first",
     [](Options& o, std::string_view) {
       return (o.corvine = CorvineMode::kAlways, std::string());
     }},
    {"-k", "", "keep the area files as they are (never run corvine)",
     [](Options& o, std::string_view) {
       // Writes the same field as -c, so of -c and -k the one given last counts, with no error for
       // giving both.
       return (o.corvine = CorvineMode::kNever, std::string());
     }},
    {"-d", "LETTER=DIR",
     "DOS drive LETTER is the folder DIR, which must exist\n"
     "(repeatable); sets QUILLDEX_DRIVE_<LETTER> for both programs",
     SetDrive},
    {"-u", "437|850",
     "the board's code page; sets QUILLDEX_CODEPAGE for quilldex,\n"
     "and the index and new-files pages use it too",
     SetCodePage},
    {"--headers", "auto",
     "set line 9 of each area file to the header lines that its\n"
     "listing has, when its area runs (the file's time is kept);\n"
     "\"config\" (default) keeps the configured count",
     SetHeaders},
    {"--title", "TEXT", "the board's name, for the index and new-files pages",
     [](Options& o, std::string_view v) {
       return (o.title = v, std::string());
     }},
    {"--no-index", "", "make no index.htm",
     [](Options& o, std::string_view) {
       return (o.no_index = true, std::string());
     }},
    {"--new-days", "N",
     "new.htm lists files dated in the last N days (1 to 36500,\n"
     "default 30)",
     SetWhole<kNewDays>},
    {"--new-since", "D",
     "the day those N days count back from: today (default),\n"
     "newest (the newest listing date of the board) or a date\n"
     "YYYY-MM-DD",
     SetNewSince},
    {"--no-search", "",
     "make no search.htm and no search data (removes the ones it made)",
     [](Options& o, std::string_view) {
       return (o.no_search = true, std::string());
     }},
    {"--site-url", "URL",
     "the http:// or https:// address the web root is served\n"
     "at: also write new.xml (an Atom feed of the new files) and\n"
     "sitemap.xml (the pages)",
     SetSiteUrl},
    {"--rows-per-page", "N",
     "an area of more than N files (default 1000) is published as\n"
     "pages of N files each: n.htm, n-2.htm, ...; 0 for one page\n"
     "however many files it has",
     SetWhole<kRowsPerPage>},
    {"--areas-per-page", "N",
     "an index of more than N areas (default 1000) is made as\n"
     "pages of N areas each, index.htm, index-2.htm, ..., the\n"
     "board's totals on the first; 0 for one page",
     SetWhole<kAreasPerPage>},
    {"--new-files-per-page", "N",
     "more than N new files (default 500) are shown in pages of\n"
     "N files each, new.htm, new-2.htm, ...; 0 for one page",
     SetWhole<kNewFilesPerPage>},
    {"--files-url", "URL",
     "each area's download links go to URL, then the area's\n"
     "download folder (DIR.LST) below the files root, then the\n"
     "file name; line 6 of the area files is left as it is",
     SetFilesUrl},
    {"--files-root", "DIR",
     "the folder (DOS or host path) that --files-url stands for\n"
     "(default: the longest folder common to every area's\n"
     "download folder); with it or --files-url the files on disk\n"
     "are compared with the listings",
     [](Options& o, std::string_view v) {
       return (o.files_root = v, std::string());
     }},
    {"--file-pages", "",
     "a page per file on disk (files/AREA/NAME.htm) with its\n"
     "SHA-256, CRC-32, archive contents and FILE_ID.DIZ, and\n"
     "SHA256SUMS in the web root",
     [](Options& o, std::string_view) {
       return (o.file_pages = true, std::string());
     }},
    {"--sql-append", "",
     "with sql, append each run's statements to pcboard.sql instead\n"
     "of writing it anew with each area's statements once",
     [](Options& o, std::string_view) {
       return (o.sql_append = true, std::string());
     }},
    {"--wait", "SECONDS",
     "when another publish runs on OUTDIR, wait for it this long\n"
     "(default 0: do not wait)",
     SetWhole<kWait>},
    {"--check", "",
     "write nothing; report what in the board of CONFIG would go\n"
     "wrong (the other options as for a publish, in any order)",
     [](Options& o, std::string_view) {
       return (o.check = true, std::string());
     }},
    {"-h, --help", "", "show this help",
     [](Options& o, std::string_view) {
       // The flag ends the parsing at once: ParseOptions returns right after it is set, as it does
       // for --version.
       return (o.help = true, std::string());
     }},
    {"--version", "", "show the version",
     [](Options& o, std::string_view) {
       return (o.version = true, std::string());
     }},
};

// The whole argument must equal the name, letter case included. Forms that join name and value,
// such as "-j4" or "--wait=5", are not split and end as unknown options. The result points into
// the static table, or is null when nothing matches.
const Option* FindOption(std::string_view arg) {
  for (const Option& option : kOptions) {
    if (option.name == arg) return &option;
    // The help row's name is written for the usage text and holds two spellings, so each of them
    // is compared on its own.
    if (option.name == "-h, --help" && (arg == "-h" || arg == "--help")) {
      return &option;
    }
  }
  return nullptr;
}

// CONFIG, then the words noforce and sql in any letter case. A word out
// of place says what the word before it was taken for.
std::string TakeWords(Options& o, const std::vector<std::string_view>& words) {
  for (std::string_view word : words) {
    // Whatever comes first is CONFIG, even the word sql: "sql noforce" reads a configuration file
    // named sql. An empty word leaves CONFIG empty, so the word after it is tried in its place.
    if (o.config.empty()) {
      o.config = word;
    } else if (dosname::EqualIgnoringCase(word, "noforce")) {
      o.noforce = true;
    } else if (dosname::EqualIgnoringCase(word, "sql")) {
      o.sql = true;
    } else {
      return Quoted(word) + " is neither noforce nor sql (" + Quoted(o.config) +
             " was taken as CONFIG, the configuration file, which comes "
             "first)";
    }
  }
  // Reached with no words at all, or with empty ones alone.
  if (o.config.empty()) return "no configuration file given";
  return {};
}

}  // namespace

// Goes through the arguments once from left to right, applying options as they come and setting
// the other words aside. The options are usable only when `error` is empty; after an error they
// hold what was set up to that point.
ParsedOptions ParseOptions(const std::vector<std::string_view>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const Option* option = FindOption(arg);
    if (option == nullptr) {
      // A lone "-" is no option but a word, and so is an empty argument.
      if (arg.size() > 1 && arg.starts_with("-")) {
        parsed.error = "unknown option " + std::string(arg);
        return parsed;
      }
      // Words are judged after the loop, so options may stand before, between or behind them.
      words.push_back(arg);
      continue;
    }
    std::string_view value;
    if (!option->value.empty()) {
      // Keeps the index inside the arguments when an option that wants a value is the last one.
      if (i + 1 >= args.size()) {
        parsed.error = std::string(arg) + " needs a value";
        return parsed;
      }
      // Moves the index past the value, so the loop does not see it again. The value is taken
      // whatever it looks like: in "-o -k" the work folder is "-k", and the flag is not set.
      value = args[++i];
    }
    parsed.error = option->apply(o, value);
    // Help and version return before TakeWords, which would otherwise complain of the missing
    // CONFIG. The first to come wins: "--help -j 0" shows the help, while "-j 0 --help" gives the
    // error about -j.
    if (!parsed.error.empty() || o.help || o.version) return parsed;
  }
  parsed.error = TakeWords(o, words);
  return parsed;
}

namespace {

// What the usage says before and after the table of options: one sentence
// per literal, broken into lines where the text on the screen breaks.
// clang-format off
constexpr std::string_view kUsageStart =
    "Usage: quilldex-publish [OPTIONS] CONFIG [noforce] [sql]\n"
    "       quilldex-publish --check [OPTIONS] CONFIG\n"
    "\n"
    "Makes the pages of a board's file areas: runs corvine on the configuration\n"
    "file CONFIG (area files 1.dat, 2.dat, ...), then quilldex on every area file\n"
    "in number order (pages 1.htm, 2.htm, ...), then the index of the areas\n"
    "(index.htm), the page of new files (new.htm) and the search over every area\n"
    "(search.htm and its data search-HASH.js).\n"
    "\n";

constexpr std::string_view kUsageEnd =
    "  noforce         make only the pages whose listing changed since the\n"
    "                  area's last page (and any whose live page is missing)\n"
    "  sql             also write each area's SQL statements into\n"
    "                  OUTDIR/pcboard.sql, whole and in area order, also with -j\n"
    "\n"
    "Without -c or -k, corvine runs when OUTDIR holds no 1.dat, when CONFIG or\n"
    "its DIR.LST is newer than an area file, or when the area files do not match\n"
    "DIR.LST; after corvine every page is made, noforce or not. "
    "With -w, the\n"
    "web root carries the board's mark (.quilldex-board): a web root marked\n"
    "by another board is never written. "
    "Exit status: 0\n"
    "when every area is done or skipped by noforce, 1 when corvine or an area\n"
    "failed (the areas are named) or --check found something, 2 for a wrong\n"
    "command line, programs not found or another publish running, 128 + N\n"
    "after signal N.\n"
    "\n"
    "Environment: QUILLDEX_DRIVE_<LETTER> (a DOS drive's folder) and\n"
    "QUILLDEX_CODEPAGE (437 or 850) count as for the programs; -d and -u set\n"
    "them. "
    "Every quilldex run gets QUILLDEX_ROW_IDS=1 and\n"
    "QUILLDEX_ROWS_PER_PAGE as --rows-per-page says, whatever the caller's\n"
    "environment holds. "
    "--file-pages looks for unzip in the PATH.\n"
    "Names missing as written are found ignoring the case of A-Z, as the\n"
    "programs find them. "
    "See quilldex-publish(1).\n";
// clang-format on

}  // namespace

// Lays the options out in two columns, the name in the first 18 characters and the help behind it.
// The help texts are broken by hand at their newlines; nothing is wrapped here.
std::string UsageText() {
  std::string text(kUsageStart);
  for (const Option& option : kOptions) {
    std::string head = "  " + std::string(option.name);
    if (!option.value.empty()) head += " " + std::string(option.value);
    // A name too long for the column stands on a line of its own.
    if (head.size() >= 18) {
      // At exactly 18 characters no blank would be left before the help: "  --files-root DIR" is
      // that long and gets its own line, while "  --wait SECONDS" has 16 and is filled up with two
      // blanks.
      text += head + "\n";
      head.clear();
    }
    // Fills the name up to the column, or makes 18 blanks when it was just cleared.
    head.resize(18, ' ');
    std::string_view help = option.help;
    while (!help.empty()) {
      // The last line has no newline, so find gives npos, and min turns that into the length of
      // the rest.
      const std::size_t end = std::min(help.find('\n'), help.size());
      text += head + std::string(help.substr(0, end)) + "\n";
      // From the second line on, blanks stand where the name was, so the help stays in its column.
      head = std::string(18, ' ');
      // Drops the line and its newline. On the last line end + 1 would be one past the rest, and
      // remove_prefix must not take more than there is; min then leaves the view empty, which ends
      // the loop.
      help.remove_prefix(std::min(end + 1, help.size()));
    }
  }
  return text + std::string(kUsageEnd);
}

std::string VersionText() {
  return "quilldex-publish (quilldex) " +
         std::string(helpinfo::PackageVersion()) + "\n";
}

}  // namespace publisher
