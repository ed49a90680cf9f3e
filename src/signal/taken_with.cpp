/*
 * Turns the state a picture was taken in into key and value texts, and its samples or spectrum
 * bins into CSV. Everything meets in picture_texts: it picks the list for the view, appends
 * cursors and measurements, then makes each value one line; both CSV writers head their file with
 * those same pairs through csv_head. A trace is described only if it is on and was captured, and
 * the text lists, the header row and the data rows all apply that test, so a change to it must
 * reach all of them.
 */
#include "signal/taken_with.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "signal/math_function.h"
#include "signal/one_line.h"

namespace {

// Keys name the math trace as the volts-per-division key does.
const char* const kTraceKeys[kTraceCount] = {"C1", "C2", "Math"};

std::string fixed(double v, int decimals) {
  char buf[64];
  // std::to_chars ignores the locale, which keeps the decimal a dot, and writes no terminating
  // null, so the string has to end at r.ptr.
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
  // The product is rounded to float before it is written: the shortest text of a float takes fewer
  // digits than that of the double.
  const float v = static_cast<float>(static_cast<double>(sample) * reference);
  if (v == 0) return "0";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::string software_name() { return std::string("Ondulo ") + ONDULO_VERSION; }

namespace {

// Whether the files say anything of trace t: C2 only when it was captured.
bool captured(const TakenWith& taken, int t) { return t != kTraceC2 || taken.captured_channels >= 2; }

// The traces on that the files describe.
struct Shown {
  bool on[kTraceCount];
};
// The flags are a parameter because they differ by caller: channels_on passes taken.on, the CSV
// writers the flags of their own samples or spectrum. With C1 and C2 on but one channel captured,
// only C1 stays.
Shown shown_traces(const TakenWith& taken, const bool on[kTraceCount]) {
  Shown shown;
  for (int t = 0; t < kTraceCount; ++t) shown.on[t] = on[t] && captured(taken, t);
  return shown;
}

std::string channels_on(const TakenWith& taken) {
  std::string channels;
  const Shown shown = shown_traces(taken, taken.on);
  // The comma goes in front of each name but the first, so a skipped trace leaves no gap: C1 and
  // the math trace give "C1,Cf".
  for (int t = 0; t < kTraceCount; ++t)
    if (shown.on[t]) channels += (channels.empty() ? "" : ",") + std::string(kTraceNames[t]);
  return channels;
}

// What the picture's input was like, beyond each trace's values.
void input_texts(const PictureTrust& trust, TextPairs& texts) {
  // Each of these keys appears only when there is something to tell, so a reader must take a
  // missing key as nothing reported.
  if (auto resampled = resampled_text(trust.stream_rate, trust.server_rate, false))
    texts.emplace_back("Ondulo:Resampled", *resampled);
  if (!trust.gaps.empty()) texts.emplace_back("Ondulo:Gaps", gaps_text(trust.gaps));
  if (trust.overflows > 0) texts.emplace_back("Ondulo:Overflows", std::to_string(trust.overflows));
}

TextPairs spectrum_texts(const TakenWith& taken) {
  const SpectrumSettings& s = taken.spectrum;
  TextPairs texts = {
      {"Software", software_name()},
      {"Creation Time", taken.created},
      {"Source", taken.source},
      {"Ondulo:SampleRate", shortest(taken.sample_rate)},
      {"Ondulo:View", "Spectrum"},
      {"Ondulo:SpectrumPoints", std::to_string(s.points)},
      {"Ondulo:SpectrumWindow", window_name(s.window)},
      {"Ondulo:SpectrumAxis", axis_text(spectrum_axis(s, taken.sample_rate))},
      {"Ondulo:SpectrumAveraging", s.averaging > 1 ? std::to_string(s.averaging) : "Off"},
      {"Ondulo:LevelPerDiv", "10 dB/Div"},
      {"Ondulo:SpectrumTopLevel", top_level_text(s.top_dbv)},
      {"Ondulo:Math", math_name(taken.math_function)},
      {"Ondulo:ReferenceVolts", fixed(taken.reference_volts, 2)},
      {"Ondulo:Channels", channels_on(taken)},
  };
  for (int t = 0; t < kTraceCount; ++t) {
    if (!taken.on[t] || !captured(taken, t)) continue;
    const std::string key = std::string("Ondulo:") + kTraceKeys[t];
    // A trace without a peak still gets both keys, since the formatters are handed an empty
    // optional; time_texts, in contrast, leaves out a value it does not have.
    const std::optional<SpectrumPeak>& peak = taken.peak[t];
    texts.emplace_back(
        key + "PeakFrequency",
        format_frequency(peak ? std::optional<double>(peak->frequency_hz) : std::nullopt, "."));
    texts.emplace_back(key + "PeakLevel",
                       format_dbv(peak ? std::optional<double>(peak->level_dbv) : std::nullopt, "."));
  }
  input_texts(taken.trust, texts);
  return texts;
}

}  // namespace

std::string trigger_text(const TriggerSettings& trigger) {
  // The mode's number is the index, so these names must stay in the order of the mode enumeration,
  // and a new mode needs its entry here.
  static const char* const kModes[kTriggerModes] = {"Zero crossing", "Normal", "Auto", "Single"};
  std::string text = kModes[static_cast<int>(trigger.mode)];
  text += trigger.channel == 1 ? " C2" : " C1";
  // A slope that is neither rising nor falling adds no word, and the text goes straight from the
  // channel to the level.
  text += trigger.slope == TriggerSlope::rising    ? " rising"
          : trigger.slope == TriggerSlope::falling ? " falling"
                                                   : "";
  if (!uses_level(trigger.mode)) return text;
  return text + " " + format_volts(trigger.level_volts, ".") + " at " +
         std::to_string(trigger.position_percent) + " %";
}

namespace {

TextPairs time_texts(const TakenWith& taken) {
  TextPairs texts = {
      {"Software", software_name()},
      {"Creation Time", taken.created},
      {"Source", taken.source},
      {"Ondulo:SampleRate", shortest(taken.sample_rate)},
      {"Ondulo:View", view_name(taken.view)},
      {"Ondulo:TimePerDiv", taken.time_per_div},
      {"Ondulo:C1VoltsPerDiv", taken.volts_per_div[kTraceC1]},
      {"Ondulo:C2VoltsPerDiv", taken.volts_per_div[kTraceC2]},
      {"Ondulo:MathVoltsPerDiv", taken.volts_per_div[kTraceMath]},
      {"Ondulo:Math", math_name(taken.math_function)},
      {"Ondulo:ReferenceVolts", fixed(taken.reference_volts, 2)},
      {"Ondulo:Trigger", trigger_text(taken.trigger)},
  };
  // The erase relies on the key being in the list above. Rename it in both places, or find_if
  // returns end(), which must not be erased.
  if (!captured(taken, kTraceC2))
    texts.erase(std::find_if(texts.begin(), texts.end(),
                             [](const auto& pair) { return pair.first == "Ondulo:C2VoltsPerDiv"; }));
  if (!taken.acquire.empty()) texts.emplace_back("Ondulo:Acquire", taken.acquire);
  texts.emplace_back("Ondulo:Channels", channels_on(taken));

  for (int t = 0; t < kTraceCount; ++t) {
    if (!taken.on[t] || !captured(taken, t)) continue;
    const TraceReadout& r = taken.readout[t];
    const std::string key = std::string("Ondulo:") + kTraceKeys[t];
    // What the picture's quality says of this one trace. The three voltages pass through
    // bounded_text with it, so that a clipped value can be marked as a bound; the frequency is
    // written as it is.
    const TraceTrust trust = taken.trust.trace(t, taken.math_function);
    if (r.frequency_hz) texts.emplace_back(key + "Frequency", format_frequency(r.frequency_hz, "."));
    if (r.peak_to_peak_volts)
      texts.emplace_back(key + "PeakToPeak",
                         bounded_text(trust.peak_to_peak, format_volts(r.peak_to_peak_volts, ".")));
    if (r.rms_volts) texts.emplace_back(key + "RMS", bounded_text(trust.rms, format_volts(r.rms_volts, ".")));
    if (r.mean_volts)
      texts.emplace_back(key + "Mean", bounded_text(trust.mean, format_volts(r.mean_volts, ".")));
    if (trust.clipped) texts.emplace_back(key + "Clip", "CLIP");
    if (taken.trust.peak_dbfs[t])
      texts.emplace_back(key + "PeakDBFS", format_dbfs(taken.trust.peak_dbfs[t], "."));
  }
  input_texts(taken.trust, texts);
  return texts;
}

}  // namespace

TextPairs picture_texts(const TakenWith& taken) {
  // The order is part of the format: the view's list, then cursors, then measurements. Flattening
  // comes last so that it covers the appended texts too.
  TextPairs texts = taken.view == View::Spectrum ? spectrum_texts(taken) : time_texts(taken);
  for (auto& pair : cursor_pairs(taken.cursors)) texts.push_back(std::move(pair));
  texts.insert(texts.end(), taken.measurements.begin(), taken.measurements.end());
  // Texts from outside (the device's name) stay one line in every file.
  for (auto& text : texts) text.second = one_line(text.second);
  return texts;
}

namespace {

// The "# key: value" lines and the header row of a samples file: `first`,
// then each trace that is `on` with `unit` after its name.
std::string csv_head(const TakenWith& taken, const char* first, const bool on[kTraceCount],
                     const char* unit) {
  std::string csv;
  // A line break inside a value would end the "#" line early and leave its rest to be read as
  // data; picture_texts has already removed them.
  for (const auto& [key, value] : picture_texts(taken)) csv += "# " + key + ": " + csv_field(value) + "\n";
  csv += first;
  for (int t = 0; t < kTraceCount; ++t)
    if (on[t]) csv += std::string(",") + kTraceNames[t] + unit;
  return csv + "\n";
}

}  // namespace

std::string samples_csv(const TakenWith& taken, const PictureSamples& samples) {
  const Shown shown = shown_traces(taken, samples.on);
  std::string csv = csv_head(taken, "time_s", shown.on, "_V");
  // Without usable samples the file still gets its texts and header row, just no data rows. The
  // negated comparison also catches a NaN rate.
  if (!samples.valid || !(samples.rate > 0)) return csv;
  csv.reserve(csv.size() + static_cast<size_t>(samples.count) * 48);
  // Nanoseconds resolve one sample at any rate a sound card has.
  for (int32_t i = 0; i < samples.count; ++i) {
    // The trigger point lies crossing_before of a sample ahead of sample trigger_offset. At
    // 48000/s with offset 100 and 0.25, sample 100 is written as 0.000005208 and sample 99 as
    // -0.000015625.
    csv +=
        fixed((i - samples.trigger_offset + static_cast<double>(samples.crossing_before)) / samples.rate, 9);
    for (int t = 0; t < kTraceCount; ++t)
      if (shown.on[t]) csv += "," + volts(samples.trace[t][i], taken.reference_volts);
    csv += "\n";
  }
  return csv;
}

std::string spectrum_csv(const TakenWith& taken, const SpectrumPicture& spectrum) {
  const Shown shown = shown_traces(taken, spectrum.on);
  std::string csv = csv_head(taken, "frequency_Hz", shown.on, "_dBV");
  const int n = spectrum.settings.points;
  // The point count is checked before it divides the rate below; a refused count leaves a file of
  // texts and header row only.
  if (!spectrum.valid || !(spectrum.rate > 0) || !valid_spectrum_points(n)) return csv;
  // At 48000/s and 8192 points a bin is 5.859375 Hz wide, and the 4097 rows run from 0.000 to
  // 24000.000.
  const double bin_hz = spectrum.rate / n;
  csv.reserve(csv.size() + static_cast<size_t>(n / 2 + 1) * 40);
  for (int k = 0; k <= n / 2; ++k) {
    csv += fixed(k * bin_hz, 3);
    for (int t = 0; t < kTraceCount; ++t) {
      if (!shown.on[t]) continue;
      // A shown trace with no power array counts as zero power, so its column is filled with the
      // floor and the rows keep their width.
      const float p = spectrum.power[t] ? spectrum.power[t][k] : 0.0f;
      // Zero has no finite level in decibels, so it takes the floor directly; std::max holds very
      // small powers at the same floor.
      csv += "," + fixed(p > 0 ? std::max(power_dbv(p), kSpectrumFloorDbv) : kSpectrumFloorDbv, 2);
    }
    csv += "\n";
  }
  return csv;
}

std::string samples_file_name(const std::string& picture_name) {
  // Only what follows the last dot is replaced: "a.b.png" becomes "a.b.csv".
  const size_t dot = picture_name.rfind('.');
  return (dot == std::string::npos ? picture_name : picture_name.substr(0, dot)) + ".csv";
}
