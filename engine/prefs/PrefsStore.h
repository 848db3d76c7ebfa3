#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// The persistent store of integers, floats and texts by key. Every setter has committed its
/// value before it returns. A value read as another kind than it was written answers the
/// default, with a warning naming the key.
class PrefsStore {
 public:
  enum class Kind { Int, Float, String };
  struct Entry {
    std::string key;
    Kind kind;
    std::string value;  ///< as text: decimal integer, shortest round-trip float, or the text
  };

  /// Opens (or creates) the database at `path`; an empty path keeps the store in memory.
  explicit PrefsStore(std::string path);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  void SetInt(std::string_view key, int value);
  [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetFloat(std::string_view key, float value);
  [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  void SetString(std::string_view key, std::string_view value);
  [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  [[nodiscard]] bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  /// Makes every committed value durable against power loss (a full-sync checkpoint).
  void Checkpoint();
  /// Every saved value, sorted by key.
  [[nodiscard]] std::vector<Entry> Dump() const;

  [[nodiscard]] const std::string& Path() const noexcept { return path_; }
  /// The file that a damaged database was renamed to when this store opened, or empty.
  [[nodiscard]] const std::string& SetAsidePath() const noexcept { return setAside_; }

 private:
  struct Value {
    Kind kind;
    int i = 0;
    float f = 0.0f;
    std::string s;
  };
  std::string path_;
  std::string setAside_;
  std::map<std::string, Value, std::less<>> memory_;
};

/// The current World's preferences store, as game code reads it.
class Prefs {
 public:
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Durable against power loss; the World also does this on focus loss and on quit.
  static void Save();
};

}  // namespace Engine
