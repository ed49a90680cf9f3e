// The device record of the sound input device catalogue.
#pragma once

#include <cstdint>

constexpr int kDeviceNameSize = 60;  // bytes of szName, terminator included

struct InputDev {
  int32_t iDeviceID;             // the sound library's device number
  int32_t iChannels;             // maximum input channels, at least 1
  char szName[kDeviceNameSize];  // UTF-8 name, cut on a character boundary, terminated
  double dMaxSampleRate;         // highest usable sample rate, samples per second
};
