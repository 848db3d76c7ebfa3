#include "sdk/RecordLog.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "sdk/AdMediation.h"
#include "sdk/AnalyticsRemoteConfig.h"
#include "sdk/Attribution.h"
#include "sdk/Settings.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/NonRegularFiles.h"

namespace {

// Creates the file when it is missing. Binary mode keeps each byte as given, and the stream closes
// on return, so the bytes are in the file before a log opens it.
void AppendRaw(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
}

// Builds a line with the four fields of a sound record. The name goes in unescaped, so pass only
// names without quotes or backslashes.
std::string RecordLine(int frame, const std::string& name) {
  return "{\"t\":0.5,\"frame\":" + std::to_string(frame) + ",\"name\":\"" + name +
         "\",\"params\":{}}\n";
}

TEST(RecordLog, EventsAreJsonLinesThatOutliveTheStandIns) {
  const std::string dir = TestSupport::ScratchDir("sdk-records");
  {
    TestSupport::HeadlessWorld w;
    Sdk::Settings::Current().dataDir = dir;
    // Five frames first, so the event carries frame 5 and t = 5/60, about 0.083 seconds; the
    // single frame further down gives the second event frame 6.
    w.RunFrames(5);
    auto& analytics = Sdk::AnalyticsRemoteConfig::Get();
    analytics.LogEvent("start_level_001");
    w.RunFrames(1);
    // One param of each kind: the comparison below needs 3 to come back as an integer and 0.5 as a
    // double.
    analytics.LogEvent(
        "ad_impression",
        {{"ad_source", std::string("net")}, {"count", std::int64_t{3}}, {"value", 0.5}});
    Sdk::Attribution::Get().SendEvent("completed_level_1");
    Sdk::Attribution::Get().LogAdRevenue("net", Sdk::MediationNetwork::AdMediation, 0.02, "USD",
                                         {{"ad_unit", "7"}});
  }
  // A hand edit that is not JSON, after the game wrote the file: readers skip it.
  AppendRaw(dir + "/events-analytics.jsonl", "not json at all\n");

  const int warningsBefore = Engine::Log::WarningCount();
  const Sdk::RecordFile analytics = Sdk::ReadRecords(dir + "/events-analytics.jsonl");
  EXPECT_EQ(analytics.damagedLines, 1);
  EXPECT_EQ(Engine::Log::WarningCount(), warningsBefore + 1);
  ASSERT_EQ(analytics.records.size(), 2u);
  EXPECT_EQ(analytics.records[0].name, "start_level_001");
  EXPECT_EQ(analytics.records[0].frame, 5);
  EXPECT_NEAR(analytics.records[0].t, 5.0 / 60.0, 1e-9);
  EXPECT_TRUE(analytics.records[0].params.empty());
  EXPECT_EQ(analytics.records[1].frame, 6);
  EXPECT_EQ(analytics.records[1].params,
            (std::vector<Sdk::Param>{
                {"ad_source", std::string("net")}, {"count", std::int64_t{3}}, {"value", 0.5}}));

  const Sdk::RecordFile attribution = Sdk::ReadRecords(dir + "/events-attribution.jsonl");
  ASSERT_EQ(attribution.records.size(), 1u);
  EXPECT_EQ(attribution.records[0].name, "completed_level_1");
  const Sdk::RecordFile revenue = Sdk::ReadRecords(dir + "/ad-revenue.jsonl");
  ASSERT_EQ(revenue.records.size(), 1u);
  // The call's own arguments come first, the network enum written as text, and the caller's extra
  // ad_unit follows them. Comparing vectors checks this order as well as the values.
  EXPECT_EQ(revenue.records[0].params,
            (std::vector<Sdk::Param>{{"network", std::string("net")},
                                     {"mediation_network", std::string("AdMediation")},
                                     {"revenue", 0.02},
                                     {"currency", std::string("USD")},
                                     {"ad_unit", std::string("7")}}));
}

// What the first append of a run does with the file an earlier run left behind.
TEST(RecordLog, AnExistingFileIsCheckedWhenOpened) {
  const std::string two = RecordLine(1, "a") + RecordLine(2, "b");
  std::string longHistory = "\x01\x02 junk from long ago\n";
  std::size_t longRecords = 0;
  // Adds records until the history is longer than CHECK_BYTES, which puts the start of the junk
  // line before the tail that is checked on opening. longRecords counts the sound records for the
  // expected total.
  for (; longHistory.size() <= Sdk::RecordLog::CHECK_BYTES; ++longRecords)
    longHistory += RecordLine(7, "old");

  // Kept: the old bytes stay and the new record follows them. TailDropped: only an unfinished last
  // record is cut, with a warning. SetAside: the whole file moves to a .damaged- name, with an
  // error, and a new file starts with the new record.
  enum class Outcome { Kept, TailDropped, SetAside };
  struct Case {
    const char* name;
    std::string before;
    Outcome outcome;
    /// Records the file holds afterwards, the new one included.
    std::size_t recordsAfter;
    /// Lines a reader skips afterwards.
    int damagedAfter = 0;
  };
  // The 3 is two old records plus the new one; 1 means a fresh file. A missing last line end must
  // not glue the new record to the second one. A tail that starts like a record is cut, while
  // "oops" does not, so that file goes aside whole. The binary case passes its length, 9, because
  // its zero bytes would otherwise end the string early.
  const Case cases[] = {
      {"sound", two, Outcome::Kept, 3},
      {"blank-lines", RecordLine(1, "a") + "\n  \n" + RecordLine(2, "b"), Outcome::Kept, 3},
      {"last-line-end-missing", two.substr(0, two.size() - 1), Outcome::Kept, 3},
      {"half-written-last-line", two + "{\"t\":1.25,\"frame\":9,\"na", Outcome::TailDropped, 3},
      {"garbage-line", RecordLine(1, "a") + "not json at all\n" + RecordLine(2, "b"),
       Outcome::SetAside, 1},
      {"record-fields-missing", two + "{\"name\":\"c\"}\n", Outcome::SetAside, 1},
      {"binary-junk", std::string("\x7f\x45\x4c\x46\0\0\xff\xfe\x01", 9), Outcome::SetAside, 1},
      {"stray-text-tail", two + "oops", Outcome::SetAside, 1},
      // Only the tail is read on opening; a reader still skips the old damage.
      {"damage-older-than-the-checked-tail", longHistory, Outcome::Kept, longRecords + 1, 1},
  };
  for (const Case& c : cases) {
    const std::string dir = TestSupport::ScratchDir(std::string("sdk-records-open-") + c.name);
    const std::string path = dir + "/events-attribution.jsonl";
    AppendRaw(path, c.before);
    const int errors = Engine::Log::ErrorCount();
    const int warnings = Engine::Log::WarningCount();
    std::string aside;
    {
      TestSupport::HeadlessWorld w;
      Sdk::Settings::Current().dataDir = dir;
      Sdk::Attribution::Get().SendEvent("next");
      // Copied out now because the checks run after the world has ended.
      aside = Sdk::Attribution::Get().Events().SetAsidePath();
      EXPECT_EQ(Sdk::Attribution::Get().Events().FailedWrites(), 0) << c.name;
    }
    // Taken before ReadRecords, which logs a warning of its own when it meets a damaged line and
    // would replace the last problem.
    const std::string problem(Engine::Log::LastProblem());
    const Sdk::RecordFile after = Sdk::ReadRecords(path);
    ASSERT_FALSE(after.records.empty()) << c.name;
    EXPECT_EQ(after.records.back().name, "next") << c.name;
    EXPECT_EQ(after.records.size(), c.recordsAfter) << c.name;
    EXPECT_EQ(after.damagedLines, c.damagedAfter) << c.name;
    switch (c.outcome) {
      case Outcome::Kept:
        EXPECT_TRUE(aside.empty()) << c.name;
        EXPECT_EQ(Engine::Log::ErrorCount(), errors) << c.name << ": " << problem;
        // rfind with position 0 can match only at the start, so this asks whether the file still
        // begins with all its old bytes.
        EXPECT_EQ(TestSupport::ReadFile(path).rfind(c.before, 0), 0u)
            << c.name << ": old bytes changed";
        break;
      case Outcome::TailDropped:
        EXPECT_TRUE(aside.empty()) << c.name;
        EXPECT_EQ(Engine::Log::ErrorCount(), errors) << c.name;
        EXPECT_EQ(Engine::Log::WarningCount(), warnings + 1) << c.name;
        EXPECT_NE(problem.find(path), std::string::npos) << problem;
        EXPECT_EQ(TestSupport::ReadFile(path).rfind(two, 0), 0u) << c.name;
        break;
      case Outcome::SetAside:
        EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1) << c.name;
        // Fatal, since the aside path is read below. Only the prefix is fixed; the rest of the
        // name is left open.
        ASSERT_EQ(aside.rfind(path + ".damaged-", 0), 0u) << c.name << ": " << aside;
        EXPECT_NE(problem.find(path), std::string::npos) << problem;
        EXPECT_NE(problem.find(aside), std::string::npos) << problem;
        EXPECT_EQ(TestSupport::ReadFile(aside), c.before) << c.name;
        break;
    }
  }
}

