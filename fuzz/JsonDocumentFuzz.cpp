// Feeds arbitrary bytes to the bounded JSON reader itself, as sdk/remote_config.json is read: every
// value of an accepted document is written back as text, and that text must read again; an
// accepted document reads the same with nlohmann's own reader.
#include <nlohmann/json.hpp>

#include "engine/resources/JsonDocument.h"
#include "fuzz/FuzzDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Fuzz::Text(data, size);
  std::string error;
  nlohmann::json doc;
  const bool accepted = Engine::JsonDocument::Parse(text, doc, error);
  Fuzz::Check(accepted, error, "JsonDocument::Parse");
  if (!accepted) return 0;
  // The quick reader takes nothing nlohmann's reader refuses, and makes the same value.
  const nlohmann::json theirs = nlohmann::json::parse(text, nullptr, false);
  if (theirs.is_discarded() || theirs.dump() != doc.dump()) {
    std::fprintf(stderr, "an accepted document reads otherwise with nlohmann's reader\n");
    __builtin_trap();
  }
  // The remote values are kept as text: strings as they are, every other value dumped.
  const std::string dumped = doc.dump();
  nlohmann::json again;
  std::string againError;
  if (!Engine::JsonDocument::Parse(dumped, again, againError) || again != doc) {
    std::fprintf(stderr, "the dump of an accepted document does not read back: %s\n",
                 againError.c_str());
    __builtin_trap();
  }
  return 0;
}
