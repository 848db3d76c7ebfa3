// The bytes of a record line, and what writing one costs: the readers and tools of the files
// expect the JSON library's own writing, and an event in play must not allocate.
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sdk/AnalyticsRemoteConfig.h"
#include "sdk/RecordLog.h"
#include "sdk/Settings.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"
// The one file of the SDK's test program that defines the counting operator new.
#define TALVRIX_DEFINE_COUNTED_NEW
#include "tests/support/CountedNew.h"

namespace {

using Sdk::Param;

// The line as the JSON library writes the record.
std::string LibraryLine(const Sdk::Record& r) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const Param& p : r.params)
    std::visit([&](const auto& v) { params[p.key] = v; }, p.value);
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["t"] = r.t;
  line["frame"] = r.frame;
  line["name"] = r.name;
  line["params"] = std::move(params);
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::vector<std::string> FileLines(const std::string& path) {
  std::istringstream in(TestSupport::ReadFile(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line + "\n");
  return lines;
}

TEST(RecordLog, LinesReadByteForByteAsTheJsonLibraryWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::string name;
    std::vector<Param> params;
  } cases[] = {
      {"session_2m", {}},
      {"", {}},
      {"ad_impression",
       {{"ad_source", std::string("net")}, {"count", std::int64_t{3}}, {"value", 0.5}}},
      {"numbers",
       {{"whole", 2.0},
        {"tiny", 1e-7},
        {"huge", 1e21},
        {"third", 1.0 / 3.0},
        {"negative zero", -0.0},
        {"not a number", std::nan("")},
        {"infinite", -inf},
        {"lowest", std::numeric_limits<std::int64_t>::min()},
        {"highest", std::numeric_limits<std::int64_t>::max()}}},
      {"quote \" and backslash \\", {{"tab\there", std::string("line\nend")}}},
      {"delete \x7f", {{"empty", std::string()}}},
      {"control \x01", {{"bell", std::string("\a")}}},
      {"caf\xc3\xa9", {{"bad utf-8", std::string("\xff\xfe ok")}}},
      {"twice", {{"k", std::int64_t{1}}, {"other", 2.5}, {"k", std::string("last")}}},
  };
  const std::string dir = TestSupport::ScratchDir("sdk-record-lines");
  TestSupport::HeadlessWorld w;
  Sdk::Settings::Current().dataDir = dir;
  Sdk::RecordLog log("lines.jsonl");
  for (const auto& c : cases) {
    w.RunFrames(7);  // a time and a frame of their own for each
    log.Append(c.name, c.params);
  }
  const std::vector<std::string> lines = FileLines(dir + "/lines.jsonl");
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], LibraryLine(log.Records()[i])) << cases[i].name;
}

// The session events fire minutes into play, in whatever frame the timer ends.
TEST(RecordLog, AnEventInPlayIsWrittenWithoutAllocating) {
  const std::string dir = TestSupport::ScratchDir("sdk-record-steady");
  TestSupport::HeadlessWorld w;
  Sdk::Settings::Current().dataDir = dir;
  auto& analytics = Sdk::AnalyticsRemoteConfig::Get();
  analytics.LogEvent("start_level_001");  // opens the file, as the start of a level does
  w.RunFrames(3);
  std::uint64_t calls = 0;
  for (const char* name : {"session_2m", "session_5m", "session_10m", "session_15m"}) {
    calls += TestSupport::NewCallsIn([&] { analytics.LogEvent(name); });
    w.RunFrames(1);
  }
  EXPECT_EQ(calls, 0u);
  ASSERT_EQ(analytics.Events().Records().size(), 5u);
  const std::vector<std::string> lines = FileLines(dir + "/events-analytics.jsonl");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], LibraryLine(analytics.Events().Records()[4]));
}

}  // namespace
