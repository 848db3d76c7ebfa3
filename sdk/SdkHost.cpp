#include "sdk/SdkHost.h"

#include "engine/core/ClassWide.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "sdk/AdMediation.h"
#include "sdk/AnalyticsRemoteConfig.h"
#include "sdk/Attribution.h"
#include "sdk/Dispatcher.h"
#include "sdk/GameAnalytics.h"

namespace Sdk {
namespace {

Engine::ClassWide<Engine::Ref<SdkHost>> g_host;

}  // namespace

SdkHost::SdkHost()
    : dispatcher_(std::make_unique<Dispatcher>()),
      mediation_(std::make_unique<AdMediation>(*dispatcher_)),
      attribution_(std::make_unique<Attribution>()),
      gameAnalytics_(std::make_unique<GameAnalytics>(*dispatcher_)),
      analytics_(std::make_unique<AnalyticsRemoteConfig>(*dispatcher_)) {}

SdkHost::~SdkHost() = default;

// A stored host that is gone or marked destroyed is replaced by a new one.
SdkHost& SdkHost::Get() {
  Engine::Ref<SdkHost>& host = g_host.Get();
  if (SdkHost* h = host.Get(); h && !h->IsDestroyed()) return *h;
  Engine::GameObject& go = Engine::World::Current().CreateGameObject(OBJECT_NAME);
  SdkHost& created = go.AddComponent<SdkHost>();
  host = Engine::Ref<SdkHost>(created);
  return created;
}

void SdkHost::OnEnable() {
  GetGameObject().GetWorld().SetServicesStep(&SdkHost::RunFrameStep);
}

void SdkHost::RunFrameStep(Engine::World& /*world*/) {
  // Reads the reference directly, because calling Get here would create a host every World then
  // carries.
  SdkHost* host = g_host.Get().Get();
  if (!host || host->IsDestroyed() || !host->IsActiveAndEnabled()) return;
  const double now = Engine::Time::realtimeSinceStartup();
  host->dispatcher_->RunDue(now, Engine::Time::frameCount());
  host->mediation_->Tick(now);
}

void SdkHost::OnDestroy() {
  // Nothing posted may run against a World that is going away.
  dispatcher_->Clear();
}

}  // namespace Sdk
