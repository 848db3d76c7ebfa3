/*
 * Checks the percentiles and the summary text of App::FrameTimes on 1000 known samples and on
 * none.
 */
#include "app/FrameTimes.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTimes, PercentilesAreNearestRankAndTheSummaryNamesTheWorstFrame) {
  App::FrameTimes times("wall");
  // 1 .. 1000 ms, the worst one in the middle of the run.
  for (int i = 1; i <= 1000; ++i)
    times.Add((i == 500 ? 1000 : i == 1000 ? 500 : i) * 1e-3);
  struct Case {
    double p;
    double ms;
  };
  // With 1000 samples, 99.9 picks the 999th smallest, 999 ms, while 0 still picks the smallest, 1
  // ms.
  for (const Case c : {Case{0, 1}, Case{50, 500}, Case{90, 900}, Case{99.9, 999}, Case{100, 1000}})
    EXPECT_DOUBLE_EQ(times.Percentile(c.p) * 1e3, c.ms) << c.p;
  // The 1000 ms sample is the 500th added, so frames are counted from 1.
  EXPECT_EQ(times.Summary(),
            "frame times (wall): 1000 frames, median 500.000 ms, p90 900.000 ms, p99 990.000 ms, "
            "p99.9 999.000 ms, worst 1000.000 ms (frame 500)\n");
  EXPECT_EQ(App::FrameTimes("cpu").Summary(), "frame times (cpu): no frames\n");
  EXPECT_EQ(App::FrameTimes("cpu").Percentile(50), 0.0);
}

}  // namespace
