// The options of the `dorvik` command: values, defaults and usage errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "host/options.h"
#include "tests/support/scratch_dir.h"

namespace {

using host::Options;
using host::Parsed;
using host::ParseOptions;

// Turns argument lists into Options and compares the fields, the outcome (Run, Help, Version or
// Error) and the exact error text. Parsing and looking at the disk are two steps: ParseOptions
// accepts paths that do not exist or are of the wrong kind, and host::CheckPaths, called on the
// parsed Options, then reports on them and may put a file in the place of a folder. Most cases use
// a fresh Options, so that no value is left over from an earlier parse.
Parsed Parse(std::vector<std::string> args, Options* o, std::string* error) {
  return ParseOptions(args, o, error);
}

TEST(CommandOptions, ReadsEveryOption) {
  Options o;
  std::string error;
  ASSERT_EQ(Parse({"--headless", "--script",       "s.txt",     "--events=-",      "--screen",
                   "800x600",    "--depth",        "8",         "--seed",          "42",
                   "--mode",     "standard",       "--drive",   "d=/tmp",          "--drive",
                   "E=/srv",     "--workdir",      "/",         "--windows-dir",   "/win",
                   "--cmdline",  "-x 1",           "--fail",    "GlobalAlloc:3:2", "--fail",
                   "SetTimer",   "--snapshot-dir", "/tmp/shots"},
                  &o, &error),
            Parsed::Run)
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(*o.script, "s.txt");
  EXPECT_EQ(*o.events, "-");
  EXPECT_EQ(o.screenWidth, 800);
  EXPECT_EQ(o.screenHeight, 600);
  EXPECT_EQ(o.depth, 8);
  EXPECT_EQ(*o.seed, 42u);
  EXPECT_EQ(o.mode, run::WinMode::Standard);
  ASSERT_EQ(o.drives.size(), 2u);
  // The drive letter was given as a lower-case d and is stored in upper case; repeated --drive
  // options are kept in the order given.
  EXPECT_EQ(o.drives[0], (std::pair<char, std::string>('D', "/tmp")));
  EXPECT_EQ(o.drives[1].first, 'E');
  EXPECT_EQ(o.workDir, "/");
  EXPECT_EQ(o.windowsDir, "/win");
  // One argument stays one value, with its space and its leading dash.
  EXPECT_EQ(o.cmdline, "-x 1");
  ASSERT_EQ(o.faults.size(), 2u);
  EXPECT_EQ(o.faults[0].fault, testing_controls::Fault::GlobalAlloc);
  // "GlobalAlloc:3:2" splits into the call's name, nth 3 and count 2.
  EXPECT_EQ(o.faults[0].nth, 3);
  EXPECT_EQ(o.faults[0].count, 2);
  // "SetTimer" came without numbers, and both then default to 1.
  EXPECT_EQ(o.faults[1].nth, 1);
  EXPECT_EQ(o.faults[1].count, 1);
}

TEST(CommandOptions, DefaultsAndTheShowForm) {
  Options o;
  std::string error;
  ASSERT_EQ(Parse({"pics/a.bmp", "--run", "2000", "--snapshot", "x.png"}, &o, &error), Parsed::Run);
  EXPECT_FALSE(o.headless);
  // Script, events and seed stay unset when not given, which differs from being given an empty
  // text or a seed of 0.
  EXPECT_FALSE(o.script);
  EXPECT_FALSE(o.events);
  EXPECT_EQ(o.screenWidth, 1024);
  EXPECT_EQ(o.screenHeight, 768);
  EXPECT_EQ(o.depth, 24);
  EXPECT_FALSE(o.seed);
  EXPECT_EQ(o.mode, run::WinMode::Enhanced);
  EXPECT_EQ(o.files.at(0), "pics/a.bmp");
  EXPECT_EQ(o.runMs, 2000);
  EXPECT_EQ(*o.snapshot, "x.png");
  Options h;
  // Help is an outcome of its own, returned even though a valid option comes before it.
  EXPECT_EQ(Parse({"--headless", "--help"}, &h, &error), Parsed::Help);
  EXPECT_EQ(Parse({"--version"}, &h, &error), Parsed::Version);
}

TEST(CommandOptions, GnuConventions) {
  Options o;
  std::string error;
  // Values joined or apart, a prefix of a name, options after operands, and
  // `--` before an operand that looks like an option.
  ASSERT_EQ(
      Parse({"--depth=16", "--scre", "320x240", "--events", "-", "--", "-odd.bmp"}, &o, &error),
      Parsed::Run)
      << error;
  EXPECT_EQ(o.depth, 16);
  // "--scre" is long enough to tell --screen from --script; the shorter "--s" is refused as
  // ambiguous in UsageErrors.
  EXPECT_EQ(o.screenWidth, 320);
  // A lone "-" is a good value for --events, but as a FILE it is an error.
  EXPECT_EQ(*o.events, "-");
  EXPECT_EQ(o.files.at(0), "-odd.bmp");
  Options later;
  ASSERT_EQ(Parse({"a.bmp", "--headless", "--cmdline", "-x"}, &later, &error), Parsed::Run);
  EXPECT_TRUE(later.headless);
  EXPECT_EQ(later.files.at(0), "a.bmp");
  // The argument after --cmdline is its value even with a dash in front; "-x" standing alone is an
  // unknown option.
  EXPECT_EQ(later.cmdline, "-x");
  for (const char* help : {"-h", "--help", "--hel"}) {
    Options h;
    EXPECT_EQ(Parse({"--headless", help}, &h, &error), Parsed::Help) << help;
  }
  Options v;
  EXPECT_EQ(Parse({"-V"}, &v, &error), Parsed::Version);
}

TEST(CommandOptions, UsageErrors) {
  // An unknown option is reported without its "=value", while a bad value is quoted whole. For
  // --fail the nth call counts from 1, so "GlobalAlloc:0" is refused although leaving the number
  // out is fine.
  struct {
    std::vector<std::string> args;
    const char* error;
  } const cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--frobnicate=3"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"--s", "x"}, "ambiguous option --s"},
      {{"--script"}, "--script needs a value"},
      {{"-"}, "FILE cannot be standard input"},
      {{"--depth", "15"}, "bad value for --depth: \"15\""},
      {{"--screen", "1024"}, "bad value for --screen: \"1024\""},
      {{"--screen", "10x10"}, "bad value for --screen: \"10x10\""},
      {{"--mode", "protected"}, "bad value for --mode: \"protected\""},
      {{"--drive", "CC=/x"}, "bad value for --drive: \"CC=/x\""},
      {{"--seed", "-3"}, "bad value for --seed: \"-3\""},
      {{"--run", "soon"}, "bad value for --run: \"soon\""},
      {{"--fail", "NoSuchCall"}, "bad value for --fail: \"NoSuchCall\""},
      {{"--fail", "GlobalAlloc:0"}, "bad value for --fail: \"GlobalAlloc:0\""},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--script", "s", "a.bmp"}, "--script does not take FILE, --run, --snapshot or --record"},
      {{"--script", "s", "--record", "a.gif"},
       "--script does not take FILE, --run, --snapshot or --record"},
      {{"--record", "a.avi"}, "bad value for --record: \"a.avi\""},
      {{"--control", "-", "--events", "e"},
       "--control does not take --script, --events, FILE, --run, --snapshot or --record"},
      {{"\xF0\x9F\x98\x80.bmp"}, "\"\xF0\x9F\x98\x80.bmp\" cannot be written in code page 932"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    Options o;
    std::string error;
    EXPECT_EQ(Parse(c.args, &o, &error), Parsed::Error);
    // The whole text is compared, so a change to a message's wording has to be made in the table
    // too.
    EXPECT_EQ(error, c.error);
  }
  // Only the name must be spelt in code page 932; a folder is served by a
  // drive of its own.
  Options o;
  std::string error;
  EXPECT_EQ(Parse({"\xF0\x9F\x98\x80/a.bmp"}, &o, &error), Parsed::Run) << error;
}

TEST(CommandOptions, PathsAreCheckedAgainstTheDisk) {
  testsupport::ScratchDir scratch;
  const std::filesystem::path& dir = scratch.path();
  std::string file = (dir / "a.bmp").string();
  // Created and left empty: it exists, so it can be named as FILE, but it is not a picture, so the
  // folder holding only this file has nothing to show.
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  std::string d = dir.string();
  // A relative --snapshot is looked up under --snapshot-dir, so "." is reported as the folder's
  // path with "/." added. A FILE that does not exist is accepted, and "-" is not looked up on the
  // disk. The last row accepts a --windows-dir and a drive that share a directory not there yet,
  // whereas --workdir must exist.
  struct {
    std::vector<std::string> args;
    std::string error;  // empty: accepted
  } const cases[] = {
      {{d}, d + ": holds no file that Dorvik can show"},
      {{"--headless", "--script", d}, d + ": Is a directory"},
      {{"--headless", "--script", d + "/none"}, d + "/none: No such file or directory"},
      {{"--events", d, file}, d + ": Is a directory"},
      {{"--snapshot", d, file}, d + ": Is a directory"},
      {{"--snapshot-dir", d, "--snapshot", "."}, d + "/.: Is a directory"},
      {{"--workdir", "/no/such/dir"}, "/no/such/dir: No such file or directory"},
      {{"--workdir", file}, file + ": Not a directory"},
      {{"--drive", "D=" + file}, file + ": Not a directory"},
      {{"--windows-dir", file}, file + ": Not a directory"},
      {{"--snapshot", "-", "--events", "-", d + "/missing.bmp"}, ""},
      {{"--windows-dir", d + "/new", "--drive", "D=" + d + "/new", file}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    Options o;
    std::string error;
    // Even the rows with a bad path must parse; their error may come only from CheckPaths.
    ASSERT_EQ(Parse(c.args, &o, &error), Parsed::Run) << error;
    error.clear();
    // The result and the text must agree: true with no error, false with one.
    EXPECT_EQ(host::CheckPaths(o, &error), c.error.empty());
    EXPECT_EQ(error, c.error);
  }
  // A folder stands for the first file in it that Dorvik can show and whose
  // name code page 932 spells.
  for (const char* name : {"b.bmp", "a\xe2\x82\xac.bmp"}) {
    std::FILE* shown = std::fopen((dir / name).string().c_str(), "w");
    ASSERT_NE(shown, nullptr);
    // These two bytes, the signature that opens a BMP file, are enough for a file to count as one
    // that can be shown.
    std::fputs("BM", shown);
    std::fclose(shown);
  }
  Options o;
  std::string error;
  ASSERT_EQ(Parse({d}, &o, &error), Parsed::Run) << error;
  EXPECT_TRUE(host::CheckPaths(o, &error)) << error;
  // By name, a.bmp and the one with the euro sign both sort before b.bmp. The first is empty and
  // the second cannot be spelt in code page 932, so b.bmp is chosen, and CheckPaths has written it
  // into files in place of the folder.
  EXPECT_EQ(o.files, std::vector<std::string>{(dir / "b.bmp").string()});
}

TEST(CommandOptions, MemoryTakesMegabytesOrClassic) {
  // With no option the limits are the defaults. A number is in units of 2^20 bytes: 100 becomes
  // 100 << 20, or 104857600 bytes.
  struct {
    std::vector<std::string> args;
    run::MemoryLimits limits;
  } const cases[] = {
      {{}, run::DefaultMemoryLimits()},
      {{"--memory", "classic"}, run::ClassicMemoryLimits()},
      {{"--memory=2048"}, run::MemoryLimitsOfTotal(2048ull << 20)},
      {{"--memory", "100"}, run::MemoryLimitsOfTotal(100ull << 20)},
  };
  for (const auto& c : cases) {
    Options o;
    std::string error;
    ASSERT_EQ(Parse(c.args, &o, &error), Parsed::Run) << error;
    EXPECT_EQ(o.memory.block, c.limits.block);
    EXPECT_EQ(o.memory.total, c.limits.total);
    EXPECT_EQ(o.memory.classic, c.limits.classic);
  }
  // The loop above compares only with what MemoryLimitsOfTotal returns; these two lines fix its
  // numbers. With a total of 100 MB one block may take it all, while with 2048 MB a block is
  // limited to 256 MB.
  EXPECT_EQ(run::MemoryLimitsOfTotal(100ull << 20).block, 100ull << 20);
  EXPECT_EQ(run::MemoryLimitsOfTotal(2048ull << 20).block, 256ull << 20);
  // Zero is refused though it is a number, "-5" is read as the value and not as an option, and
  // "classic2" shows that the word must match to its end.
  for (const char* bad : {"0", "lots", "-5", "classic2"}) {
    Options o;
    std::string error;
    EXPECT_EQ(Parse({"--memory", bad}, &o, &error), Parsed::Error);
    EXPECT_EQ(error, std::string("bad value for --memory: \"") + bad + "\"");
  }
}

}  // namespace
