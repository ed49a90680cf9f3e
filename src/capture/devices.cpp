/*
 * Builds one description per device number by asking the library through `api`, without opening a
 * stream. Each input device is first tried at a list of rates with float samples; a rate accepted
 * there then serves to try the sample formats. The result is in device-number order.
 */
#include "capture/devices.h"

// The standard rates (signal/device_catalogue.h) are what it tries.
std::vector<DeviceDescription> describe_devices(const SoundApi& api) {
  std::vector<DeviceDescription> devices;
  int count = api.device_count();
  // A negative count, PortAudio's way of returning an error, skips the loop and gives an empty
  // list.
  for (int number = 0; number < count; ++number) {
    DeviceDescription d;
    const PaDeviceInfo* info = api.device_info(number);
    if (info == nullptr) {
      d.has_info = false;
      // A device without info still gets an entry, so that index n in the result stays device
      // number n.
      devices.push_back(d);
      continue;
    }
    d.name = info->name ? info->name : "";
    d.max_input_channels = info->maxInputChannels;
    if (d.max_input_channels > 0) {
      PaStreamParameters in{};
      in.device = number;
      // A device with 8 inputs is asked about 2 channels, a mono one about 1.
      in.channelCount = d.max_input_channels == 1 ? 1 : 2;  // as capture will open it
      in.sampleFormat = paFloat32;
      in.suggestedLatency = info->defaultLowInputLatency;
      for (int i = 0; i < kStandardRateCount; ++i)
        if (api.is_format_supported(&in, kStandardRates[i]) == paFormatIsSupported)
          d.rates.push_back(kStandardRates[i]);
      // A device that takes none of the standard rates may still take its own
      // default one.
      if (d.rates.empty() && info->defaultSampleRate > 0 && info->defaultSampleRate <= kHighestCaptureRate &&
          api.is_format_supported(&in, info->defaultSampleRate) == paFormatIsSupported)
        d.rates.push_back(info->defaultSampleRate);
      d.rate_count = static_cast<int>(d.rates.size());
      // `back()` needs a non-empty list, so a device with no accepted rate gets no format probe.
      if (!d.rates.empty()) {
        double probe_rate = d.rates.back();
        struct FormatBit {
          PaSampleFormat v19;
          NativeFormat native;
        };
        // The order matters: the loop below stops at the first format accepted.
        static const FormatBit kByPrecision[] = {{paFloat32, kNativeFloat32}, {paInt32, kNativeInt32},
                                                 {paInt24, kNativeInt24},     {paInt16, kNativeInt16},
                                                 {paInt8, kNativeInt8},       {paUInt8, kNativeUInt8}};
        for (const FormatBit& f : kByPrecision) {
          in.sampleFormat = f.v19;
          if (api.is_format_supported(&in, probe_rate) == paFormatIsSupported) {
            d.native_formats = f.native;
            break;
          }
        }
      }
    }
    devices.push_back(d);
  }
  return devices;
}
