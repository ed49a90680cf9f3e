// The measurements table: what one picture measures, row by row, the
// statistics of every row over the pictures since the last reset, and the
// texts the "Measurements" window, the saved picture's chunks and the
// samples file's header give them.
//
// Rows, in this order: for each trace that is on (C1, C2, Cf) its period,
// frequency, positive and negative width, duty cycle, rise and fall time,
// overshoot, top, base and amplitude (a time picture, measurements.h); with
// C1 and C2 both on, C2's delay after C1 and their phase; in the spectrum
// view, for the chosen trace, THD, THD+N, SINAD, SNR and the noise floor
// (distortion.h). A value that the picture does not give is none ("—") and
// leaves its row's statistics alone.
//
// Pure: plain values; a table belongs to one thread (the GTK main thread in
// the program). Labels are catalogue keys (N_), translated by row_label;
// file texts are English and use a dot decimal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "signal/distortion.h"
#include "signal/statistics.h"
#include "signal/traces.h"

enum class Quantity {
  kPeriod,
  kFrequency,
  kPositiveWidth,
  kNegativeWidth,
  kDuty,
  kRise,
  kFall,
  kOvershoot,
  kTop,
  kBase,
  kAmplitude,
  kDelay,
  kPhase,
  kThd,
  kThdPlusNoise,
  kSinad,
  kSnr,
  kNoiseFloor,
};
constexpr int kQuantityCount = 18;

// "Period", "Duty cycle", "THD+N", ... (catalogue keys) and the key a saved
// file gives it: "Period", "Duty", "THDN", ...
const char* quantity_label(Quantity quantity);
const char* quantity_key(Quantity quantity);

// A value in its unit, with the locale's decimal sign: seconds, hertz and
// volts as the read-out writes them, percent and degrees with one decimal
// ("25.0 %", "45.0°"), ratios in dB, the floor in dBV; kNoValue for none.
// `spread` writes a standard deviation: no sign.
std::string format_quantity(Quantity quantity, std::optional<double> value, const std::string& decimal_point,
                            bool spread = false);

// Whose the row is: a trace (kTraceC1, kTraceC2, kTraceMath) or the pair.
constexpr int kTracePair = kTraceCount;

struct MeasuredValue {
  int trace;
  Quantity quantity;
  std::optional<double> value;  // seconds, Hz, percent, volts, degrees, dB or dBV
};

// A time picture: `count` samples of each trace that `on` names, taken at
// `rate`, in sample units; `volts` is the reference voltage a sample of 1.0
// stands for.
struct TimeTraces {
  const float* samples[kTraceCount] = {nullptr, nullptr, nullptr};
  bool on[kTraceCount] = {false, false, false};
  int32_t count = 0;
  double rate = 0;
  double volts = 1;
};
std::vector<MeasuredValue> measure_time_picture(const TimeTraces& traces);

// A spectrum picture's rows: trace `trace`'s power spectrum (n/2 + 1 bins
// of a transform of n samples at `rate` with `window`, in V²).
std::vector<MeasuredValue> measure_spectrum_picture(int trace, const float* power, int n, double rate,
                                                    SpectrumWindow window);

class MeasurementTable {
 public:
  struct Row {
    int trace;
    Quantity quantity;
    RunningStatistics statistics;
  };

  // One picture's values. A picture whose rows are not the table's (a trace
  // turned on or off, another view) starts the table over with its own.
  void add(const std::vector<MeasuredValue>& picture);
  // Forgets every value and every row.
  void reset() { rows_.clear(); }
  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

// The window's title (and its View menu item's label), its button, and the
// headers of its columns: the row's label, then row_texts' six (catalogue
// keys).
constexpr const char* kMeasurementsTitle = N_("Measurements");
constexpr const char* kMeasurementsReset = N_("Reset");
constexpr const char* kMeasurementColumns[7] = {
    N_("Measurement"), N_("Current"), N_("Minimum"), N_("Maximum"), N_("Mean"), N_("Std dev"), N_("Count")};

// "C1 Duty cycle", "C1-C2 Phase", translated.
std::string row_label(const MeasurementTable::Row& row);
// The window's columns of a row after its label: current, minimum,
// maximum, mean, standard deviation and count.
std::array<std::string, 6> row_texts(const MeasurementTable::Row& row, const std::string& decimal_point);

// Key and value of every row for the saved picture's chunks and the samples
// file's header: "Ondulo:C1Duty" with "25.0 %; min 24.9 %; max 25.1 %;
// mean 25.0 %; std dev 0.1 %; count 100" ("C1C2" names the pair).
std::vector<std::pair<std::string, std::string>> measurement_pairs(const MeasurementTable& table);
