#include "game/services/QV_Utils.h"

#include <cctype>
#include <string>

#include "engine/core/Log.h"

namespace QuorvaneSDK {

void QV_Utils::Log(std::string_view message, LogType type) {
  // Messages carry names and values from settings and remote documents: one line each, always.
  const std::string line = Engine::Log::Escaped(message);
  switch (type) {
    case LogType::Warning:
      Engine::Log::Warning("====> Quorvane SDK: {}", line);
      break;
    case LogType::Info:
      Engine::Log::Info("====> Quorvane SDK: {}", line);
      break;
    default:
      Engine::Log::Error("====> Quorvane SDK: {}", line);
      break;
  }
}

bool QV_Utils::StringToBool(std::string_view input) {
  std::string lower(input);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "true";
}

}  // namespace QuorvaneSDK
