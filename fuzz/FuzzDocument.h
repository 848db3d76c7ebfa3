#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace Fuzz {

/// The fuzzer's bytes as the text of one document.
inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

/// The contract of every document reader: a document is accepted, or refused with a message.
/// A refusal without one is a fault, reported as a crash so that libFuzzer keeps the input.
inline void Check(bool accepted, const std::string& error, std::string_view reader) {
  if (accepted || !error.empty()) return;
  std::fprintf(stderr, "%.*s refused the document without a message\n",
               static_cast<int>(reader.size()), reader.data());
  __builtin_trap();
}

/// Readers may log; at fuzzing speed only errors are printed.
inline void Quiet() {
  Engine::Log::SetPrintLevel(Engine::Log::Level::Error);
}

}  // namespace Fuzz
