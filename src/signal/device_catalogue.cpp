/*
 * Turns raw descriptions of sound devices into a list of usable inputs with names, sample rates
 * and a text report. catalogue_devices drives the rest: for each usable device it cleans the name,
 * stores a shortened copy in the record, finds the highest rate and collects the rates to offer. A
 * highest rate of 0 means that no listed rate can be used, and offered_rates then returns an empty
 * list. The functions work on their arguments and the constant tables alone, apart from the locale
 * that affects the translated and formatted text.
 */
#include "signal/device_catalogue.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "signal/i18n.h"
#include "signal/one_line.h"

namespace {

// Devices without input channels, such as pure outputs, are left out of the catalogue.
bool usable(const DeviceDescription& d) { return d.has_info && d.max_input_channels > 0; }

bool usable_rate(double rate) { return std::isfinite(rate) && rate > 0.0; }

// Declared apart from its body because GCC does not accept this attribute on a definition. It lets
// the compiler check the arguments against a literal format.
std::string printf_text(const char* format, ...) G_GNUC_PRINTF(1, 2);
std::string printf_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gchar* text = g_strdup_vprintf(format, args);  // follows LC_NUMERIC: the locale's decimal mark
  va_end(args);
  std::string result = text;
  g_free(text);
  return result;
}

}  // namespace

const char* resolution_text(unsigned long native_formats) {
  // The value is compared whole, not bit by bit, so one that equals none of the constants gets the
  // default text. Each text brings its own line break, which ends the device's entry in the
  // report.
  switch (native_formats) {
    case kNativeFloat32:
      return _("32 bit\n");
    case kNativeInt16:
      return _("16 bit\n");
    case kNativeInt32:
      return _("32 bit\n");
    case kNativeInt24:
      return _("24 bit\n");
    case kNativePackedInt24:
      return _("24 bit\n");
    case kNativeInt8:
      return _("8 bit\n");
    case kNativeUInt8:
      return _("8 bit\n");
    default:
      return _("Anlasilamadi.\n");
  }
}

// A rate_count of -1 marks a range; any other count is the length of a list. The result is 0 when
// nothing usable is found.
double highest_listed_rate(const DeviceDescription& device) {
  const std::vector<double>& r = device.rates;
  if (device.rate_count == -1) {
    // A minimum and a maximum, in either order. A range reaching past the
    // ring's limit is captured at the limit.
    if (r.empty()) return 0.0;
    // A single value counts as a range from that rate to itself.
    double lo = r[0], hi = r.size() > 1 ? r[1] : r[0];
    if (!usable_rate(lo) || !usable_rate(hi)) return 0.0;
    if (lo > hi) std::swap(lo, hi);
    if (lo > kHighestCaptureRate) return 0.0;
    return std::min(hi, kHighestCaptureRate);
  }
  // A list: the first rate, replaced by every later one that is strictly
  // larger; rates beyond the ring's limit are not offered.
  double best = 0.0;
  // The count and the vector may disagree, so the smaller wins. A negative count is raised to 0
  // before the cast, which would otherwise turn it into a huge size.
  size_t n = std::min(r.size(), static_cast<size_t>(std::max(device.rate_count, 0)));
  for (size_t i = 0; i < n; ++i)
    if (usable_rate(r[i]) && r[i] <= kHighestCaptureRate && r[i] > best) best = r[i];
  return best;
}

// Must stay in ascending order: offered_rates walks it backwards to list the largest rate first.
const double kStandardRates[] = {8000,  11025, 16000, 22050,  32000, 44100,
                                 48000, 88200, 96000, 176400, 192000};
const int kStandardRateCount = sizeof(kStandardRates) / sizeof(kStandardRates[0]);

