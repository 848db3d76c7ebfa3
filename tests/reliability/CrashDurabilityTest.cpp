// The game killed with SIGKILL at many random moments, from start-up to deep in its runs, each time
// restarted on the same data folder: the saved progress stays a sound database that holds every
// value whose setter had returned, and the event logs stay readable.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "game/data/CONFIG.h"
#include "sdk/RecordLog.h"
#include "tests/reliability/ChildGame.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Reliability::ChildGame;
using Reliability::Saved;
using Reliability::SavedValues;

/// Kills to make; the sanitizer build asks for fewer through TALVRIX_KILLS.
int KillCount() {
  const char* text = std::getenv("TALVRIX_KILLS");
  if (text == nullptr || *text == '\0') return 200;
  return std::max(1, std::atoi(text));
}

/// Real milliseconds a child may play before its kill. Headless play is about a hundred times
/// faster than real time: a level takes a few hundred ms, start-up a few dozen.
constexpr int MIN_PLAY_MS = 1;
constexpr int MAX_PLAY_MS = 600;

/// The records of `path` are all whole, but for a last line cut off by the kill itself (which
/// the next start drops).
void ExpectReadableLog(const std::string& path, int kill) {
  if (!std::filesystem::exists(path)) return;
  const Sdk::RecordFile file = Sdk::ReadRecords(path);
  if (file.damagedLines == 0) return;
  std::ifstream in(path, std::ios::binary);
  in.seekg(-1, std::ios::end);
  const bool endsWithLineEnd = in.get() == '\n';
  EXPECT_TRUE(file.damagedLines == 1 && !endsWithLineEnd)
      << path << " after kill " << kill << ": " << file.damagedLines << " damaged lines";
}

TEST(CrashDurability, EveryCommittedValueSurvivesAKillAtAnyMoment) {
  const int kills = KillCount();
  const std::string dir = TestSupport::ScratchDir("CrashDurability");
  const std::string prefs = dir + "/prefs.db";
  std::mt19937 rng(20251223u);
  std::uniform_int_distribution<int> playMs(MIN_PLAY_MS, MAX_PLAY_MS);

  SavedValues known;  // what the store held after the previous kill
  int levelsWon = 0;
  for (int kill = 1; kill <= kills; ++kill) {
    const int ms = playMs(rng);
    ChildGame child(dir, 100000, static_cast<std::uint64_t>(kill), dir + "/children.log");
    child.ReadUntil(ChildGame::Clock::now() + std::chrono::milliseconds(ms));
    ASSERT_FALSE(child.Finished())
        << "the game stopped by itself before kill " << kill << " (status " << child.Status()
        << "); see " << dir << "/children.log";
    child.Kill();

    const Engine::PrefsStore store(prefs);
    ASSERT_TRUE(store.SetAsidePath().empty()) << "kill " << kill << " damaged the database";
    ASSERT_FALSE(store.InMemory()) << "kill " << kill;
    ASSERT_EQ(store.IntegrityCheck(), "ok") << "kill " << kill;
    const SavedValues saved = Reliability::ReadSaved(store);

    std::set<std::string> keys;
    for (const auto& [key, value] : known)
      keys.insert(key);
    for (const auto& [key, value] : saved)
      keys.insert(key);
    for (const ChildGame::Write& w : child.Writes())
      keys.insert(w.key);
    for (const std::string& key : keys) {
      const auto was = known.find(key);
      const std::optional<Saved> before =
          was != known.end() ? std::optional<Saved>(was->second) : std::nullopt;
      const auto now = saved.find(key);
      const std::optional<Saved> after =
          now != saved.end() ? std::optional<Saved>(now->second) : std::nullopt;
      const std::vector<std::optional<Saved>> allowed =
          Reliability::AllowedAfterKill(child.Writes(), key, before);
      if (std::find(allowed.begin(), allowed.end(), after) != allowed.end()) continue;
      std::string choices;
      for (const std::optional<Saved>& a : allowed)
        choices += " [" + Reliability::Describe(a) + "]";
      ADD_FAILURE() << "kill " << kill << " after " << ms << " ms: " << key << " holds "
                    << Reliability::Describe(after) << ", expected one of" << choices;
    }
    // Nothing in the autopilot's walk spends money.
    const auto money = [](const SavedValues& v) {
      const auto it = v.find(std::string(CONFIG::KEY_MONEY));
      return it != v.end() ? std::stoi(it->second.value) : 0;
    };
    EXPECT_GE(money(saved), money(known)) << "kill " << kill;

    for (const char* log : {"events-analytics.jsonl", "events-attribution.jsonl",
                            "ad-impressions.jsonl", "ad-revenue.jsonl"}) {
      ExpectReadableLog(dir + "/" + log, kill);
    }
    known = saved;
    if (HasFailure()) break;
  }
  const auto level = known.find(std::string(CONFIG::KEY_CURRENT_LEVEL));
  levelsWon = level != known.end() ? std::stoi(level->second.value) - 1 : 0;
  std::cout << kills << " kills; the game reached level " << levelsWon + 1 << "\n";
}

}  // namespace