// Reads the file after each of three events and expects 1, 2 and then 3 records. A log that wrote
// only on closing would fail at the first read.
TEST(RecordLog, EachRecordReachesTheFileBeforeTheCallReturns) {
  const std::string dir = TestSupport::ScratchDir("sdk-records-flush");
  TestSupport::HeadlessWorld w;
  Sdk::Settings::Current().dataDir = dir;
  auto& attribution = Sdk::Attribution::Get();
  for (int i = 1; i <= 3; ++i) {
    attribution.SendEvent("af_rewarded_ad_eligible", {{"try", std::to_string(i)}});
    // Read while the stand-in still holds the file open: nothing is buffered in the process.
    EXPECT_EQ(Sdk::ReadRecords(dir + "/events-attribution.jsonl").records.size(),
              static_cast<std::size_t>(i));
  }
}

TEST(RecordLog, ALongRunKeepsItsRecordsInTheFileNotInMemory) {
  const std::string dir = TestSupport::ScratchDir("sdk-records-long");
  TestSupport::HeadlessWorld w;
  Sdk::Settings::Current().dataDir = dir;
  auto& analytics = Sdk::AnalyticsRemoteConfig::Get();
  constexpr int COUNT = 1000;
  for (int i = 0; i < COUNT; ++i)
    analytics.LogEvent("event_" + std::to_string(i));
  EXPECT_EQ(Sdk::ReadRecords(dir + "/events-analytics.jsonl").records.size(),
            static_cast<std::size_t>(COUNT));
  // In memory: the latest ones only, in order.
  const auto& kept = analytics.Events().Records();
  // The bounds allow a log that trims in batches: the count may grow past KEPT_WRITTEN but must
  // stay below twice that.
  ASSERT_GE(kept.size(), Sdk::RecordLog::KEPT_WRITTEN);
  EXPECT_LT(kept.size(), 2 * Sdk::RecordLog::KEPT_WRITTEN);
  // With 300 kept, for example, the list must run from event_700 to event_999. The subtraction is
  // unsigned, so it relies on no more than 1000 being kept.
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(kept[i].name, "event_" + std::to_string(COUNT - kept.size() + i));
}

