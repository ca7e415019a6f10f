// Help and version: --help, -h and --version as the first parameter show
// their text on standard output and end with 0, without the banner and
// without touching any file; any other first parameter is a file name.
// Every option, option word and environment variable a --help names is in
// the program's man page.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "areagen/usage.h"
#include "common/helpinfo.h"
#include "gtest/gtest.h"
#include "pagegen/usage.h"
#include "tests/support/failure_report.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Every entry of the folder with its contents, to see that nothing changed.
std::string FolderContents(const std::string& dir) {
  std::string contents;
  for (const auto& entry : fs::directory_iterator(dir)) {
    contents += entry.path().filename().string() + "=" +
                testsupport::ReadFile(entry.path().string()) + ";";
  }
  return contents;
}

TEST(HelpAndVersion, EachFormShowsItsTextAndTouchesNothing) {
  const std::string version(helpinfo::PackageVersion());
  const struct {
    const char* binary;
    const char* parameter;
    std::string out;
  } kCases[] = {
      {QUILLDEX_BIN, "--help", pagegen::UsageText()},
      {QUILLDEX_BIN, "-h", pagegen::UsageText()},
      {QUILLDEX_BIN, "--version", "quilldex " + version + "\n"},
      {CORVINE_BIN, "--help", areagen::UsageText()},
      {CORVINE_BIN, "-h", areagen::UsageText()},
      {CORVINE_BIN, "--version", "corvine (quilldex) " + version + "\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.binary) + " " + c.parameter);
    for (bool with_files : {false, true}) {
      testsupport::TempDir dir;
      if (with_files) {
        // A board's folder: the run log and an area file stay as they are.
        testsupport::WriteFile(dir.File("error.txt"), "20010101 - earlier\r\n");
        testsupport::WriteFile(dir.File("1.dat"), "dir1\r\n");
      }
      const std::string before = FolderContents(dir.path());
      const testsupport::RunResult result =
          testsupport::RunProgram(c.binary, {c.parameter, "sql"}, dir.path());
      EXPECT_EQ(result.exit_code, 0);
      EXPECT_EQ(result.out, c.out);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(FolderContents(dir.path()), before);
    }
  }
  // The usage text names what a user needs.
  for (const std::string& usage :
       {pagegen::UsageText(), areagen::UsageText()}) {
    EXPECT_NE(usage.find("--version"), std::string::npos);
    EXPECT_NE(usage.find("QUILLDEX_CODEPAGE"), std::string::npos);
    EXPECT_NE(usage.find("QUILLDEX_DRIVE_A"), std::string::npos);
    EXPECT_NE(usage.find("manual page"), std::string::npos);
  }
  EXPECT_NE(pagegen::UsageText().find("  noforce "), std::string::npos);
  EXPECT_NE(pagegen::UsageText().find("  sql "), std::string::npos);
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos);
}

TEST(HelpAndVersion, OtherSpellingsAreFileNames) {
  for (const char* parameter : {"--HELP", "-H", "help", "--version=1"}) {
    SCOPED_TRACE(parameter);
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("error.txt"), "");
    const testsupport::RunResult result =
        testsupport::RunProgram(QUILLDEX_BIN, {parameter}, dir.path());
    const std::string text =
        std::string(parameter) + " doesnt exist, check your command line";
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              testsupport::Banner(textfile::Dialect::kPageGen) + text + "\n");
    EXPECT_EQ(testsupport::ReadFile(dir.File("error.txt")),
              testsupport::Today() + " - " + text + "\r\n");
  }
}

// The man page's source as the text it shows, near enough to find names in:
// the font macros' arguments joined as groff joins them (.B and .I with
// blanks, .BR and its kin without), the other requests' names dropped, and
// the escapes that may stand inside a name (\- \e \f? \& \(dq) undone.
std::string ManPageText(std::string_view source) {
  std::string text;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line[0] == '.') {
      const size_t blank = line.find(' ');
      const std::string_view macro = line.substr(1, blank - 1);
      line = blank == std::string_view::npos ? "" : line.substr(blank + 1);
      if (macro.size() == 2 &&
          std::string_view("BIR").find(macro[0]) != std::string_view::npos) {
        // Alternating fonts: the arguments, quoted or not, run together.
        std::string joined;
        bool quoted = false;
        for (char c : line) {
          if (c == '"') {
            quoted = !quoted;
          } else if (c != ' ' || quoted) {
            joined += c;
          }
        }
        text += joined + "\n";
        continue;
      }
    }
    text += std::string(line) + "\n";
  }
  const struct {
    std::string_view escape, shown;
  } kEscapes[] = {{"\\-", "-"}, {"\\e", "\\"}, {"\\(dq", "\""}, {"\\&", ""},
                  {"\\fB", ""}, {"\\fI", ""},  {"\\fP", ""},    {"\\fR", ""}};
  std::string plain;
  size_t i = 0;
  while (i < text.size()) {
    size_t taken = 0;
    for (const auto& e : kEscapes) {
      if (text.compare(i, e.escape.size(), e.escape) == 0) {
        plain += e.shown;
        taken = e.escape.size();
        break;
      }
    }
    if (taken == 0) {
      plain += text[i];
      taken = 1;
    }
    i += taken;
  }
  return plain;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' ||
         c == '_';
}

