/*
 * Records attribution events and ad revenue as local log lines instead of sending them to a
 * server. Both kinds of record are turned into an ordered parameter list and handed to their own
 * RecordLog, which stamps and writes them. The host and the ad-revenue start flag are plain state:
 * neither changes whether or how a record is written.
 */
#include "sdk/Attribution.h"

#include "engine/core/Log.h"
#include "sdk/SdkHost.h"
#include "sdk/Settings.h"

namespace Sdk {

std::string_view MediationNetworkName(MediationNetwork network) {
  switch (network) {
    case MediationNetwork::AdMediation:
      return "AdMediation";
    case MediationNetwork::Custom:
      return "Custom";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Custom";
}

Attribution::Attribution() : host_(Settings::Current().attribution.hostName) {
  const std::string& devKey = Settings::Current().attribution.devKey;
  if (devKey.empty()) {
    Engine::Log::Warning("Attribution: no developer key configured; events are recorded locally");
  } else {
    Engine::Log::Info("Attribution: started with developer key {}", MaskSecret(devKey));
  }
}

Attribution::~Attribution() = default;

Attribution& Attribution::Get() {
  return SdkHost::Get().GetAttribution();
}

void Attribution::SetHost(std::string_view hostPrefix, std::string_view hostName) {
  host_ = hostPrefix.empty() ? std::string(hostName)
                             : std::string(hostPrefix) + "." + std::string(hostName);
  Engine::Log::Info("Attribution: host {}", Engine::Log::Escaped(host_));
}

void Attribution::SendEvent(std::string_view eventName,
                            const std::map<std::string, std::string>& values) {
  // The map iterates in key order, so the parameters are sorted by key, whatever order the caller
  // listed them in.
  std::vector<Param> params;
  params.reserve(values.size());
  for (const auto& [key, value] : values)
    params.push_back({key, value});
  events_.Append(eventName, std::move(params));
}

void Attribution::StartAdRevenue() {
  adRevenueStarted_ = true;
  Engine::Log::Info("Attribution: ad-revenue module started");
}

void Attribution::LogAdRevenue(std::string_view monetizationNetwork,
                               MediationNetwork mediationNetwork, double revenue,
                               std::string_view currency,
                               const std::map<std::string, std::string>& additional) {
  if (!adRevenueStarted_ && !earlyRevenueWarned_) {
    earlyRevenueWarned_ = true;
    Engine::Log::Warning("Attribution: ad revenue logged before the ad-revenue module started");
  }
  // Revenue stays a double, so it is written as a JSON number; the other three are text. An
  // additional key that repeats one of these four is kept twice in memory, where FindParam returns
  // the first, while the written line holds the later value.
  std::vector<Param> params{
      {"network", std::string(monetizationNetwork)},
      {"mediation_network", std::string(MediationNetworkName(mediationNetwork))},
      {"revenue", revenue},
      {"currency", std::string(currency)}};
  for (const auto& [key, value] : additional)
    params.push_back({key, value});
  revenue_.Append("ad_revenue", std::move(params));
}

}  // namespace Sdk
