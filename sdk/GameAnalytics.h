#pragma once

#include <optional>

#include "sdk/Event.h"

namespace Sdk {

class Dispatcher;

/// Stand-in for the game-analytics SDK: initialisation only, with the keys of
/// Settings::Current().gameAnalytics. The result arrives in the next frame through
/// onInitialized: false when a key is missing.
class GameAnalytics {
 public:
  explicit GameAnalytics(Dispatcher& dispatcher);
  GameAnalytics(const GameAnalytics&) = delete;
  GameAnalytics& operator=(const GameAnalytics&) = delete;

  /// The current World's stand-in.
  static GameAnalytics& Get();

  /// Starts the SDK; a second call while started or starting is ignored.
  void Initialize();
  [[nodiscard]] bool IsInitialized() const noexcept { return initialized_; }
  /// The init result once known.
  [[nodiscard]] std::optional<bool> InitResult() const noexcept { return result_; }
  [[nodiscard]] int InitCalls() const noexcept { return initCalls_; }

  Event<bool> onInitialized;

 private:
  Dispatcher& dispatcher_;
  std::optional<bool> result_;
  int initCalls_ = 0;
  bool requested_ = false;
  bool initialized_ = false;
};

}  // namespace Sdk
