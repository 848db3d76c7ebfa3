#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace App {

/// The time each frame of a headless run took, for `--frame-times`.
class FrameTimes {
 public:
  /// `what` names the clock in the summary ("wall", "cpu"); room for `frames` frames is reserved.
  explicit FrameTimes(std::string what, std::size_t frames = 0);
  void Add(double seconds);
  [[nodiscard]] std::size_t Count() const noexcept { return seconds_.size(); }
  /// The nearest-rank percentile `p` (0..100) in seconds; 0 when there are no frames.
  [[nodiscard]] double Percentile(double p) const;
  /// "frame times (<what>): N frames, median A ms, p90 B ms, p99 C ms, p99.9 D ms, worst E ms
  /// (frame F)" with a newline; frames count from 1.
  [[nodiscard]] std::string Summary() const;

 private:
  std::string what_;
  std::vector<double> seconds_;
};

}  // namespace App
