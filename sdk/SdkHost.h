#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace Engine {
class World;
}  // namespace Engine

namespace Sdk {

class Dispatcher;
class AdMediation;
class Attribution;
class GameAnalytics;
class AnalyticsRemoteConfig;

/// Owns the current World's outside-service stand-ins and pumps their results once per frame
/// at the World's services step (after the UI events, before the components' Updates), on real
/// time. Lives on a hidden root object "[Sdk]" made on first use;
/// everything it owns goes with the World.
class SdkHost final : public Engine::Component {
 public:
  /// Name of the hidden object that carries the host.
  static constexpr const char* OBJECT_NAME = "[Sdk]";

  SdkHost();
  ~SdkHost() override;

  /// The current World's host, created on first use.
  static SdkHost& Get();

  [[nodiscard]] Dispatcher& GetDispatcher() noexcept { return *dispatcher_; }
  [[nodiscard]] AdMediation& Mediation() noexcept { return *mediation_; }
  [[nodiscard]] Attribution& GetAttribution() noexcept { return *attribution_; }
  [[nodiscard]] GameAnalytics& GetGameAnalytics() noexcept { return *gameAnalytics_; }
  [[nodiscard]] AnalyticsRemoteConfig& Analytics() noexcept { return *analytics_; }

  void OnEnable() override;
  void OnDestroy() override;
  /// The World's services step: the host, when there is one enabled, runs what is due.
  static void RunFrameStep(Engine::World& world);

 private:
  // The dispatcher is declared first so that it outlives the stand-ins that post to it.
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<AdMediation> mediation_;
  std::unique_ptr<Attribution> attribution_;
  std::unique_ptr<GameAnalytics> gameAnalytics_;
  std::unique_ptr<AnalyticsRemoteConfig> analytics_;
};

}  // namespace Sdk
