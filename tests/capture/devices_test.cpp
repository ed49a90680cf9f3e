// Asking the sound library about its devices, against a small stand-in
// library.
#include "capture/devices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Answers the device questions of describe_devices from tables the test fills in, so that no sound
// hardware is needed. SoundApi holds plain function pointers, which carry no object, so the state
// is static and lasts between calls. A test sets the tables and limits before it calls
// describe_devices, and infos and present must have the same length because both are indexed by
// device number.
struct ProbeLibrary {
  static std::vector<PaDeviceInfo> infos;
  static std::vector<bool> present;
  static double max_rate;          // rates above this are refused
  static PaSampleFormat accepted;  // formats accepted
  static std::vector<int> asked_channels;

  static int count() { return static_cast<int>(infos.size()); }
  static const PaDeviceInfo* info(int n) { return present[n] ? &infos[n] : nullptr; }
  static PaError supported(const PaStreamParameters* in, double rate) {
    asked_channels.push_back(in->channelCount);
    // The limit itself passes: with max_rate 96000, a query at 96000 is accepted. A refused format
    // gives the same error as a refused rate.
    if (rate > max_rate || !(in->sampleFormat & accepted)) return paInvalidSampleRate;
    return paFormatIsSupported;
  }
};
std::vector<PaDeviceInfo> ProbeLibrary::infos;
std::vector<bool> ProbeLibrary::present;
double ProbeLibrary::max_rate;
PaSampleFormat ProbeLibrary::accepted;
std::vector<int> ProbeLibrary::asked_channels;

// Entries not set here stay null, so code under test may call just these three.
SoundApi probe_api() {
  SoundApi api{};
  api.device_count = ProbeLibrary::count;
  api.device_info = ProbeLibrary::info;
  api.is_format_supported = ProbeLibrary::supported;
  return api;
}

// Keeps the pointer to the name, not a copy, so the text must outlive the result; the callers pass
// literals.
PaDeviceInfo device_info(const char* name, int in_channels) {
  PaDeviceInfo i{};
  i.name = name;
  i.maxInputChannels = in_channels;
  i.defaultSampleRate = 44100;
  i.defaultLowInputLatency = 0.01;
  return i;
}

TEST(DescribeDevices, ProbesRatesAndFormatsAsCaptureWillOpen) {
  ProbeLibrary::infos = {device_info("out", 0), device_info("mono", 1), device_info("gone", 2),
                         device_info("quad", 4)};
  ProbeLibrary::present = {true, true, false, true};
  ProbeLibrary::max_rate = 96000;
  ProbeLibrary::accepted = paInt16 | paInt8;
  ProbeLibrary::asked_channels.clear();
  // Later changes to ProbeLibrary reach this table without rebuilding it, since its functions read
  // the static state at each call.
  SoundApi api = probe_api();
  std::vector<DeviceDescription> d = describe_devices(api);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_TRUE(d[0].has_info);
  EXPECT_TRUE(d[0].rates.empty());
  EXPECT_FALSE(d[2].has_info);
  EXPECT_EQ(d[1].name, "mono");
  // Capture opens float streams only, so a device refusing float has no rate.
  EXPECT_TRUE(d[1].rates.empty());

  ProbeLibrary::accepted = paFloat32 | paInt16 | paInt8;
  // Drops the earlier queries so that the channel check below covers this round alone.
  ProbeLibrary::asked_channels.clear();
  d = describe_devices(api);
  std::vector<double> want = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000};
  EXPECT_EQ(d[1].rates, want);
  EXPECT_EQ(d[1].rate_count, 9);
  EXPECT_EQ(d[3].rates, want);
  EXPECT_EQ(d[1].native_formats, kNativeFloat32);
  EXPECT_EQ(catalogue_devices(d, 3, "UTF-8").records[1].dMaxSampleRate, 96000);
  // The four-channel device is probed with the two channels it is opened with.
  for (int c : ProbeLibrary::asked_channels) EXPECT_TRUE(c == 1 || c == 2) << c;

  ProbeLibrary::accepted = paInt16 | paInt8;  // no float: no rate at all
  // Lifts the rate limit, leaving the format as the one ground for refusal.
  ProbeLibrary::max_rate = 1e9;
  d = describe_devices(api);
  EXPECT_TRUE(d[3].rates.empty());
  EXPECT_EQ(d[3].native_formats, 0u);
  EXPECT_EQ(catalogue_devices(d, 3, "UTF-8").records[1].dMaxSampleRate, 0);

  ProbeLibrary::accepted = paFloat32;
  d = describe_devices(api);
  // max_rate is still 1e9 here, so the top of 192000 comes from describe_devices itself.
  EXPECT_EQ(d[3].rates.back(), 192000) << "never probed above the ring limit";
}

}  // namespace
