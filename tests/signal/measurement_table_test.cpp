// The measurements table: the rows a picture gives, their statistics over
// pictures, and the texts of the window and of saved files.
#include "signal/measurement_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "signal/measure.h"

namespace {

// Checks how measured values become text, how one picture turns into rows, and how a table gathers
// those rows over several pictures. Synthesized samples go through measure_time_picture or, after
// a transform, measure_spectrum_picture, and come back as a list of trace, quantity and optional
// value. Such lists are then added to a MeasurementTable, which row_texts, row_label and
// measurement_pairs turn into text. The order of the rows matters, since the tests reach many of
// them by index.
constexpr double kPi = 3.14159265358979323846;

TEST(MeasurementTable, ValuesFormatInTheirUnits) {
  struct Case {
    Quantity quantity;
    std::optional<double> value;
    const char* point;
    bool spread;
    const char* text;
  };
  // Values pick their own unit prefix, so 4e-3 s reads in ms and 219.7e-6 s in µs. A small
  // negative that rounds to zero loses its sign: -0.04 reads 0.0. A positive SNR carries a plus,
  // but not as a spread, where a sign has no meaning. An empty value and NaN give the same
  // placeholder.
  const Case cases[] = {
      {Quantity::kPeriod, 4e-3, ".", false, "4.00 ms"},
      {Quantity::kRise, 219.7e-6, ",", false, "220 \xC2\xB5s"},
      {Quantity::kFrequency, 250, ".", false, "250.0 Hz"},
      {Quantity::kDuty, 25.04, ",", false, "25,0 %"},
      {Quantity::kOvershoot, -0.04, ".", false, "0.0 %"},
      {Quantity::kPhase, 45.06, ".", false, "45.1\xC2\xB0"},
      {Quantity::kAmplitude, 1.5, ".", false, "1.50 V"},
      {Quantity::kThd, -60.04, ".", false, "-60.0 dB"},
      {Quantity::kSnr, 35.74, ".", false, "+35.7 dB"},
      {Quantity::kSnr, 0.26, ".", true, "0.3 dB"},
      {Quantity::kNoiseFloor, -79.13, ".", false, "-79.1 dBV"},
      {Quantity::kDelay, std::nullopt, ".", false, kNoValue},
      {Quantity::kSinad, NAN, ".", false, kNoValue},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_quantity(c.quantity, c.value, c.point, c.spread), c.text) << quantity_key(c.quantity);
}

TEST(MeasurementTable, APictureGivesEachTraceItsRowsInVolts) {
  // C1: 250 Hz pulses of 25 % duty between -0.5 and 0.5; C2: a 250 Hz sine
  // 45 degrees behind C1's rising edges; 3 V reference; 20 ms at 48000/s.
  const double rate = 48000;
  // 960 samples at 48000/s are 20 ms, five periods of 192 samples.
  std::vector<float> c1(960), c2(960);
  for (size_t i = 0; i < c1.size(); ++i) {
    const double t = i / rate;
    // The 0.9 starts the window in the low part, a tenth of a period before an edge, so the first
    // rising edge comes at 0.4 ms and is seen whole.
    const double u = std::fmod(t * 250 + 0.9, 1.0);  // rising edge at u = 0
    c1[i] = u < 0.25 ? 0.5f : -0.5f;
    // An eighth of a period is 45 degrees, and at 250 Hz 4 ms / 8 = 0.5 ms, the phase and delay
    // expected of the pair below.
    c2[i] = static_cast<float>(0.2 * std::sin(2 * kPi * (u - 0.125)));
  }
  TimeTraces traces;
  traces.samples[kTraceC1] = c1.data();
  traces.samples[kTraceC2] = c2.data();
  traces.on[kTraceC1] = traces.on[kTraceC2] = true;
  traces.count = static_cast<int32_t>(c1.size());
  traces.rate = rate;
  // Samples are shares of the reference, so 0.5 reads as 1.5 V and the step from -0.5 to 0.5 as 3
  // V.
  traces.volts = 3;
  const std::vector<MeasuredValue> rows = measure_time_picture(traces);
  // Eleven rows for C1, eleven for C2 and two for the pair, which puts C2 at index 11 and the pair
  // at 22.
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[0].trace, kTraceC1);
  EXPECT_EQ(rows[0].quantity, Quantity::kPeriod);
  EXPECT_EQ(rows[11].trace, kTraceC2);
  EXPECT_EQ(rows[22].trace, kTracePair);
  // A row that is not there and a row without a value both come back empty.
  const auto value = [&](int trace, Quantity q) {
    for (const MeasuredValue& v : rows)
      if (v.trace == trace && v.quantity == q) return v.value;
    return std::optional<double>();
  };
  EXPECT_NEAR(*value(kTraceC1, Quantity::kDuty), 25, 0.5);  // hard edges: within a sample
  EXPECT_NEAR(*value(kTraceC1, Quantity::kTop), 1.5, 1e-6);
  EXPECT_NEAR(*value(kTraceC1, Quantity::kAmplitude), 3, 1e-6);
  EXPECT_NEAR(*value(kTraceC2, Quantity::kFrequency), 250, 0.1);
  EXPECT_NEAR(*value(kTracePair, Quantity::kPhase), 45, 2);  // C1's edge is only known to a sample
  // The limit is a little over one sample, which lasts 20.8 µs at this rate.
  EXPECT_NEAR(*value(kTracePair, Quantity::kDelay), 0.5e-3, 25e-6);

