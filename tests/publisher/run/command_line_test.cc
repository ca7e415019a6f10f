// The publisher's command line, and the small text functions of its run.
#include "publisher/run/command_line.h"

#include "gtest/gtest.h"
#include "publisher/board/areas.h"
#include "publisher/run/area_loop.h"

namespace publisher {
namespace {

// Hands lists of words to ParseOptions and compares the parsed fields, or the exact error text,
// with what is expected. An empty error means the command line was accepted, so the tests check it
// before they rely on the options. Parse only lets a test write the words as a braced list. Two
// more tests run tables of names and program output through AreaNumber and AfterBanner.
ParsedOptions Parse(const std::vector<std::string_view>& args) {
  return ParseOptions(args);
}

TEST(ParseOptions, TakesEveryOptionBeforeAndAfterTheConfiguration) {
  const ParsedOptions parsed =
      Parse({"-b",    "bin",       "-o",           "out",        "-j",
             "8",     "-c",        "board.cfg",    "NoForce",    "SQL",
             "-w",    "web",       "--asset",      "a.css",      "--asset",
             "b.gif", "--title",   "Lantern Cove", "--no-index", "--new-days",
             "7",     "--headers", "auto",         "-d",         "c=/srv/c",
             "-d",    "D=/srv/d",  "-u",           "850"});
  ASSERT_EQ(parsed.error, "");
  const Options& o = parsed.options;
  EXPECT_EQ(o.bin_dir, "bin");
  EXPECT_EQ(o.out_dir, "out");
  EXPECT_EQ(o.jobs, 8);
  // -c takes no value: the word after it, "board.cfg", is read as the configuration. Without -c
  // the mode is kAuto.
  EXPECT_EQ(o.corvine, CorvineMode::kAlways);
  EXPECT_EQ(o.config, "board.cfg");
  // NoForce and SQL are plain words, not options. They follow the configuration and count in any
  // letter case.
  EXPECT_TRUE(o.noforce);
  EXPECT_TRUE(o.sql);
  EXPECT_EQ(o.web_root, "web");
  // A repeated --asset adds to the list, in the order given, and does not replace the earlier one.
  EXPECT_EQ(o.assets, (std::vector<std::string>{"a.css", "b.gif"}));
  EXPECT_EQ(o.title, "Lantern Cove");
  EXPECT_TRUE(o.no_index);
  EXPECT_EQ(o.new_days, 7);
  EXPECT_EQ(o.headers, HeaderMode::kAuto);
  // Repeated -d options add up too, and the drive letter is stored as a capital: "c=/srv/c" gives
  // 'C'.
  EXPECT_EQ(o.drives, (DriveOptions{{'C', "/srv/c"}, {'D', "/srv/d"}}));
  EXPECT_EQ(o.code_page, "850");
  EXPECT_FALSE(o.check);
}

TEST(ParseOptions, DefaultsAndCheck) {
  // The configuration alone is a complete command line, so the other values checked here are the
  // defaults.
  const ParsedOptions plain = Parse({"board.cfg"});
  ASSERT_EQ(plain.error, "");
  EXPECT_EQ(plain.options.out_dir, ".");
  EXPECT_EQ(plain.options.jobs, 1);
  EXPECT_EQ(plain.options.new_days, 30);
  EXPECT_EQ(plain.options.corvine, CorvineMode::kAuto);
  EXPECT_EQ(plain.options.headers, HeaderMode::kConfig);
  // --check takes no value either, so "board.cfg" stays the configuration.
  const ParsedOptions check = Parse({"--check", "board.cfg", "-u", "437"});
  ASSERT_EQ(check.error, "");
  EXPECT_TRUE(check.options.check);
  EXPECT_EQ(check.options.config, "board.cfg");
  // --check takes the options of a publish in any order, as a publish does.
  for (const std::vector<std::string_view>& args :
       {std::vector<std::string_view>{"--check", "--headers", "auto", "-u",
                                      "437", "board.cfg"},
        {"--headers", "auto", "board.cfg", "--check", "-u", "437"},
        {"-u", "437", "board.cfg", "--headers", "auto", "--check"}}) {
    // The three lists hold the same words in different orders and must give the same options.
    const ParsedOptions any_order = Parse(args);
    ASSERT_EQ(any_order.error, "");
    EXPECT_TRUE(any_order.options.check);
    EXPECT_EQ(any_order.options.config, "board.cfg");
    EXPECT_EQ(any_order.options.headers, HeaderMode::kAuto);
    EXPECT_EQ(any_order.options.code_page, "437");
  }
  // Neither --help nor --version needs a configuration file to be recognised.
  EXPECT_TRUE(Parse({"-k", "--help"}).options.help);
  EXPECT_TRUE(Parse({"--version"}).options.version);
  // Zero is a valid wait, unlike for -j and --new-days, whose ranges start at 1.
  const ParsedOptions waiting = Parse({"--wait", "0", "--sql-append", "b.cfg"});
  ASSERT_EQ(waiting.error, "");
  EXPECT_EQ(waiting.options.wait_seconds, 0);
  EXPECT_TRUE(waiting.options.sql_append);
}

TEST(ParseOptions, RefusesWrongCommandLines) {
  // An option that needs a value takes the next word whatever it looks like, so "--headers b.cfg"
  // complains about b.cfg. The first plain word becomes CONFIG, even "noforce", and the complaint
  // then falls on the word after it. Numbers are refused outside their range, such as 36501
  // against 36500, and with a leading zero, such as "08".
  const struct {
    std::vector<std::string_view> args;
    const char* error;
  } kCases[] = {
      {{}, "no configuration file given"},
      {{"-j", "0", "b.cfg"},
       "-j wants a whole number from 1 to 256, not \"0\""},
      {{"-j", "08", "b.cfg"},
       "-j wants a whole number from 1 to 256, not \"08\""},
      {{"-j", "x", "b.cfg"},
       "-j wants a whole number from 1 to 256, not \"x\""},
      {{"b.cfg", "-j"}, "-j needs a value"},
      {{"b.cfg", "force"},
       "\"force\" is neither noforce nor sql (\"b.cfg\" was taken as CONFIG, "
       "the configuration file, which comes first)"},
      {{"noforce", "b.cfg"},
       "\"b.cfg\" is neither noforce nor sql (\"noforce\" was taken as "
       "CONFIG, the configuration file, which comes first)"},
      {{"--check", "--headers", "b.cfg", "auto"},
       "--headers wants auto or config, not \"b.cfg\""},
      {{"-x", "b.cfg"}, "unknown option -x"},
      {{"-u", "1252", "b.cfg"},
       "-u wants the code page 437 or 850, not \"1252\""},
      {{"-d", "C", "b.cfg"},
       "-d wants LETTER=FOLDER, such as C=/srv/bbs/c, not \"C\""},
      {{"-d", "1=/x", "b.cfg"},
       "-d wants LETTER=FOLDER, such as C=/srv/bbs/c, not \"1=/x\""},
      {{"-d", "C=", "b.cfg"},
       "-d wants LETTER=FOLDER, such as C=/srv/bbs/c, not \"C=\""},
      {{"--headers", "4", "b.cfg"},
       "--headers wants auto or config, not \"4\""},
      {{"--new-days", "-3", "b.cfg"},
       "--new-days wants a whole number from 1 to 36500, not \"-3\""},
      {{"--new-days", "36501", "b.cfg"},
       "--new-days wants a whole number from 1 to 36500, not \"36501\""},
      {{"--wait", "x", "b.cfg"},
       "--wait wants a whole number of seconds from 0 to 86400, not \"x\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.error);
    // The whole message is compared, so a new wording or limit has to be changed in the table as
    // well. A line accepted by mistake gives "" and fails here.
    EXPECT_EQ(Parse(c.args).error, c.error);
  }
}

TEST(AreaNumber, OnlyPlainNumbersOfDatFiles) {
  // 0 means "not an area's file", which is why "0.dat" gives no area. "012.dat" is refused too,
  // otherwise it and "12.dat" would both be area 12. The ending counts in any letter case, but
  // nothing may follow it.
  const struct {
    const char* name;
    unsigned long long number;
  } kCases[] = {{"1.dat", 1},   {"12.dat", 12}, {"256.dat", 256},
                {"012.dat", 0}, {"0.dat", 0},   {"a.dat", 0},
                {"1.DAT", 1},   {".dat", 0},    {"1.dat.bak", 0},
                {"1a.dat", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AreaNumber(c.name), c.number);
  }
}

TEST(AfterBanner, KeepsWhatTheProgramSaidAfterItsBanner) {
  const std::string banner =
      "QUILLDEX v1.5\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"
      "If you are using this program, let me know by email, thanks.\r\n\r\n";
  // The message ends in "\r\n" when it goes in and in "\n" when it comes out: carriage returns are
  // dropped.
  EXPECT_EQ(AfterBanner(banner + "dirs\\DIR2 stated in 2.dat doesnt exist\r\n"),
            "dirs\\DIR2 stated in 2.dat doesnt exist\n");
  EXPECT_EQ(AfterBanner(banner), "");
  // Text without a known banner comes back whole, so an unexpected message is not lost.
  EXPECT_EQ(AfterBanner("no banner at all\n"), "no banner at all\n");
  // The other program's banner ends with a different line, and the blank line after it is dropped
  // as well.
  EXPECT_EQ(AfterBanner("CORVINE\n7\ndont forget to modify line 6 of each .DAT "
                        "which were created\n\nDIR.LST doesnt exist\n"),
            "DIR.LST doesnt exist\n");
}

}  // namespace
}  // namespace publisher
