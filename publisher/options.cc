// The publisher's command line.
#include "publisher/options.h"

#include <charconv>

#include "common/dosname.h"
#include "publisher/feed.h"
#include "publisher/sitetext.h"

namespace publisher {

namespace {

// Accepts `text` only when the whole of it is a plain decimal number within `low` to `high`, both
// ends included. The callers put the rejected value into their own message, so no reason is given
// here.
std::optional<int> WholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the end check refuses "4x", while
  // empty or overflowing text comes back as an error. It takes no leading space or plus sign. The
  // "0" test also refuses padded numbers such as "08".
  if (error != std::errc() || end != text.data() + text.size() ||
      text.starts_with("0") || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// Works in two passes: the first reads the options and sets every other word aside, the second
// gives those words their meaning. The second has to wait, because a --check anywhere on the line
// decides whether the first word is CONFIG. Only the form of values is checked here; Publish
// checks later that folders and files exist.
ParsedOptions ParseOptions(const std::vector<std::string_view>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  std::vector<std::string_view> words;
  // Returns a copy of `parsed` with the options read so far still in it, so a caller must look at
  // `error` before using them.
  auto fail = [&parsed](std::string text) {
    parsed.error = std::move(text);
    return parsed;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "-h" || arg == "--help") {
      // Ends the parse at once, so nothing after -h can raise an error. A mistake before it is
      // still reported, as fail has returned by then.
      o.help = true;
      return parsed;
    }
    if (arg == "-c") {
      // -c and -k write the same field, so the later of the two wins.
      o.corvine = CorvineMode::kAlways;
      continue;
    }
    if (arg == "-k") {
      o.corvine = CorvineMode::kNever;
      continue;
    }
    if (arg == "--no-index") {
      o.no_index = true;
      continue;
    }
    if (arg == "--no-search") {
      o.no_search = true;
      continue;
    }
    // Each option listed here needs its own branch in the chain below. One without a branch would
    // have its value taken and dropped without a message.
    static constexpr std::string_view kWithValue[] = {
        "-b",      "-o",          "-j",        "-w",         "-d",
        "-u",      "--asset",     "--title",   "--new-days", "--headers",
        "--check", "--new-since", "--site-url"};
    bool takes_value = false;
    for (std::string_view option : kWithValue) takes_value |= arg == option;
    if (!takes_value) {
      // A lone "-" is not an option and goes on as a word.
      if (arg.size() > 1 && arg.starts_with("-")) {
        return fail("unknown option " + std::string(arg));
      }
      words.push_back(arg);
      continue;
    }
    if (i + 1 >= args.size()) {
      return fail(std::string(arg) + " needs a value");
    }
    // The next argument is taken whatever it looks like: in "-o -c" the work folder becomes "-c"
    // and corvine's mode stays as it was.
    const std::string_view value = args[++i];
    if (arg == "-b") {
      o.bin_dir = value;
    } else if (arg == "-o") {
      o.out_dir = value;
    } else if (arg == "-w") {
      o.web_root = value;
    } else if (arg == "--asset") {
      o.assets.emplace_back(value);
    } else if (arg == "--title") {
      o.title = value;
    } else if (arg == "--check") {
      o.check = true;
      o.config = value;
    } else if (arg == "-j") {
      // The lower bound matters: RunAreas uses `jobs` as its limit on running children, and with 0
      // it would start no area at all.
      const std::optional<int> jobs = WholeNumber(value, 1, 256);
      if (!jobs) {
        return fail("-j wants a whole number from 1 to 256, not \"" +
                    std::string(value) + "\"");
      }
      o.jobs = *jobs;
    } else if (arg == "--new-days") {
      const std::optional<int> days = WholeNumber(value, 1, 36500);
      if (!days) {
        return fail("--new-days wants a whole number from 1 up, not \"" +
                    std::string(value) + "\"");
      }
      o.new_days = *days;
    } else if (arg == "--new-since") {
      // The two fixed words are tried before the date, and whatever is none of the three is
      // refused. `new_since_day` is set only together with kDate, so it means something in that
      // mode alone.
      if (value == "today") {
        o.new_since = NewSinceMode::kToday;
      } else if (value == "newest") {
        o.new_since = NewSinceMode::kNewest;
      } else if (const std::optional<long> day = ParseIsoDate(value)) {
        o.new_since = NewSinceMode::kDate;
        o.new_since_day = *day;
      } else {
        return fail(
            "--new-since wants today, newest or a date YYYY-MM-DD, "
            "not \"" +
            std::string(value) + "\"");
      }
    } else if (arg == "--site-url") {
      const std::optional<std::string> url = SiteUrlOf(value);
      if (!url) {
        return fail(
            "--site-url wants the http:// or https:// address the "
            "web root is served at, not \"" +
            std::string(value) + "\"");
      }
      // Keeps the form SiteUrlOf gives back, not the text as typed.
      o.site_url = *url;
    } else if (arg == "--headers") {
      if (value == "auto") {
        o.headers = HeaderMode::kAuto;
      } else if (value == "config") {
        o.headers = HeaderMode::kConfig;
      } else {
        return fail("--headers wants auto or config, not \"" +
                    std::string(value) + "\"");
      }
    } else if (arg == "-u") {
      // Kept as text, because ChildEnvironment passes it on unchanged as the value of an
      // environment variable. Left empty, it lets Publish fall back to that variable in its own
      // environment.
      if (value != "437" && value != "850") {
        return fail("-u wants the code page 437 or 850, not \"" +
                    std::string(value) + "\"");
      }
      o.code_page = value;
    } else if (arg == "-d") {
      // An empty value has no first character to read; the zero stands in for it and fails the
      // letter test.
      const char letter = value.empty() ? '\0' : value[0];
      const bool is_letter =
          (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
      // The length is tested before value[1] is read. Three characters are the least that leave a
      // folder after "=", so "C=" is refused and "C=x" passes.
      if (!is_letter || value.size() < 3 || value[1] != '=') {
        return fail("-d wants LETTER=FOLDER, such as C=/srv/bbs/c, not \"" +
                    std::string(value) + "\"");
      }
      // Drives are stored under capitals, so "c=/a" and "C=/b" mean the same drive and the later
      // one replaces the earlier: 'c' - 'a' + 'A' gives 'C'.
      const char upper =
          letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
      o.drives[upper] = std::string(value.substr(2));
    }
  }
  for (std::string_view word : words) {
    // With --check the configuration file is already named, so each word must be noforce or sql.
    // Without it, "sql" as the first word is taken as the name of the configuration file.
    if (o.config.empty() && !o.check) {
      o.config = word;
      continue;
    }
    if (dosname::EqualIgnoringCase(word, "noforce")) {
      o.noforce = true;
    } else if (dosname::EqualIgnoringCase(word, "sql")) {
      o.sql = true;
    } else {
      return fail("\"" + std::string(word) + "\" is neither noforce nor sql");
    }
  }
  // Also catches an empty name, as in --check "", since `config` is then still empty.
  if (o.config.empty()) return fail("no configuration file given");
  return parsed;
}

// The help is one fixed text that main prints as it stands. Option names, defaults and accepted
// values are written out again here, so a change in ParseOptions or in the defaults of Options has
// to be made here by hand too.
std::string UsageText() {
  return R"(Usage: quilldex-publish [OPTIONS] CONFIG [noforce] [sql]
       quilldex-publish --check CONFIG [-o OUTDIR] [-d L=DIR] [-u CP] [--headers auto]

Makes the pages of a board's file areas: runs corvine on the configuration
file CONFIG (area files 1.dat, 2.dat, ...), then quilldex on every area file
in number order (pages 1.htm, 2.htm, ...), then the index of the areas
(index.htm), the page of new files (new.htm) and the search over every area
(search.htm and its data search-HASH.js).

  -b BINDIR       folder holding quilldex and corvine (default: the folder of
                  this program when it holds them, else the PATH)
  -o OUTDIR       work folder, made when missing (default: the current
                  folder). Both programs run there: relative paths in CONFIG
                  and in DIR.LST count from it.
  -w WEBROOT      the folder the web server serves: pages, index, new files
                  and the files they need go there, each only when complete
                  (default: the pages stay in OUTDIR)
  --asset FILE    also put FILE into the web root (repeatable)
  -j N            make N areas at the same time (default 1)
  -c              always run corvine first
  -k              keep the area files as they are (never run corvine)
  -d LETTER=DIR   DOS drive LETTER is the folder DIR, which must exist
                  (repeatable); sets QUILLDEX_DRIVE_<LETTER> for both programs
  -u 437|850      the board's code page; sets QUILLDEX_CODEPAGE for quilldex,
                  and the index and new-files pages use it too
  --headers auto  set line 9 of each area file to the header lines that its
                  listing has (the file's time is kept); "config" (default)
                  keeps the configured count
  --title TEXT    the board's name, for the index and new-files pages
  --no-index      make no index.htm
  --new-days N    new.htm lists files dated in the last N days (default 30)
  --new-since D   the day those N days count back from: today (default),
                  newest (the newest listing date of the board) or a date
                  YYYY-MM-DD
  --no-search     make no search.htm and no search data
  --site-url URL  the http:// or https:// address the web root is served
                  at: also write new.xml (an Atom feed of the new files) and
                  sitemap.xml (the pages)
  --check CONFIG  write nothing; report what in the board would go wrong
  -h, --help      show this help
  noforce         make only the pages whose listing changed since the
                  area's last page
  sql             also append each area's SQL statements to OUTDIR/pcboard.sql,
                  whole and in area order, also with -j

Without -c or -k, corvine runs when OUTDIR holds no 1.dat or when CONFIG or
its DIR.LST is newer than 1.dat; after corvine every page is made, noforce
or not. Exit status: 0 when every area is done or skipped by noforce, 1 when
corvine or an area failed (the areas are named) or --check found something,
2 for a wrong command line or programs not found, 128 + N after signal N.

Environment: QUILLDEX_DRIVE_<LETTER> (a DOS drive's folder) and
QUILLDEX_CODEPAGE (437 or 850) count as for the programs; -d and -u set
them. Names missing as written are found ignoring the case of A-Z, as the
programs find them. See quilldex-publish(1).
)";
}

}  // namespace publisher
