/*
 * Turns the samples or the power spectrum of one picture into rows of values, gathers statistics
 * for each row over successive pictures, and writes both as text. A picture's rows come from
 * measure_time_picture or measure_spectrum_picture and go to MeasurementTable::add, which matches
 * them to the kept rows by position. The window's texts and the pairs for saved files both pass
 * through row_texts and format_quantity, so they differ only in decimal sign and names. The kept
 * rows are the only state; the other functions work from their arguments and constant tables.
 */
#include "signal/measurement_table.h"

#include <charconv>
#include <cmath>

#include "signal/i18n.h"
#include "signal/measure.h"
#include "signal/measurements.h"

namespace {

struct QuantityName {
  const char* label;
  const char* key;
};

// Indexed by the enumerator's value, so the entries must stand in the order of Quantity. A new
// quantity needs its entry at the same position and a higher kQuantityCount.
constexpr QuantityName kQuantities[kQuantityCount] = {
    {N_("Period"), "Period"},
    {N_("Frequency"), "Frequency"},
    {N_("Positive width"), "PositiveWidth"},
    {N_("Negative width"), "NegativeWidth"},
    {N_("Duty cycle"), "Duty"},
    {N_("Rise time"), "Rise"},
    {N_("Fall time"), "Fall"},
    {N_("Overshoot"), "Overshoot"},
    {N_("Top"), "Top"},
    {N_("Base"), "Base"},
    {N_("Amplitude"), "Amplitude"},
    {N_("Delay"), "Delay"},
    {N_("Phase"), "Phase"},
    {N_("THD"), "THD"},
    {N_("THD+N"), "THDN"},
    {N_("SINAD"), "SINAD"},
    {N_("SNR"), "SNR"},
    {N_("Noise floor"), "NoiseFloor"},
};

// One decimal and a unit: "25.0 %", "45.0°".
std::string one_decimal(double v, const std::string& decimal_point, const char* unit) {
  // Rounding comes first so that a small negative value is caught as zero: -0.04 becomes -0.0,
  // which equals 0 and is replaced by a plain 0. It also takes halves away from zero, so 0.25
  // gives 0.3.
  v = std::round(v * 10) / 10;
  if (v == 0) v = 0;  // no "-0.0"
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  std::string text(buf, r.ptr);
  // to_chars ignores the locale and writes a dot, which a precision of 1 guarantees is there to
  // find. The replacement may be longer than one byte.
  text.replace(text.find('.'), 1, decimal_point);
  return text + unit;
}

const char* const kPairName = "C1-C2";

}  // namespace

const char* quantity_label(Quantity q) { return kQuantities[static_cast<int>(q)].label; }
const char* quantity_key(Quantity q) { return kQuantities[static_cast<int>(q)].key; }

std::string format_quantity(Quantity q, std::optional<double> value, const std::string& point, bool spread) {
  // NaN and infinity read as no value, so the formatters below get finite numbers only.
  if (!value || !std::isfinite(*value)) return kNoValue;
  switch (q) {
    case Quantity::kPeriod:
    case Quantity::kPositiveWidth:
    case Quantity::kNegativeWidth:
    case Quantity::kRise:
    case Quantity::kFall:
    case Quantity::kDelay:
      return format_seconds(value, point);
    case Quantity::kFrequency:
      return format_frequency(value, point);
    case Quantity::kTop:
    case Quantity::kBase:
    case Quantity::kAmplitude:
      return format_volts(value, point);
    case Quantity::kDuty:
    case Quantity::kOvershoot:
      return one_decimal(*value, point, " %");
    case Quantity::kPhase:
      return one_decimal(*value, point, "\xC2\xB0");
    case Quantity::kThd:
    case Quantity::kThdPlusNoise:
    case Quantity::kSinad:
    case Quantity::kSnr:
    case Quantity::kNoiseFloor: {
      std::string text = q == Quantity::kNoiseFloor ? format_dbv(value, point) : format_db(value, point);
      // A deviation is a size, not a level, so a leading plus from the dB text would mislead.
      if (spread && text[0] == '+') text.erase(0, 1);
      return text;
    }
  }
  return kNoValue;
}

