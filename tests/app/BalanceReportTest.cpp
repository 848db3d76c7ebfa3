// `talvrix report balance`: the levels played headless, the table, balance.csv and balance.svg.

#include "app/BalanceReport.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// One XML element as ParseXml saw its start tag. Text content and nesting are not kept, so the
// tests find elements by name and by their class attribute.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
};

/// A small strict XML reader: every element closed in order, every attribute quoted. Fills
/// `elements` in document order; false with `error` on the first fault.
bool ParseXml(const std::string& text, std::vector<Element>& elements, std::string& error) {
  // Names of the elements still waiting for their end tag, innermost last. An end tag must match
  // the back, so "<a><b></a>" fails with "mismatched </a>".
  std::vector<std::string> open;
  std::size_t i = 0;
  // Holds i by reference, so the message gives the offset reached at the moment of the failure. It
  // returns false so that a caller can report and leave in one statement.
  auto fail = [&error, &i](const std::string& what) {
    error = what + " at " + std::to_string(i);
    return false;
  };
  while (i < text.size()) {
    // Text between tags is passed over unread, except that a bare '>' is an error, since the '>'
    // of a tag is consumed together with that tag.
    if (text[i] != '<') {
      if (text[i] == '>') return fail("stray >");
      ++i;
      continue;
    }
    if (text.compare(i, 5, "<?xml") == 0) {
      const std::size_t end = text.find("?>", i);
      if (end == std::string::npos) return fail("open declaration");
      i = end + 2;
      continue;
    }
    // End tags have to be handled before the start tag code below, which would take the '/' for a
    // missing name.
    if (text.compare(i, 2, "</") == 0) {
      const std::size_t end = text.find('>', i);
      if (end == std::string::npos) return fail("open end tag");
      const std::string name = text.substr(i + 2, end - i - 2);
      if (open.empty() || open.back() != name) return fail("mismatched </" + name + ">");
      open.pop_back();
      i = end + 1;
      continue;
    }
    Element e;
    ++i;
    // Names are made of letters, digits and hyphens only, so a comment such as "<!-- x -->" is
    // refused as a nameless element. The cast is needed because std::isalnum is undefined for
    // negative char values.
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '-'))
      e.name += text[i++];
    if (e.name.empty()) return fail("nameless element");
    // Reads one attribute per round and leaves only at ">" or "/>", with i still on that mark. The
    // code after the loop relies on this.
    for (;;) {
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
      if (i >= text.size()) return fail("open tag");
      if (text[i] == '>' || text.compare(i, 2, "/>") == 0) break;
      std::string key;
      while (i < text.size() && text[i] != '=' &&
             !std::isspace(static_cast<unsigned char>(text[i])))
        key += text[i++];
      // The size check comes first so that text[i + 1] can be read. The quote must follow '='
      // directly: a = "1" and a='1' are both refused.
      if (i + 1 >= text.size() || text[i] != '=' || text[i + 1] != '"')
        return fail("unquoted attribute " + key);
      const std::size_t end = text.find('"', i + 2);
      if (end == std::string::npos) return fail("open attribute");
      // The value is kept raw, with entities such as &amp; left as they are. A repeated attribute
      // replaces the earlier one.
      e.attributes[key] = text.substr(i + 2, end - i - 2);
      i = end + 1;
    }
    // The loop ended on ">" or "/>", so a '/' here means the two-character ending, and such an
    // element never goes on the stack of open ones.
    const bool selfClosing = text[i] == '/';
    i += selfClosing ? 2 : 1;
    // The name is copied to the stack before the element is moved away in the next step; the other
    // way round, an emptied name could be pushed. Storing at the start tag puts a parent before
    // its children, so the root is the first element.
    if (!selfClosing) open.push_back(e.name);
    elements.push_back(std::move(e));
  }
  if (!open.empty()) return fail("unclosed <" + open.back() + ">");
  return true;
}

