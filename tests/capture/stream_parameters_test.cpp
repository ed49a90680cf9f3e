// The capture stream's parameters as the sound library takes them.
#include "capture/stream_parameters.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptureStreamParameters, FloatInputOnTheDevice) {
  const PaStreamParameters in = capture_stream_parameters(7, 2, 192000, 0.0087);
  EXPECT_EQ(in.device, 7);
  EXPECT_EQ(in.channelCount, 2);
  EXPECT_EQ(in.sampleFormat, paFloat32);
  EXPECT_DOUBLE_EQ(in.suggestedLatency, capture_input_latency(192000, 0.0087));
  EXPECT_EQ(in.hostApiSpecificStreamInfo, nullptr);
  EXPECT_EQ(capture_stream_parameters(3, 1, 48000, 0.01).channelCount, 1);
}

}  // namespace