TEST(RecordLog, AFileThatCannotBeOpenedIsReportedOnceAndPlayGoesOn) {
  const std::string dir = TestSupport::ScratchDir("sdk-records-blocked");
  // The data folder is a plain file: nothing can be created inside it.
  const std::string blocked = dir + "/not-a-folder";
  AppendRaw(blocked, "x");
  TestSupport::HeadlessWorld w;
  Sdk::Settings::Current().dataDir = blocked;
  auto& analytics = Sdk::AnalyticsRemoteConfig::Get();
  const int errorsBefore = Engine::Log::ErrorCount();
  analytics.LogEvent("a");
  analytics.LogEvent("b");
  EXPECT_EQ(Engine::Log::ErrorCount(), errorsBefore + 1);
  // Both records stay readable in memory and each counts as a failed write, though only one error
  // is logged.
  EXPECT_EQ(analytics.Events().Records().size(), 2u);
  EXPECT_EQ(analytics.Events().FailedWrites(), 2);
}

// A named pipe in an event log's place took records until its buffer filled and then blocked
// the game. Each log refuses it with one error naming it, keeps its records in memory, and leaves
// the pipe where it is: it holds no damaged records to set aside.
TEST(RecordLog, ANamedPipeInPlaceOfALogIsNeitherWrittenNorSetAside) {
  // One entry per log: its file name, a call that appends one record, and a getter for the log.
  // The lambdas capture nothing, so they convert to plain function pointers.
  const struct {
    const char* file;
    void (*append)(TestSupport::HeadlessWorld& w);
    const Sdk::RecordLog& (*log)();
  } logs[] = {
      {"events-analytics.jsonl",
       [](TestSupport::HeadlessWorld&) {
         Sdk::AnalyticsRemoteConfig::Get().LogEvent("level_start");
       },
       []() -> const Sdk::RecordLog& { return Sdk::AnalyticsRemoteConfig::Get().Events(); }},
      {"events-attribution.jsonl",
       [](TestSupport::HeadlessWorld&) { Sdk::Attribution::Get().SendEvent("completed_level_1"); },
       []() -> const Sdk::RecordLog& { return Sdk::Attribution::Get().Events(); }},
      {"ad-revenue.jsonl",
       [](TestSupport::HeadlessWorld&) {
         Sdk::Attribution::Get().LogAdRevenue("net", Sdk::MediationNetwork::AdMediation, 0.02,
                                              "USD", {{"ad_unit", "7"}});
       },
       []() -> const Sdk::RecordLog& { return Sdk::Attribution::Get().AdRevenue(); }},
      {"ad-impressions.jsonl",
       [](TestSupport::HeadlessWorld& w) {
         Sdk::ImpressionData impression;
         impression.revenue = 0.01;
         Sdk::AdMediation::Get().SimulateImpression(impression);
         // Only this entry runs a frame after its call, which is why append takes the world.
         w.RunFrames(1);
       },
       []() -> const Sdk::RecordLog& { return Sdk::AdMediation::Get().Impressions(); }},
  };
  for (const auto& l : logs) {
    const std::string dir = TestSupport::ScratchDir(std::string("sdk-records-fifo-") + l.file);
    const std::string path = dir + "/" + l.file;
    TestSupport::MakeFifo(path);
    TestSupport::HeadlessWorld w;
    Sdk::Settings::Current().dataDir = dir;
    const int errors = Engine::Log::ErrorCount();
    // More than a pipe buffers, so that a log writing to it would block.
    TestSupport::ReturnsOrExits(l.file, [&] {
      for (int i = 0; i < 2000; ++i)
        l.append(w);
      return 0;
    });
    const Sdk::RecordLog& log = l.log();
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1) << l.file;
    EXPECT_EQ(Engine::Log::LastProblem(),
              path + ": a named pipe, not a regular file; records are kept in memory only");
    // None is dropped: the limit on written records does not apply to records that reached no
    // file.
    EXPECT_EQ(log.Records().size(), 2000u) << l.file;
    EXPECT_TRUE(log.SetAsidePath().empty()) << l.file;
    EXPECT_TRUE(log.Path().empty()) << l.file;
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_fifo(path, ec)) << l.file;
    // The pipe is the folder's only entry, so no replacement or set-aside file was made beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << l.file;
  }
  // Reading such a log back is refused the same way.
  const std::string dir = TestSupport::ScratchDir("sdk-records-fifo-read");
  TestSupport::MakeFifo(dir + "/events-analytics.jsonl");
  const Sdk::RecordFile read = TestSupport::ReturnsOrExits(
      "ReadRecords", [&] { return Sdk::ReadRecords(dir + "/events-analytics.jsonl"); });
  EXPECT_FALSE(read.opened);
  EXPECT_TRUE(read.records.empty());
}

}  // namespace