// Options for a report over levels from..to, both included. The output goes into a folder below
// the scratch directory, which keeps the files of differently named tests apart.
App::Options ReportOptions(const std::string& name, int from, int to, const std::string& progress) {
  App::Options o;
  o.headless = true;
  o.reportBalance = true;
  o.reportFrom = from;
  o.reportTo = to;
  o.reportProgress = progress;
  o.dataDir = TestSupport::ScratchDir(name);
  o.reportOut = o.dataDir + "/out";
  o.assetsDir = TestSupport::SourceDir() + "/assets";
  return o;
}

/// The fields of a CSV line by the names of the header line.
std::map<std::string, std::string> CsvRecord(const std::string& header, const std::string& line) {
  // Both lines are split in step. Header "a,b,c" with line "1,2" gives a=1, b=2 and an empty c;
  // surplus values are dropped. Quoted commas are not understood.
  std::map<std::string, std::string> record;
  std::istringstream names(header);
  std::istringstream values(line);
  std::string name;
  std::string value;
  while (std::getline(names, name, ',')) {
    // Once the line is used up, getline fails without touching its string, which would repeat the
    // previous field under the next name.
    if (!std::getline(values, value, ',')) value.clear();
    record[name] = value;
  }
  return record;
}

// Sets just the skilled player's level, outcome, time and money. The naive run counts as not
// played, which is why summaries of such rows say "naive won 0 of 0".
App::BalanceReport::Row MakeRow(int level, bool win, double seconds, int money) {
  App::BalanceReport::Row row;
  row.result.level = level;
  row.result.win = win;
  row.result.seconds = seconds;
  row.result.money = money;
  return row;
}

TEST(BalanceReport, ParsesTheSubcommand) {
  std::vector<std::string> args = {"talvrix", "report", "balance",    "--from",   "3",
                                   "--to",    "4",      "--progress", "continue", "--out",
                                   "/tmp/x",  "--seed", "9"};
  // The pointers lead into the strings of args, so args must neither grow nor go away while argv
  // is in use.
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  App::Options o;
  // Accepted arguments give -1, refused ones a status above 0, as the second half of the test
  // checks. Headless is expected to be on although no argument asks for it.
  ASSERT_EQ(App::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o), -1);
  EXPECT_TRUE(o.reportBalance);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.reportFrom, 3);
  EXPECT_EQ(o.reportTo, 4);
  EXPECT_EQ(o.reportProgress, "continue");
  EXPECT_EQ(o.reportOut, "/tmp/x");
  EXPECT_EQ(o.seed, 9u);

  // A backwards range and an unknown progress mode are refused.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"talvrix", "report", "balance", "--from", "5", "--to", "4"},
        std::vector<std::string>{"talvrix", "report", "balance", "--progress", "saved"},
        std::vector<std::string>{"talvrix", "report", "balance", "--to", "51"}}) {
    // The parser takes char*, so the const list is copied to get writable buffers.
    std::vector<std::string> copy = bad;
    std::vector<char*> badArgv;
    for (std::string& a : copy)
      badArgv.push_back(a.data());
    App::Options ignored;
    std::ostringstream quiet;
    // Whatever the parser prints about the bad arguments is caught here. Both streams must get
    // their old buffers back before quiet is destroyed, or they would write into a dead buffer.
    std::streambuf* oldOut = std::cout.rdbuf(quiet.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(quiet.rdbuf());
    const int status =
        App::ParseCommandLine(static_cast<int>(badArgv.size()), badArgv.data(), ignored);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    // The fourth word is the first flag of the bad command (--from, --progress or --to) and tells
    // which case failed.
    EXPECT_GT(status, 0) << bad[3];
  }
}