// The names a usage text gives a user to type: options (-b, --new-days),
// option words (the lower-case word that opens an entry: "  sql  ...") and
// environment variables (QUILLDEX_CODEPAGE). A family of variables
// (QUILLDEX_DRIVE_A ... QUILLDEX_DRIVE_Z, QUILLDEX_DRIVE_<LETTER>) is given
// as its stem, QUILLDEX_DRIVE_.
std::vector<std::string> HelpNames(std::string_view help) {
  std::vector<std::string> names;
  const auto add = [&names](std::string name) {
    for (const std::string& known : names) {
      if (known == name) return;
    }
    names.push_back(std::move(name));
  };
  for (size_t i = 0; i < help.size(); ++i) {
    const bool starts = i == 0 || !IsNameChar(help[i - 1]);
    if (!starts) continue;
    size_t end = i;
    while (end < help.size() && IsNameChar(help[end])) ++end;
    const std::string_view word = help.substr(i, end - i);
    const bool option =
        word.size() >= 2 && word[0] == '-' &&
        std::isalpha(static_cast<unsigned char>(word.back())) != 0;
    const bool entry_word =
        i >= 2 && help.substr(i - 2, 2) == "  " &&
        (i == 2 || help[i - 3] == '\n') && !word.empty() &&
        std::islower(static_cast<unsigned char>(word[0])) != 0 &&
        help.substr(end).starts_with("  ");
    if (word.starts_with("QUILLDEX_")) {
      const size_t last = word.rfind('_');
      const bool family =
          word.size() - last == 2 || help.substr(end).starts_with("<LETTER>");
      add(std::string(family ? word.substr(0, last + 1) : word));
    } else if (option || entry_word) {
      add(std::string(word));
    }
    i = end;
  }
  return names;
}

// Whether `name` stands in `text` as a name of its own (a stem ending in "_"
// followed by the rest of a variable's name), not the end of a file name
// ("sql" in "pcboard.sql") or of a path.
bool HasName(std::string_view text, std::string_view name) {
  for (size_t at = text.find(name); at != std::string_view::npos;
       at = text.find(name, at + 1)) {
    const size_t after = at + name.size();
    const bool open_before =
        at == 0 || (!IsNameChar(text[at - 1]) && text[at - 1] != '.' &&
                    text[at - 1] != '/');
    const bool open_after =
        name.back() == '_' ? after < text.size() && IsNameChar(text[after])
                           : after == text.size() || !IsNameChar(text[after]);
    if (open_before && open_after) return true;
  }
  return false;
}

// The names of `help` that `man_source` does not show.
std::vector<std::string> MissingFromManPage(std::string_view help,
                                            std::string_view man_source) {
  const std::string text = ManPageText(man_source);
  std::vector<std::string> missing;
  for (const std::string& name : HelpNames(help)) {
    if (!HasName(text, name)) missing.push_back(name);
  }
  return missing;
}

TEST(HelpAndManPage, EveryNameOfTheHelpIsInTheManPage) {
  const struct {
    const char* binary;
    const char* page;
    std::vector<std::string> some_names;  // names the help must yield
    std::string removed;  // a name taken out of a copy of the page
  } kCases[] = {
      {QUILLDEX_BIN,
       "quilldex.1",
       {"--help", "-h", "--version", "sql", "noforce", "QUILLDEX_CODEPAGE",
        "QUILLDEX_DRIVE_"},
       "noforce"},
      {CORVINE_BIN,
       "corvine.1",
       {"--help", "--version", "QUILLDEX_DRIVE_", "QUILLDEX_CODEPAGE"},
       "--version"},
      {PUBLISHER_BIN,
       "quilldex-publish.1",
       {"-b", "-j", "-c", "-k", "--asset", "--new-days", "--sql-append",
        "--wait", "--check", "noforce", "sql", "QUILLDEX_DRIVE_",
        "QUILLDEX_CODEPAGE"},
       "--sql-append"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.page);
    testsupport::TempDir dir;
    const testsupport::RunResult result =
        testsupport::RunProgram(c.binary, {"--help"}, dir.path());
    ASSERT_EQ(result.exit_code, 0);
    const std::vector<std::string> names = HelpNames(result.out);
    for (const std::string& name : c.some_names) {
      EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
          << name;
    }
    const std::string page =
        testsupport::ReadFile(std::string(TESTS_DIR) + "/../man/" + c.page);
    EXPECT_EQ(MissingFromManPage(result.out, page), std::vector<std::string>{});
    // The check sees a name the page lacks: every mention of one removed,
    // in its roff spelling (\- for each "-").
    std::string roff;
    for (char ch : c.removed) roff += ch == '-' ? "\\-" : std::string(1, ch);
    std::string without = page;
    for (size_t at = without.find(roff); at != std::string::npos;
         at = without.find(roff, at)) {
      without.erase(at, roff.size());
    }
    EXPECT_EQ(MissingFromManPage(result.out, without),
              std::vector<std::string>{c.removed});
  }
}

}  // namespace
