// The capture stream's parameters: 1000-frame buffers, and host periods that
// wake the audio thread as seldom as a trace lag of one buffer at 48000/s
// allows.
#include "signal/stream_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(CaptureStreamTiming, HostPeriodAndLatencyFollowTheRate) {
  struct Case {
    double rate;
    int buffers;            // 1000-frame buffers per host period
    double latency_frames;  // what PortAudio is asked for, in frames
  };
  const Case cases[] = {
      {8000, 1, 1250},  {44100, 1, 1250},  {48000, 1, 1250},   {88200, 1, 1250},
      {96000, 2, 5250}, {176400, 3, 9250}, {192000, 4, 13250}, {384000, 8, 29250},
  };
  const double buffer_at_48000 = 1000.0 / 48000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(buffers_per_host_period(c.rate), c.buffers);
    EXPECT_DOUBLE_EQ(capture_input_latency(c.rate, 0.0087), c.latency_frames / c.rate);
    // The trace never waits longer for a period than for one buffer at
    // 48000/s, unless one buffer at this rate already lasts longer.
    const double period = c.buffers * 1000.0 / c.rate;
    EXPECT_LE(period, std::max(buffer_at_48000, 1000.0 / c.rate) + 1e-12);
    // And no longer buffer would do: one more would pass that limit.
    EXPECT_GT((c.buffers + 1) * 1000.0 / c.rate, buffer_at_48000);
  }
}

TEST(CaptureStreamTiming, NeverBelowTheDevicesLowLatencyNorWithoutARate) {
  EXPECT_DOUBLE_EQ(capture_input_latency(48000, 0.2), 0.2);
  EXPECT_DOUBLE_EQ(capture_input_latency(0, 0.0125), 0.0125);
  EXPECT_EQ(buffers_per_host_period(0), 1);
  EXPECT_EQ(buffers_per_host_period(-192000), 1);
}

}  // namespace
