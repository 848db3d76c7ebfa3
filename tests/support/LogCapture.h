#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The engine links the shared spdlog privately; without these the test would compile spdlog
// header-only, with a registry of its own that never sees the engine's logger.
#ifndef SPDLOG_COMPILED_LIB
#define SPDLOG_COMPILED_LIB
#endif
#ifndef SPDLOG_SHARED_LIB
#define SPDLOG_SHARED_LIB
#endif
#ifndef SPDLOG_FMT_EXTERNAL
#define SPDLOG_FMT_EXTERNAL
#endif
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include "engine/core/Log.h"

namespace TestSupport {

/// Records every line the engine log writes while it lives (the engine keeps no info lines).
class LogCapture {
 public:
  struct Line {
    spdlog::level::level_enum level = spdlog::level::info;
    std::string text;
  };

  LogCapture() {
    Engine::Log::Debug("log capture on");  // makes sure the engine's logger exists
    logger_ = spdlog::get("talvrix");
    sink_ = std::make_shared<Sink>();
    if (logger_) logger_->sinks().push_back(sink_);
  }
  ~LogCapture() {
    if (!logger_) return;
    auto& sinks = logger_->sinks();
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
      if (*it == sink_) {
        sinks.erase(it);
        break;
      }
    }
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] const std::vector<Line>& Lines() const { return sink_->lines; }
  /// How many lines are exactly `text` (at any level).
  [[nodiscard]] int Count(std::string_view text) const {
    int n = 0;
    for (const Line& line : sink_->lines)
      n += line.text == text ? 1 : 0;
    return n;
  }
  /// The first line starting with `prefix`, or null.
  [[nodiscard]] const Line* Find(std::string_view prefix) const {
    for (const Line& line : sink_->lines) {
      if (std::string_view(line.text).substr(0, prefix.size()) == prefix) return &line;
    }
    return nullptr;
  }
  /// Lines that contain `part`.
  [[nodiscard]] int CountContaining(std::string_view part) const {
    int n = 0;
    for (const Line& line : sink_->lines)
      n += line.text.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  /// Whether any line contains `part`.
  [[nodiscard]] bool Contains(std::string_view part) const {
    for (const Line& line : sink_->lines) {
      if (line.text.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  struct Sink final : spdlog::sinks::base_sink<std::mutex> {
    std::vector<Line> lines;

   protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
      lines.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
  };

  std::shared_ptr<spdlog::logger> logger_;
  std::shared_ptr<Sink> sink_;
};

}  // namespace TestSupport
