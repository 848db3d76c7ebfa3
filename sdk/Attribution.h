#pragma once

#include <map>
#include <string>
#include <string_view>

#include "sdk/RecordLog.h"

namespace Sdk {

/// The attribution SDK's name for the mediation platform an ad-revenue record came through.
enum class MediationNetwork { AdMediation, Custom };
[[nodiscard]] std::string_view MediationNetworkName(MediationNetwork network);

/// Stand-in for the attribution SDK and its ad-revenue module. It starts itself with the
/// developer key of Settings::Current().attribution when first used (as the real one is started
/// by its own component). Events and ad-revenue records are written at once, each as a line of
/// events-attribution.jsonl and ad-revenue.jsonl in the data folder.
class Attribution {
 public:
  Attribution();
  ~Attribution();
  Attribution(const Attribution&) = delete;
  Attribution& operator=(const Attribution&) = delete;

  /// The current World's stand-in.
  static Attribution& Get();

  /// The server host: `hostPrefix` + "." + `hostName`, or `hostName` alone when the prefix is
  /// empty.
  void SetHost(std::string_view hostPrefix, std::string_view hostName);
  [[nodiscard]] const std::string& Host() const noexcept { return host_; }

  /// Sends an event by name with its values (may be empty).
  void SendEvent(std::string_view eventName, const std::map<std::string, std::string>& values = {});

  /// Starts the ad-revenue module.
  void StartAdRevenue();
  [[nodiscard]] bool IsAdRevenueStarted() const noexcept { return adRevenueStarted_; }
  /// One ad-revenue record: the network that served the ad, the mediation platform, revenue in
  /// `currency` and extra text values. A record sent before StartAdRevenue is kept, with a
  /// warning once.
  void LogAdRevenue(std::string_view monetizationNetwork, MediationNetwork mediationNetwork,
                    double revenue, std::string_view currency,
                    const std::map<std::string, std::string>& additional = {});

  // Test hooks.
  /// Every event sent in this World (events-attribution.jsonl).
  [[nodiscard]] const RecordLog& Events() const noexcept { return events_; }
  /// Every ad-revenue record (ad-revenue.jsonl): name "ad_revenue", params "network",
  /// "mediation_network", "revenue", "currency", then the additional values.
  [[nodiscard]] const RecordLog& AdRevenue() const noexcept { return revenue_; }

 private:
  RecordLog events_{"events-attribution.jsonl"};
  RecordLog revenue_{"ad-revenue.jsonl"};
  std::string host_;
  bool adRevenueStarted_ = false;
  bool earlyRevenueWarned_ = false;
};

}  // namespace Sdk
