// Feeds arbitrary bytes to the reader of RemoteConfig/RemoteConfigData.json as the game reads it.
#include "game/services/QV_RemoteConfig.h"

#include "fuzz/FuzzDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Fuzz::Text(data, size);
  std::string error;
  QuorvaneSDK::QV_RemoteConfig config;
  Fuzz::Check(
      QuorvaneSDK::QV_RemoteConfig::Parse(QuorvaneSDK::QV_RemoteConfig::FILE, text, config, error),
      error, "QV_RemoteConfig::Parse");
  return 0;
}