std::vector<MeasuredValue> measure_time_picture(const TimeTraces& traces) {
  std::vector<MeasuredValue> rows;
  // Kept beyond the loop because the delay and phase need the edges of two traces at once.
  std::vector<Edge> edges[kTraceCount];
  for (int t = 0; t < kTraceCount; ++t) {
    if (!traces.on[t] || !traces.samples[t]) continue;
    const PulseMeasurements m = measure_pulses(traces.samples[t], traces.count, traces.rate, &edges[t]);
    // Only the levels need the reference voltage: with volts at 3, a top of 0.5 becomes 1.5 V.
    // Times and percentages do not depend on it.
    const auto volts = [&](const std::optional<double>& v) {
      return v ? std::optional<double>(*v * traces.volts) : std::nullopt;
    };
    // Rows without a value are pushed too. The row layout then depends on which traces are
    // measured, not on the signal, and a lost edge does not make add start over.
    const std::pair<Quantity, std::optional<double>> values[] = {
        {Quantity::kPeriod, m.period_s},
        {Quantity::kFrequency, m.frequency_hz},
        {Quantity::kPositiveWidth, m.positive_width_s},
        {Quantity::kNegativeWidth, m.negative_width_s},
        {Quantity::kDuty, m.duty_percent},
        {Quantity::kRise, m.rise_s},
        {Quantity::kFall, m.fall_s},
        {Quantity::kOvershoot, m.overshoot_percent},
        {Quantity::kTop, volts(m.top)},
        {Quantity::kBase, volts(m.base)},
        {Quantity::kAmplitude, volts(m.amplitude)},
    };
    for (const auto& [q, v] : values) rows.push_back(MeasuredValue{t, q, v});
  }
  if (traces.on[kTraceC1] && traces.on[kTraceC2] && traces.samples[kTraceC1] && traces.samples[kTraceC2]) {
    const DelayPhase d = delay_and_phase(edges[kTraceC1], edges[kTraceC2], traces.rate);
    rows.push_back(MeasuredValue{kTracePair, Quantity::kDelay, d.delay_s});
    rows.push_back(MeasuredValue{kTracePair, Quantity::kPhase, d.phase_degrees});
  }
  return rows;
}

std::vector<MeasuredValue> measure_spectrum_picture(int trace, const float* power, int n, double rate,
                                                    SpectrumWindow window) {
  const Distortion d = measure_distortion(power, n, rate, window);
  return {{trace, Quantity::kThd, d.thd_db},
          {trace, Quantity::kThdPlusNoise, d.thd_n_db},
          {trace, Quantity::kSinad, d.sinad_db},
          {trace, Quantity::kSnr, d.snr_db},
          {trace, Quantity::kNoiseFloor, d.noise_floor_dbv}};
}

void MeasurementTable::add(const std::vector<MeasuredValue>& picture) {
  // Only trace and quantity are compared, in order, not the values. Turning C2 on beside C1 takes
  // a picture from 11 rows to 24 (11 + 11 + 2), so the statistics of C1 start over as well.
  bool same = picture.size() == rows_.size();
  for (size_t i = 0; same && i < picture.size(); ++i)
    same = picture[i].trace == rows_[i].trace && picture[i].quantity == rows_[i].quantity;
  if (!same) {
    rows_.clear();
    for (const MeasuredValue& v : picture) rows_.push_back(Row{v.trace, v.quantity, {}});
  }
  // Both lists now have the same length and order, so one index serves both. An empty picture
  // leaves the table empty.
  for (size_t i = 0; i < picture.size(); ++i) rows_[i].statistics.add(picture[i].value);
}

std::string row_label(const MeasurementTable::Row& row) {
  // kTracePair equals kTraceCount and is no trace's index, so it must be tested before the name
  // lookup.
  const char* owner = row.trace == kTracePair ? kPairName : _(kTraceNames[row.trace]);
  return std::string(owner) + " " + _(quantity_label(row.quantity));
}

std::array<std::string, 6> row_texts(const MeasurementTable::Row& row, const std::string& point) {
  const RunningStatistics& s = row.statistics;
  // Each text picks its own scale: a mean of 1 V can stand beside a deviation of 5 mV.
  return {format_quantity(row.quantity, s.current(), point),
          format_quantity(row.quantity, s.minimum(), point),
          format_quantity(row.quantity, s.maximum(), point),
          format_quantity(row.quantity, s.mean(), point),
          format_quantity(row.quantity, s.standard_deviation(), point, true),
          std::to_string(s.count())};
}

std::vector<std::pair<std::string, std::string>> measurement_pairs(const MeasurementTable& table) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const MeasurementTable::Row& row : table.rows()) {
    // The fixed dot and the untranslated keys keep saved files the same in every locale.
    const std::array<std::string, 6> t = row_texts(row, ".");
    const std::string owner = row.trace == kTracePair ? "C1C2" : kTraceNames[row.trace];
    pairs.emplace_back("Ondulo:" + owner + quantity_key(row.quantity),
                       t[0] + "; min " + t[1] + "; max " + t[2] + "; mean " + t[3] + "; std dev " + t[4] +
                           "; count " + t[5]);
  }
  return pairs;
}