  // C2 alone: its rows, no pair.
  traces.on[kTraceC1] = false;
  // C1's samples are still set; turning its flag off is enough to drop its rows and the pair's.
  const std::vector<MeasuredValue> alone = measure_time_picture(traces);
  ASSERT_EQ(alone.size(), 11u);
  EXPECT_EQ(alone[0].trace, kTraceC2);
}

TEST(MeasurementTable, StatisticsOverPicturesAndTheirTexts) {
  MeasurementTable table;
  const double duties[] = {24.8, 25.0, 25.2, 25.4};
  // Each add is one picture with the same two rows, so the statistics run on from one add to the
  // next.
  for (double duty : duties)
    table.add({{kTraceC1, Quantity::kDuty, duty}, {kTraceC1, Quantity::kRise, std::nullopt}});
  ASSERT_EQ(table.rows().size(), 2u);
  // Mean 25.1, sample deviation sqrt(0.2 / 3) = 0.258.
  const std::array<std::string, 6> duty = row_texts(table.rows()[0], ",");
  // The order is last, minimum, maximum, mean, deviation, count. The last duty is also the
  // largest, hence 25,4 twice.
  EXPECT_EQ(duty, (std::array<std::string, 6>{"25,4 %", "24,8 %", "25,4 %", "25,1 %", "0,3 %", "4"}));
  const std::array<std::string, 6> rise = row_texts(table.rows()[1], ".");
  // Pictures without a value keep the row but are not counted: four adds, count 0.
  EXPECT_EQ(rise, (std::array<std::string, 6>{kNoValue, kNoValue, kNoValue, kNoValue, kNoValue, "0"}));
  EXPECT_EQ(row_label(table.rows()[0]), "C1 Duty cycle");

  const auto pairs = measurement_pairs(table);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].first, "Ondulo:C1Duty");
  EXPECT_EQ(pairs[0].second, "25.4 %; min 24.8 %; max 25.4 %; mean 25.1 %; std dev 0.3 %; count 4");
  EXPECT_EQ(pairs[1].second, std::string(kNoValue) + "; min " + kNoValue + "; max " + kNoValue + "; mean " +
                                 kNoValue + "; std dev " + kNoValue + "; count 0");

  // Another set of rows (C2 turned on) starts over; so does a reset.
  table.add({{kTraceC1, Quantity::kDuty, 30.0}, {kTracePair, Quantity::kPhase, 45.0}});
  ASSERT_EQ(table.rows().size(), 2u);
  // The duty row is in both sets, so its count would be 5 if the old statistics had been carried
  // over.
  EXPECT_EQ(table.rows()[0].statistics.count(), 1);
  EXPECT_EQ(measurement_pairs(table)[1].first, "Ondulo:C1C2Phase");
  EXPECT_EQ(row_label(table.rows()[1]), "C1-C2 Phase");
  table.reset();
  EXPECT_TRUE(table.rows().empty());
}

TEST(MeasurementTable, SpectrumRowsOfTheChosenTrace) {
  const double rate = 48000;
  const int n = 8192;
  // A real signal of n samples has n / 2 + 1 bins, from 0 Hz up to half the rate.
  std::vector<float> samples(n), power(n / 2 + 1);
  for (int i = 0; i < n; ++i)
    samples[i] = static_cast<float>(0.5 * std::sin(2 * kPi * 1000 * i / rate) +
                                    0.0005 * std::sin(2 * kPi * 2000 * i / rate));
  SpectrumTransform transform;
  transform.power(samples.data(), n, SpectrumWindow::kHann, power.data());
  const std::vector<MeasuredValue> rows =
      measure_spectrum_picture(kTraceC2, power.data(), n, rate, SpectrumWindow::kHann);
  // Must hold before the loop below, which reads order[i] for each row.
  ASSERT_EQ(rows.size(), 5u);
  const Quantity order[] = {Quantity::kThd, Quantity::kThdPlusNoise, Quantity::kSinad, Quantity::kSnr,
                            Quantity::kNoiseFloor};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].trace, kTraceC2);
    EXPECT_EQ(rows[i].quantity, order[i]);
  }
  // The second harmonic is 0.0005 / 0.5 = 1/1000 of the fundamental, and 20 log10(0.001) = -60 dB.
  EXPECT_NEAR(*rows[0].value, -60, 0.3);
}

}  // namespace