TEST(BalanceReport, FreshRangeWritesTableCsvAndSvg) {
  const App::Options o = ReportOptions("BalanceFresh", 4, 5, "fresh");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(App::BalanceReport::Run(o, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("summary: won 2 of 2 levels"), std::string::npos) << out.str();

  const std::string csv = TestSupport::ReadFile(std::filesystem::path(o.reportOut) / "balance.csv");
  std::istringstream lines(csv);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);)
    rows.push_back(line);
  // The header and one line for each of levels 4 and 5.
  ASSERT_EQ(rows.size(), 3u) << csv;
  EXPECT_EQ(rows[0].rfind("level,result,seconds,", 0), 0u);
  EXPECT_EQ(rows[1].rfind("4,win,", 0), 0u) << csv;
  EXPECT_EQ(rows[2].rfind("5,win,", 0), 0u) << csv;
  EXPECT_NE(rows[0].find(",bullets_offered,wall_line,naive_result,naive_seconds,"),
            std::string::npos)
      << csv;
  // Level 4 offers 43 bullets, 17 of them in the centre lane: the skilled player takes them all
  // and loads two guns, the naive one takes the centre's and loads one.
  const std::map<std::string, std::string> four = CsvRecord(rows[0], rows[1]);
  EXPECT_EQ(four.at("bullets_offered"), "43") << csv;
  EXPECT_EQ(four.at("bullets"), "43") << csv;
  EXPECT_EQ(four.at("guns_loaded"), "2") << csv;
  EXPECT_EQ(four.at("naive_result"), "win") << csv;
  EXPECT_EQ(four.at("naive_bullets"), "17") << csv;
  EXPECT_EQ(four.at("naive_guns_loaded"), "1") << csv;
  EXPECT_NE(out.str().find("naive won 2 of 2"), std::string::npos) << out.str();

  std::vector<Element> elements;
  std::string error;
  ASSERT_TRUE(ParseXml(TestSupport::ReadFile(std::filesystem::path(o.reportOut) / "balance.svg"),
                       elements, error))
      << error;
  ASSERT_FALSE(elements.empty());
  EXPECT_EQ(elements.front().name, "svg");
  // Counts bars by their full class text, such as "bar duration win". A class that was never met
  // reads as 0 below, so a missing kind of bar fails its check.
  std::map<std::string, int> bars;
  std::vector<std::string> limits;
  for (const Element& e : elements) {
    const auto cls = e.attributes.find("class");
    if (cls == e.attributes.end()) continue;
    if (e.name == "rect" && cls->second.rfind("bar ", 0) == 0) ++bars[cls->second];
    if (e.name == "line" && cls->second == "limit")
      limits.push_back(e.attributes.at("data-seconds"));
  }
  EXPECT_EQ(bars["bar duration win"], 2);
  EXPECT_EQ(bars["bar money win"], 2);
  EXPECT_EQ(bars["bar duration naive win"], 2);
  // Two levels with two players each make four wall bars, all of them won.
  EXPECT_EQ(bars["bar wall win"] + bars["bar wall naive win"], 4);
  // The comparison also fixes the order in which the limit lines stand in the drawing.
  EXPECT_EQ(limits, (std::vector<std::string>{"15", "90"}));

  // Nothing is drawn over anything else: the legend's keys sit above every chart's title, and
  // the limits' labels right of every bar.
  const auto number = [](const Element& e, const char* name) {
    return std::stod(e.attributes.at(name));
  };
  // In SVG y grows downwards, so the lowest key is the one with the largest y and the highest
  // title the one with the smallest. The starting values lose against the first real element.
  double lowestKey = 0.0;
  double highestTitle = 1e9;
  double barsRight = 0.0;
  std::vector<double> labelsLeft;
  for (const Element& e : elements) {
    const auto cls = e.attributes.find("class");
    if (cls == e.attributes.end()) continue;
    if (cls->second == "legend-key") {
      // A key is either a rectangle, whose lower edge is y plus height, or a line, whose y1 is
      // used.
      lowestKey = std::max(
          lowestKey, e.name == "rect" ? number(e, "y") + number(e, "height") : number(e, "y1"));
    }
    // Text in SVG stands on its y by default, so 16 is taken off to allow for the letters above
    // it.
    if (cls->second == "chart-title") highestTitle = std::min(highestTitle, number(e, "y") - 16);
    if (e.name == "rect" && cls->second.rfind("bar ", 0) == 0)
      barsRight = std::max(barsRight, number(e, "x") + number(e, "width"));
    if (cls->second == "limit-label") labelsLeft.push_back(number(e, "x"));
  }
  // Still 0 if no legend key was found, which would make the next comparison meaningless.
  EXPECT_GT(lowestKey, 0.0);
  EXPECT_LT(lowestKey, highestTitle);
  ASSERT_EQ(labelsLeft.size(), 2u);
  for (const double x : labelsLeft)
    EXPECT_GT(x, barsRight);
}

