// The command line: values refused with a reason, the version, and the seed of a run.

#include "app/Options.h"

#include <cstdint>
#include <iostream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/HeadlessWorld.h"
#include "tests/support/LogCapture.h"

namespace GameInfo {
// Declared by hand and not through a header, so this line has to be kept in step with the
// definition.
const char* Version();
}

namespace {

struct Parsed {
  // -1 means go on and run, 0 means done with success, and above 0 means the arguments were
  // refused.
  int status = 0;
  std::string out;
  std::string err;
  App::Options options;
};

// Parses `args` as a command line, with the program name put in front. The insert comes before
// argv is filled because it may move the strings that argv points into.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "talvrix");
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  Parsed p;
  std::ostringstream out;
  std::ostringstream err;
  p.status = App::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), p.options, out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

TEST(Options, RefusesValuesThatWouldBeMisread) {
  struct Case {
    std::vector<std::string> args;
    // Part of the expected message; some cases give only its beginning, since the range is spelled
    // out in another case for the same option.
    std::string reason;
  };
  // The limits are tried from just outside: 18446744073709551615 is 2^64 - 1, the largest 64-bit
  // seed, so the value ending in 616 is the first one too large. Signs, leading blanks, hex
  // prefixes, fractions and trailing letters are refused as well, so no value is read in part.
  const std::vector<Case> cases = {
      {{"--data-dir", ""}, "--data-dir: empty"},
      {{"--data-dir=", "--check-content"}, "--data-dir: \"--check-content\" looks like an option"},
      {{"--assets", ""}, "--assets: empty"},
      {{"--screenshot", ""}, "--screenshot: empty"},
      {{"report", "balance", "--out", ""}, "--out: empty"},
      {{"--seed", "-1"}, "--seed: \"-1\" is not a whole number from 0 to 18446744073709551615"},
      {{"--seed", "18446744073709551616"}, "--seed: \"18446744073709551616\" is not a whole"},
      {{"--seed", "0x10"}, "--seed: \"0x10\" is not a whole number"},
      {{"--seed", ""}, "--seed: \"\" is not a whole number"},
      {{"--levels", "3x"}, "--levels: \"3x\" is not a whole number from 1 to 100000"},
      {{"--levels", "0"}, "--levels: \"0\" is not a whole number"},
      {{"--frames", "-1"}, "--frames: \"-1\" is not a whole number from 0 to 2147483647"},
      {{"--frames", "99999999999"}, "--frames: \"99999999999\" is not a whole number"},
      {{"--play-level", "2.5"}, "--play-level: \"2.5\" is not a whole number"},
      {{"--play-level", " 3"}, "--play-level: \" 3\" is not a whole number"},
      {{"report", "balance", "--from", "3x"}, "--from: \"3x\" is not a whole number from 1 to 50"},
      {{"report", "balance", "--to", "0x3"}, "--to: \"0x3\" is not a whole number"},
      {{"report", "balance", "--from", "5", "--to", "4"}, "--from 5 is after --to 4"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    // Labels a failure with the last two arguments, so each case needs at least two.
    const std::string what = c.args[c.args.size() - 2] + " '" + c.args.back() + "'";
    EXPECT_GT(p.status, 0) << what;
    EXPECT_NE(p.err.find(c.reason), std::string::npos) << what << ": " << p.err;
    EXPECT_TRUE(p.out.empty()) << what << ": " << p.out;
  }
}

TEST(Options, ReadsNumbersAsDecimalToTheirLimits) {
  // A leading zero does not mean octal: 010 is read as 10, not 8. The seed is the largest one
  // accepted, and 0 is a valid number of frames.
  Parsed p = Parse({"--play-level", "010", "--frames", "0", "--seed", "18446744073709551615"});
  ASSERT_EQ(p.status, -1) << p.err;
  EXPECT_EQ(p.options.playLevel, 10);
  EXPECT_EQ(p.options.frames, 0);
  EXPECT_EQ(p.options.seed, std::numeric_limits<std::uint64_t>::max());
  p = Parse({"--seed", "0", "--levels", "100000"});
  ASSERT_EQ(p.status, -1) << p.err;
  EXPECT_EQ(p.options.seed, 0u);
  EXPECT_EQ(p.options.levels, 100000);
}

TEST(Options, VersionPrintsTheGamesVersionAndExitsZero) {
  const Parsed p = Parse({"--version"});
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.out, std::string("talvrix ") + App::ProgramVersion() + "\n");
  EXPECT_TRUE(p.err.empty()) << p.err;
  // regex_match has to cover the whole string, so a suffix after the third number would fail.
  EXPECT_TRUE(std::regex_match(App::ProgramVersion(), std::regex(R"(\d+\.\d+\.\d+)")))
      << App::ProgramVersion();
  // The package's version and the one the game itself reports are the same.
  EXPECT_STREQ(App::ProgramVersion(), GameInfo::Version());
}

