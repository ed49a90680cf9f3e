// The sound device catalogue, as plain computation.
//
// catalogue_devices turns what the sound library says about its devices into
// the catalogue records, the report text for TVAygitlar, the entries of
// CBAygitlar and the entry that belongs to the default input device. It calls
// neither GTK nor the sound library, so every rule can be checked without a
// sound card; capture/devices.h asks the library and fills in the
// descriptions. Any thread (the program builds the catalogue once, at
// start-up, on the GTK main thread).
#pragma once

#include <string>
#include <vector>

#include "signal/device_record.h"

// The highest rate the catalogue will ever record. The display reads up to
// N + 3000 + k samples behind the write index of a 131072-sample ring; at the
// slowest time base N grows with the rate, and 192000 keeps it inside.
constexpr double kHighestCaptureRate = 192000.0;

// Native sample format bits of a device description. These are the classic
// PortAudio numbering, which differs from v19's paInt16/paInt32/... values
// except for float (1); describe_devices translates.
enum NativeFormat : unsigned long {
  kNativeFloat32 = 1,
  kNativeInt16 = 2,
  kNativeInt32 = 4,
  kNativeInt24 = 8,
  kNativePackedInt24 = 16,
  kNativeInt8 = 32,
  kNativeUInt8 = 64,
};

// What the sound library tells about one device number.
struct DeviceDescription {
  bool has_info = true;  // false: the library gave no information
  std::string name;      // name bytes as given (system code page or UTF-8)
  int max_input_channels = 0;
  int rate_count = 0;  // number of listed rates; -1: `rates` holds a minimum and a maximum
  std::vector<double> rates;
  unsigned long native_formats = 0;  // NativeFormat bits
};

struct DeviceCatalogue {
  std::vector<InputDev> records;           // one per usable device, in device-number order
  std::string report;                      // appended to the end of TVAygitlar
  std::vector<std::string> entries;        // CBAygitlar entries, in record order (full UTF-8 names)
  int active_entry = -1;                   // entry of the default input device; -1 when none
  std::vector<std::vector<double>> rates;  // per record: offered_rates of its device
};

// devices[k] describes device number k; `default_input` is the library's
// default input device number (-1 when none); `charset` is the locale's
// character set, for names that are not UTF-8 already.
DeviceCatalogue catalogue_devices(const std::vector<DeviceDescription>& devices, int default_input,
                                  const char* charset);

// Resolution text for a native formats value, compared as a whole.
const char* resolution_text(unsigned long native_formats);
// The highest rate a device lists, never above kHighestCaptureRate; 0 when it
// lists none that can be used.
double highest_listed_rate(const DeviceDescription& device);
// The standard rates: what describe_devices (capture/devices.h) tries, lowest
// first.
extern const double kStandardRates[];
extern const int kStandardRateCount;

// The rates a device offers for capture, highest first: every standard rate
// (kStandardRates, 8000 to 192000) that it lists or whose range covers it, and
// its highest_listed_rate when that is no standard rate. Empty when it lists
// none that can be used.
std::vector<double> offered_rates(const DeviceDescription& device);
// The device name as valid UTF-8: kept when it is UTF-8, else converted from
// `charset`; bytes that neither reading explains become U+FFFD.
std::string device_name_to_utf8(const std::string& name, const char* charset);
// Copies a valid UTF-8 `name` into `field` (kDeviceNameSize bytes), cut on a
// character boundary and always terminated.
void store_device_name(char (&field)[kDeviceNameSize], const std::string& name);