TEST(BalanceReport, NaivePlayerLosesWhereTheCentreLaneHoldsTooFewBullets) {
  // Level 13 keeps 11 of its 74 bullets in the centre lane, fewer than the first magazine's 15.
  const App::Options o = ReportOptions("BalanceNaive", 13, 13, "fresh");
  std::ostringstream out;
  std::ostringstream err;
  // A level lost by the naive player alone is a result, not an error: the exit status stays 0 and
  // the bounds report none.
  ASSERT_EQ(App::BalanceReport::Run(o, out, err), 0) << err.str();
  const std::string csv = TestSupport::ReadFile(std::filesystem::path(o.reportOut) / "balance.csv");
  const std::size_t split = csv.find('\n');
  // Cuts out the header and the first data line. With newlines at 10 and 16 the line starts at 11
  // and has 16 - 10 - 1 = 5 characters.
  const std::map<std::string, std::string> r =
      CsvRecord(csv.substr(0, split), csv.substr(split + 1, csv.find('\n', split + 1) - split - 1));
  EXPECT_EQ(r.at("result"), "win") << csv;
  EXPECT_EQ(r.at("guns_loaded"), "5") << csv;
  EXPECT_EQ(r.at("naive_result"), "lose") << csv;
  EXPECT_EQ(r.at("naive_bullets"), "11") << csv;
  EXPECT_EQ(r.at("naive_guns_loaded"), "0") << csv;
  EXPECT_EQ(r.at("naive_money"), "0") << csv;
  EXPECT_NE(out.str().find("naive won 0 of 1; out of bounds: none"), std::string::npos)
      << out.str();
}

TEST(BalanceReport, ContinuingProgressPlaysFromLevelOne) {
  // Level 1 is played for the save but only level 2 is reported.
  const App::Options o = ReportOptions("BalanceContinue", 2, 2, "continue");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(App::BalanceReport::Run(o, out, err), 0) << err.str();
  const std::string csv = TestSupport::ReadFile(std::filesystem::path(o.reportOut) / "balance.csv");
  // The newline in front ties the match to the start of a line, so a 1 in some other column does
  // not count.
  EXPECT_EQ(csv.find("\n1,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n2,win,"), std::string::npos) << csv;
  EXPECT_NE(out.str().find("summary: won 1 of 1 levels"), std::string::npos) << out.str();
}