TEST(Options, SeedIsDrawnFreshWhenNotGiven) {
  const Parsed a = Parse({"--headless"});
  const Parsed b = Parse({"--headless"});
  ASSERT_EQ(a.status, -1);
  ASSERT_EQ(b.status, -1);
  EXPECT_TRUE(a.options.seedDrawn);
  EXPECT_TRUE(b.options.seedDrawn);
  // Both lines are parsed in the same process in quick succession, so a fixed default would show
  // up here as two equal seeds.
  EXPECT_NE(a.options.seed, b.options.seed);

  const Parsed given = Parse({"--headless", "--seed", "5"});
  ASSERT_EQ(given.status, -1);
  EXPECT_FALSE(given.options.seedDrawn);
  EXPECT_EQ(given.options.seed, 5u);
}

/// Runs the program on `args` as main() does; its standard output and the "seed" log line.
struct Ran {
  int status = 0;
  std::string out;
  // Stays empty when the run logged no such line.
  std::string seedLine;
};

// Parses the arguments, runs the program in this process and collects what it wrote. Capturing the
// log starts before App::Run, so the seed line is caught even if it is the first one.
Ran RunProgram(std::vector<std::string> args) {
  Parsed p = Parse(std::move(args));
  EXPECT_EQ(p.status, -1) << p.err;
  Ran ran;
  TestSupport::LogCapture log;
  std::ostringstream out;
  std::streambuf* const old = std::cout.rdbuf(out.rdbuf());
  ran.status = App::Run(p.options);
  // std::cout must get its own buffer back before `out` is destroyed, or later output would go to
  // a buffer that no longer exists.
  std::cout.rdbuf(old);
  ran.out = out.str();
  if (const auto* line = log.Find("seed ")) ran.seedLine = line->text;
  return ran;
}

TEST(Options, DrawnSeedIsLoggedAndReplaysTheRun) {
  // Level 51 replays the fifty in an order shuffled with the run's draws.
  const std::string assets = TestSupport::SourceDir() + "/assets";
  const Ran first = RunProgram({"--play-level", "51", "--assets", assets, "--data-dir",
                                TestSupport::ScratchDir("OptionsSeedFirst")});
  ASSERT_EQ(first.status, 0) << first.out;
  std::smatch m;
  // The group takes the digits of the seed for the replay. The bracketed remark marks a drawn
  // seed; the replay, given its seed, logs the number alone.
  ASSERT_TRUE(std::regex_match(first.seedLine, m, std::regex(R"(seed (\d+) \(drawn.*)")))
      << first.seedLine;
  const std::string seed = m[1];

  // The replay has a data folder of its own, so nothing the first run saved can affect it and the
  // seed is what ties the two together.
  const Ran replay = RunProgram({"--play-level", "51", "--assets", assets, "--data-dir",
                                 TestSupport::ScratchDir("OptionsSeedReplay"), "--seed", seed});
  ASSERT_EQ(replay.status, 0) << replay.out;
  EXPECT_EQ(replay.seedLine, "seed " + seed);
  EXPECT_EQ(replay.out, first.out);
  EXPECT_EQ(first.out.rfind("level 51: ", 0), 0u) << first.out;
}

}  // namespace
