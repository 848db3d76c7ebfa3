/*
 * Collects one duration per frame and boils them down to a line of percentiles. Add keeps them in
 * arrival order, and both Percentile and Summary work from that list and leave it unchanged.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace App {

FrameTimes::FrameTimes(std::string what, std::size_t frames) : what_(std::move(what)) {
  seconds_.reserve(frames);
}

void FrameTimes::Add(double seconds) {
  seconds_.push_back(seconds);
}

double FrameTimes::Percentile(double p) const {
  if (seconds_.empty()) return 0.0;
  // The selection below reorders its input, while Summary takes the worst frame's number from its
  // position in seconds_.
  std::vector<double> sorted = seconds_;
  // The rank is rounded up, less a hair so that 99.9 of 1000 is the 999th, not the 1000th.
  const double share = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size());
  const double rank = std::ceil(share - 1e-9);
  // Ranks start at 1 and indices at 0: for p = 90 and 10 frames the rank is 9 and i is 8. Rank 1
  // is the floor, so p = 0 gives the shortest frame.
  const std::size_t i =
      std::min(sorted.size() - 1, static_cast<std::size_t>(std::max(rank, 1.0)) - 1);
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(i), sorted.end());
  return sorted[i];
}

std::string FrameTimes::Summary() const {
  if (seconds_.empty()) return fmt::format("frame times ({}): no frames\n", what_);
  const auto worst = std::max_element(seconds_.begin(), seconds_.end());
  return fmt::format(
      "frame times ({}): {} frames, median {:.3f} ms, p90 {:.3f} ms, p99 {:.3f} ms, p99.9 {:.3f} "
      "ms, "
      "worst {:.3f} ms (frame {})\n",
      what_, seconds_.size(), Percentile(50) * 1e3, Percentile(90) * 1e3, Percentile(99) * 1e3,
      Percentile(99.9) * 1e3, *worst * 1e3, worst - seconds_.begin() + 1);
}

}  // namespace App