std::vector<double> offered_rates(const DeviceDescription& device) {
  const double highest = highest_listed_rate(device);
  std::vector<double> offered;
  // Besides ending early, this guarantees that a range has at least one entry, which the r[0]
  // below relies on.
  if (highest <= 0.0) return offered;
  const std::vector<double>& r = device.rates;
  const size_t listed = std::min(r.size(), static_cast<size_t>(std::max(device.rate_count, 0)));
  for (int i = kStandardRateCount - 1; i >= 0; --i) {
    const double rate = kStandardRates[i];
    if (rate > highest) continue;
    // A range covers every rate from its lower end up to its highest.
    const auto listed_end = r.begin() + static_cast<std::ptrdiff_t>(listed);
    // The list is searched for an exact match; whole-number rates like these are held exactly in a
    // double.
    const bool covered = device.rate_count == -1 ? rate >= std::min(r[0], r.size() > 1 ? r[1] : r[0])
                                                 : std::find(r.begin(), listed_end, rate) != listed_end;
    if (covered) offered.push_back(rate);
  }
  // The highest rate may not be a standard one, yet it is always offered. No rate in the list
  // exceeds it, so putting it in front keeps the order: a range of 8000 to 50000, with the capture
  // limit above that, gives 50000, 48000, 44100 and so on down to 8000.
  if (offered.empty() || offered.front() != highest) offered.insert(offered.begin(), highest);
  return offered;
}

std::string device_name_to_utf8(const std::string& name, const char* charset) {
  // Tested first because converting a name that is already UTF-8 from another charset would garble
  // it.
  if (g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) return name;
  if (charset != nullptr) {
    gsize written = 0;
    gchar* converted = g_convert(name.data(), static_cast<gssize>(name.size()), "UTF-8", charset, nullptr,
                                 &written, nullptr);
    if (converted != nullptr) {
      std::string result(converted, written);
      g_free(converted);
      // The converted text is checked again before use; if it fails, the original bytes go on to
      // the repair below.
      if (g_utf8_validate(result.data(), static_cast<gssize>(result.size()), nullptr)) return result;
    }
  }
  // Neither UTF-8 nor the locale's charset: never pass raw bytes on to GTK.
  gchar* repaired = g_utf8_make_valid(name.data(), static_cast<gssize>(name.size()));
  std::string result = repaired;
  g_free(repaired);
  return result;
}

void store_device_name(char (&field)[kDeviceNameSize], const std::string& name) {
  // One byte is kept back for the closing zero. If the cut would fall between the two bytes of an
  // accented letter, the loop below steps back and drops both.
  size_t cut = std::min(name.size(), static_cast<size_t>(kDeviceNameSize - 1));
  // Back up over continuation bytes so the last letter is either whole or gone.
  while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  std::memcpy(field, name.data(), cut);
  // cut is at most kDeviceNameSize - 1, so at least one zero is written and the field is always
  // terminated.
  std::memset(field + cut, 0, kDeviceNameSize - cut);
}

DeviceCatalogue catalogue_devices(const std::vector<DeviceDescription>& devices, int default_input,
                                  const char* charset) {
  DeviceCatalogue cat;
  if (devices.empty()) {
    cat.report = _("Bu bilgisayarda hic ses giris aygiti bulunamadi.");
    return cat;
  }
  for (size_t number = 0; number < devices.size(); ++number) {
    const DeviceDescription& d = devices[number];
    if (!usable(d)) continue;
    InputDev rec{};
    // The ID is the position in the full device list, skipped devices included, because
    // default_input is compared with it.
    rec.iDeviceID = static_cast<int32_t>(number);
    std::string name = device_name_to_utf8(d.name, charset);
    store_device_name(rec.szName, name);
    rec.iChannels = d.max_input_channels;
    rec.dMaxSampleRate = highest_listed_rate(d);

    cat.report += "\n   ";
    cat.report += one_line(name);  // one line, whatever the driver calls it
    cat.report += "\n";
    // The format is translated before use, so a translation has to keep the %d.
    cat.report += printf_text(_("   Giris Kanallari : %d Adet\n"), rec.iChannels);
    cat.report += _("   En Yuksek Ornekleme Hizi : ");
    cat.report += printf_text("%8.2f\n", rec.dMaxSampleRate);
    cat.report += _("   Cozunurluk : ");
    cat.report += resolution_text(d.native_formats);

    // Has to come before the push_back, while the size is still the index this record will get.
    // With an output, then two inputs and default_input 2, the second input has ID 2 but entry 1.
    if (rec.iDeviceID == default_input) cat.active_entry = static_cast<int>(cat.records.size());
    // entries, records and rates grow together, so one index serves all three. The entry holds the
    // full name, while the record's copy may be cut.
    cat.entries.push_back(name);
    cat.records.push_back(rec);
    cat.rates.push_back(offered_rates(d));
  }
  return cat;
}