TEST(BalanceReport, LevelsThatCannotBeSetUpExitOne) {
  for (const std::string progress : {"fresh", "continue"}) {
    App::Options o = ReportOptions("BalanceBroken" + progress, 1, 1, progress);
    // This test puts no level files into the assets folder it names. The run must then return 1
    // and explain itself on err, and still write a summary to out.
    o.assetsDir = TestSupport::ScratchDir("BalanceNoAssets");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(App::BalanceReport::Run(o, out, err), 1) << progress;
    EXPECT_NE(err.str().find("report balance"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("summary: no level played"), std::string::npos) << out.str();
  }
}

TEST(BalanceReport, SummaryNamesTheExtremesAndTheLevelsOutsideTheLimits) {
  struct Case {
    std::vector<App::BalanceReport::Row> rows;
    std::string wanted;
  };
  // The limits include their ends: 90.0 s passes, while 14.9 s and 90.5 s are listed. The lost
  // level 2 still counts as the longest. Neither it nor the 90.5 s of level 9 appears under "out
  // of bounds", which is a separate list with its own rules.
  const std::vector<Case> cases = {
      {{MakeRow(1, true, 20.0, 10), MakeRow(2, false, 40.0, 0)},
       "summary: won 1 of 2 levels, shortest level 1 (20.0 s), longest level 2 (40.0 s), "
       "outside 15..90 s: none; naive won 0 of 0; out of bounds: none\n"},
      {{MakeRow(7, true, 14.9, 10), MakeRow(8, true, 90.0, 0), MakeRow(9, true, 90.5, 0)},
       "summary: won 3 of 3 levels, shortest level 7 (14.9 s), longest level 9 (90.5 s), "
       "outside 15..90 s: level 7 (14.9 s), level 9 (90.5 s); naive won 0 of 0; out of bounds: "
       "none\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(App::BalanceReport::Summary(c.rows), c.wanted);
}

/// Levels 11..50 within every bound: the skilled player wins everything, each stretch of ten
/// lasts longer and reaches deeper; the naive player earns a tenth, with one gun, and loses five.
std::vector<App::BalanceReport::Row> BalancedRows() {
  std::vector<App::BalanceReport::Row> rows;
  for (int level = 11; level <= 50; ++level) {
    // Times run from 31 s to 70 s, all within 15..90. The averages per ten levels are 35.5, 45.5,
    // 55.5 and 65.5 s, so each stretch outlasts the one before.
    App::BalanceReport::Row row = MakeRow(level, true, 20.0 + level, 1000);
    row.offered = 76;
    // Whole-number division: levels 31 to 40 give 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, on
    // average 11.5. The four stretches average 4.8, 8.2, 11.5 and 14.8, so they keep rising.
    row.result.wallLine = level / 3;
    row.result.counters.gunsLoaded = 5;
    row.naivePlayed = true;
    row.naive = MakeRow(level, level > 45, 30.0, 100).result;
    // The naive player loses levels 12, 14, 16, 18 and 20 and wins all the others.
    row.naive.win = !(level >= 12 && level <= 20 && level % 2 == 0);
    row.naive.counters.gunsLoaded = 1;
    rows.push_back(row);
  }
  return rows;
}

TEST(BalanceReport, OutOfBoundsNamesEveryMissedBound) {
  using Rows = std::vector<App::BalanceReport::Row>;
  EXPECT_EQ(App::BalanceReport::OutOfBounds(BalancedRows()), std::vector<std::string>{});
  EXPECT_NE(App::BalanceReport::Summary(BalancedRows()).find("; out of bounds: none\n"),
            std::string::npos);
  struct Case {
    std::function<void(Rows&)> change;
    std::string wanted;
  };
  // Finds a level by position, which works because BalancedRows starts at level 11 and leaves no
  // gap. The return type is spelled out because the lambda would otherwise return a copy and the
  // changes would be lost.
  const auto at = [](Rows& rows, int level) -> App::BalanceReport::Row& {
    return rows[static_cast<std::size_t>(level - 11)];
  };
  // Each change breaks exactly one bound and must leave the others whole, since the test compares
  // the full list. The numbers follow from BalancedRows: 1000 against 800 money is 1.25x, and five
  // naive guns on the 20 odd levels leave the skilled player ahead on the 20 even ones. Setting
  // levels 11 to 20 to 80 s stays under the 90 s limit, yet beats the 45.5 s average of the next
  // stretch.
  const std::vector<Case> cases = {
      {[&](Rows& r) { at(r, 23).result.win = false; }, "level 23 lost"},
      {[&](Rows& r) { at(r, 24).result.seconds = 91.0; }, "level 24 lasts 91.0 s"},
      {[&](Rows& r) { at(r, 33).offered = 95; }, "level 33 offers 95 bullets"},
      {[&](Rows& r) { at(r, 17).offered = 70; }, "level 17 offers 70 bullets"},
      {[&](Rows& r) { at(r, 30).result.money = 600; }, "helicopter level 30 pays 600 against 1000"},
      {[](Rows& r) {
         for (auto& row : r)
           row.naive.money = 800;
       },
       "levels 11-50: skilled earns 1.25x the naive money"},
      {[](Rows& r) {
         for (auto& row : r)
           row.naive.counters.gunsLoaded = row.result.level % 2 ? 5 : 1;
       },
       "levels 11-50: skilled loads more guns on 20 of 40"},
      {[](Rows& r) {
         for (auto& row : r)
           row.naive.win = true;
       },
       "levels 11-50: naive loses 0 of 40"},
      {[](Rows& r) {
         for (auto& row : r)
           if (row.result.level > 40) row.result.wallLine = 10;
       },
       "levels 41-50 reach wall line 10.0 on average, not more than levels 31-40 (11.5)"},
      {[](Rows& r) {
         for (auto& row : r)
           if (row.result.level <= 20) row.result.seconds = 80.0;
       },
       "levels 21-30 last 45.5 s on average, not more than levels 11-20 (80.0 s)"},
  };
  for (const Case& c : cases) {
    // Every case starts from fresh rows, so no change carries over to the next.
    Rows rows = BalancedRows();
    c.change(rows);
    EXPECT_EQ(App::BalanceReport::OutOfBounds(rows), std::vector<std::string>{c.wanted});
    EXPECT_NE(App::BalanceReport::Summary(rows).find("; out of bounds: " + c.wanted + "\n"),
              std::string::npos)
        << App::BalanceReport::Summary(rows);
  }
  // The teaching levels' helicopter levels pay like their neighbours too.
  EXPECT_EQ(
      App::BalanceReport::OutOfBounds(
          {MakeRow(4, true, 30.0, 100), MakeRow(5, true, 30.0, 10), MakeRow(6, true, 30.0, 120)}),
      std::vector<std::string>{"helicopter level 5 pays 10 against 110"});
  // Part of the stretch says nothing of the skill bounds, which need all of it.
  Rows part = BalancedRows();
  // Leaves levels 11 to 30. A naive player who wins everything breaks a bound over the full range,
  // as in the cases above, but must go unreported here.
  part.resize(20);
  for (auto& row : part)
    row.naive.win = true;
  EXPECT_EQ(App::BalanceReport::OutOfBounds(part), std::vector<std::string>{});
}

TEST(BalanceReport, LostLevelsAreMarkedInTheSvg) {
  const std::vector<App::BalanceReport::Row> rows = {MakeRow(1, true, 30.0, 100),
                                                     MakeRow(2, false, 120.0, 0)};
  std::vector<Element> elements;
  std::string error;
  ASSERT_TRUE(ParseXml(App::BalanceReport::Svg(rows, "fresh"), elements, error)) << error;
  int lostBars = 0;
  bool legendSaysLose = false;
  for (const Element& e : elements) {
    const auto cls = e.attributes.find("class");
    // The whole class is compared, so the same level's bars in other charts are not counted. Only
    // level 2 is lost, hence exactly one match.
    if (e.name == "rect" && cls != e.attributes.end() && cls->second == "bar duration lose") {
      ++lostBars;
      EXPECT_EQ(e.attributes.at("data-level"), "2");
      EXPECT_NE(e.attributes.at("fill"), "#2e9e4f");
    }
    // Looks for the legend's group only; ParseXml drops the text inside it.
    if (e.name == "g" && cls != e.attributes.end() && cls->second == "legend")
      legendSaysLose = true;
  }
  EXPECT_EQ(lostBars, 1);
  EXPECT_TRUE(legendSaysLose);
}

}  // namespace
