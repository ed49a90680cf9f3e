#include "signal/taken_with.h"

#include <charconv>
#include <cmath>

#include "signal/math_function.h"

namespace {

// Keys name the math trace as the volts-per-division key does.
const char* const kTraceKeys[kTraceCount] = {"C1", "C2", "Math"};

std::string fixed(double v, int decimals) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// The shortest text that reads back as the same double ("192000", "44100.5").
std::string shortest(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A sample in volts, as the float the screen's arithmetic would give, written
// so that it reads back exactly; zero without a sign.
std::string volts(float sample, double reference) {
  const float v = static_cast<float>(static_cast<double>(sample) * reference);
  if (v == 0) return "0";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::string software_name() { return std::string("Ondulo ") + ONDULO_VERSION; }

TextPairs picture_texts(const TakenWith& taken) {
  TextPairs texts = {
      {"Software", software_name()},
      {"Creation Time", taken.created},
      {"Source", taken.source},
      {"Ondulo:SampleRate", shortest(taken.sample_rate)},
      {"Ondulo:TimePerDiv", taken.time_per_div},
      {"Ondulo:C1VoltsPerDiv", taken.volts_per_div[kTraceC1]},
      {"Ondulo:C2VoltsPerDiv", taken.volts_per_div[kTraceC2]},
      {"Ondulo:MathVoltsPerDiv", taken.volts_per_div[kTraceMath]},
      {"Ondulo:Math", math_name(taken.math_function)},
      {"Ondulo:ReferenceVolts", fixed(taken.reference_volts, 2)},
      {"Ondulo:Trigger", std::string(taken.trigger_channel == 1 ? "C2" : "C1") +
                             (taken.trigger_rising ? " rising" : " falling")},
  };
  std::string channels;
  for (int t = 0; t < kTraceCount; ++t)
    if (taken.on[t]) channels += (channels.empty() ? "" : ",") + std::string(kTraceNames[t]);
  texts.emplace_back("Ondulo:Channels", channels);

  for (int t = 0; t < kTraceCount; ++t) {
    if (!taken.on[t]) continue;
    const TraceReadout& r = taken.readout[t];
    const std::string key = std::string("Ondulo:") + kTraceKeys[t];
    if (r.frequency_hz) texts.emplace_back(key + "Frequency", format_frequency(r.frequency_hz, "."));
    if (r.peak_to_peak_volts) texts.emplace_back(key + "PeakToPeak", format_volts(r.peak_to_peak_volts, "."));
    if (r.rms_volts) texts.emplace_back(key + "RMS", format_volts(r.rms_volts, "."));
    if (r.mean_volts) texts.emplace_back(key + "Mean", format_volts(r.mean_volts, "."));
  }
  return texts;
}

std::string samples_csv(const TakenWith& taken, const PictureSamples& samples) {
  std::string csv;
  for (const auto& [key, value] : picture_texts(taken)) csv += "# " + key + ": " + value + "\n";
  csv += "time_s";
  for (int t = 0; t < kTraceCount; ++t)
    if (samples.on[t]) csv += std::string(",") + kTraceNames[t] + "_V";
  csv += "\n";
  if (!samples.valid || !(samples.rate > 0)) return csv;
  csv.reserve(csv.size() + static_cast<size_t>(samples.count) * 48);
  // Nanoseconds resolve one sample at any rate a sound card has.
  for (int32_t i = 0; i < samples.count; ++i) {
    csv += fixed(i / samples.rate, 9);
    for (int t = 0; t < kTraceCount; ++t)
      if (samples.on[t]) csv += "," + volts(samples.trace[t][i], taken.reference_volts);
    csv += "\n";
  }
  return csv;
}

std::string samples_file_name(const std::string& picture_name) {
  const size_t dot = picture_name.rfind('.');
  return (dot == std::string::npos ? picture_name : picture_name.substr(0, dot)) + ".csv";
}
