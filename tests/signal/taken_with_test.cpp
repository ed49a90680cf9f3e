// The texts and the samples file that say how a picture was taken, without GTK.
#include "signal/taken_with.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "signal/measurement_table.h"
#include "signal/one_line.h"

namespace {

// The common starting point: tests change a copy of it and name only what differs. The trigger's
// mode is not set here, and its default is written as "Zero crossing".
TakenWith example() {
  TakenWith t;
  t.created = "2026-12-18T15:04:05+01:00";
  t.source = "pulse";
  t.sample_rate = 192000;
  t.time_per_div = "1ms/Div";
  t.volts_per_div[kTraceC1] = "1 V/Div";
  t.volts_per_div[kTraceC2] = "2 V/Div";
  t.volts_per_div[kTraceMath] = "20 V/Div";
  t.math_function = MathFunction::c2_minus_c1;
  // The raw samples are multiplied by this to give volts, so a sample of 0.5 is written as 1.5.
  t.reference_volts = 3.0f;
  // Counts from 0, so this is C2.
  t.trigger.channel = 1;
  t.trigger.slope = TriggerSlope::falling;
  t.on[kTraceC1] = t.on[kTraceMath] = true;
  t.readout[kTraceC1] = TraceReadout{1000.0, 3.0, 1.0606602, -0.0123};
  t.readout[kTraceMath] = TraceReadout{std::nullopt, 0.0, 0.0, 0.0};  // a flat trace has no frequency
  t.readout[kTraceC2] = TraceReadout{250.0, 1.5, 0.5, 0.0};           // off: not written
  return t;
}

TEST(PictureTexts, EverySettingThenTheValuesTheReadoutHas) {
  // The order is part of the check, and later tests reach into the list by index: 2 is the source,
  // 4 the view, 12 the channels, and the readouts begin at 13. Values are rounded to three digits
  // with a fitting unit, so 1.0606602 gives 1.06 V and -0.0123 gives -12.3 mV. The math trace has
  // no frequency, so that pair is left out, not written empty.
  const TextPairs expected = {
      {"Software", "Ondulo 1.0.0"},
      {"Creation Time", "2026-12-18T15:04:05+01:00"},
      {"Source", "pulse"},
      {"Ondulo:SampleRate", "192000"},
      {"Ondulo:View", "Time"},
      {"Ondulo:TimePerDiv", "1ms/Div"},
      {"Ondulo:C1VoltsPerDiv", "1 V/Div"},
      {"Ondulo:C2VoltsPerDiv", "2 V/Div"},
      {"Ondulo:MathVoltsPerDiv", "20 V/Div"},
      {"Ondulo:Math", "C2-C1"},
      {"Ondulo:ReferenceVolts", "3.00"},
      {"Ondulo:Trigger", "Zero crossing C2 falling"},
      {"Ondulo:Channels", "C1,Cf"},
      {"Ondulo:C1Frequency", "1.000 kHz"},
      {"Ondulo:C1PeakToPeak", "3.00 V"},
      {"Ondulo:C1RMS", "1.06 V"},
      {"Ondulo:C1Mean", "-12.3 mV"},
      {"Ondulo:MathPeakToPeak", "0.00 mV"},
      {"Ondulo:MathRMS", "0.00 mV"},
      {"Ondulo:MathMean", "0.00 mV"},
  };
  EXPECT_EQ(picture_texts(example()), expected);

  // A rate that is not whole keeps its fraction. 12.345f is stored slightly above 12.345, so two
  // decimals round it up to 12.35. With no trace on, the Channels pair is still written, with an
  // empty value, and comes last because no readout follows it.
  TakenWith odd = example();
  odd.sample_rate = 44100.5;
  odd.reference_volts = 12.345f;
  odd.on[kTraceC1] = odd.on[kTraceMath] = false;
  const TextPairs texts = picture_texts(odd);
  EXPECT_EQ(texts[3].second, "44100.5");
  EXPECT_EQ(texts[10].second, "12.35");
  EXPECT_EQ(texts.back(), (std::pair<std::string, std::string>{"Ondulo:Channels", ""}));

  // An acquisition mode other than Normal names itself after the trigger.
  TakenWith averaged = example();
  averaged.acquire = "Average 16 of 16";
  const TextPairs with_mode = picture_texts(averaged);
  // The size is checked first because the next lines index the list. The added pair takes place 12
  // and moves Channels to 13.
  ASSERT_EQ(with_mode.size(), expected.size() + 1);
  EXPECT_EQ(with_mode[12], (std::pair<std::string, std::string>{"Ondulo:Acquire", "Average 16 of 16"}));
  EXPECT_EQ(with_mode[13].first, "Ondulo:Channels");

  TakenWith xy = example();
  xy.view = View::XY;
  EXPECT_EQ(picture_texts(xy)[4], (std::pair<std::string, std::string>{"Ondulo:View", "X-Y"}));
}

// A picture whose input cannot be fully trusted says why, after the values,
// which carry the bounds that clipping leaves them.
TEST(PictureTexts, ClippingPeakLevelsResamplingAndGaps) {
  // Clipping in C1 carries over to the math trace, which is -C1 here. The readout is replaced with
  // one that has a frequency, so the math trace gets its full set of pairs.
  TakenWith t = example();
  t.math_function = MathFunction::minus_c1;
  t.readout[kTraceMath] = TraceReadout{1000.0, 3.0, 1.0, 0.25};
  t.trust.clipping[0] = Clipping{true, false};  // C1's top cut off
  t.trust.peak_dbfs[kTraceC1] = 0.0;
  t.trust.peak_dbfs[kTraceC2] = -6.0;  // C2 is off: not written
  t.trust.stream_rate = 192000;
  t.trust.server_rate = 48000;
  t.trust.gaps = {412, 980};
  t.trust.overflows = 3;
  const TextPairs texts = picture_texts(t);
  // Skips the 13 settings, 0 to 12, which the test above already checks, and keeps the rest.
  const TextPairs tail(texts.begin() + 13, texts.end());
  // A cut top means the real signal went higher, so peak to peak, RMS and mean of C1 are lower
  // bounds. Turned over by -C1, the cut lies at the bottom and the mean becomes an upper bound,
  // while peak to peak and RMS stay lower ones. The level in dBFS is given for C1 but not for the
  // math trace.
  const TextPairs expected = {
      {"Ondulo:C1Frequency", "1.000 kHz"},
      {"Ondulo:C1PeakToPeak", "\xE2\x89\xA5 3.00 V"},
      {"Ondulo:C1RMS", "\xE2\x89\xA5 1.06 V"},
      {"Ondulo:C1Mean", "\xE2\x89\xA5 -12.3 mV"},
      {"Ondulo:C1Clip", "CLIP"},
      {"Ondulo:C1PeakDBFS", "0.0 dBFS"},
      {"Ondulo:MathFrequency", "1.000 kHz"},
      {"Ondulo:MathPeakToPeak", "\xE2\x89\xA5 3.00 V"},
      {"Ondulo:MathRMS", "\xE2\x89\xA5 1.00 V"},
      {"Ondulo:MathMean", "\xE2\x89\xA4 250 mV"},  // -C1: the cut top is its bottom
      {"Ondulo:MathClip", "CLIP"},
      {"Ondulo:Resampled", "resampled from 48000"},
      {"Ondulo:Gaps", "412 980"},
      {"Ondulo:Overflows", "3"},
  };
  EXPECT_EQ(tail, expected);

  // With equal rates, no gaps and no overflows, those three pairs vanish instead of being written
  // as zero, which leaves the clip mark as the last pair.
  t.trust.server_rate = 192000;  // the server's own rate: nothing resampled
  t.trust.gaps.clear();
  t.trust.overflows = 0;
  EXPECT_EQ(picture_texts(t).back(), (std::pair<std::string, std::string>{"Ondulo:MathClip", "CLIP"}));
  t.view = View::Spectrum;
  t.trust.server_rate = 44100;
  EXPECT_EQ(picture_texts(t).back(),
            (std::pair<std::string, std::string>{"Ondulo:Resampled", "resampled from 44100"}))
      << "a spectrum of a resampled stream says so too";
}

// A line break at the very end adds no empty line, so the sizes below count just the written
// lines. A carriage return would stay in its line and fail the comparison.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SamplesCsv, CommentsHeaderAndOneRowPerSampleInVolts) {
  TakenWith taken = example();
  PictureSamples s;
  s.valid = true;
  s.rate = 48000;
  s.count = 3;
  s.on[kTraceC1] = s.on[kTraceMath] = true;
  s.trace[kTraceC1] = {0.0f, 0.5f, -0.25f};
  // Times the reference of 3 these give 0, 1 and 3e-06: the negative zero loses its sign, and a
  // very small value keeps its digits in exponent form.
  s.trace[kTraceMath] = {-0.0f, 1.0f / 3, 1e-6f};
  const std::vector<std::string> lines = lines_of(samples_csv(taken, s));
  const TextPairs texts = picture_texts(taken);
  // One comment per text pair, then the header, then three rows.
  ASSERT_EQ(lines.size(), texts.size() + 1 + 3);
  // The comments must be the very pairs the picture carries, so the expected lines are built from
  // picture_texts() and not written out again.
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(lines[i], "# " + texts[i].first + ": " + csv_field(texts[i].second));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "# Ondulo:Channels: \"C1,Cf\""), lines.end())
      << "a value with a comma is quoted";
  const std::vector<std::string> table(lines.begin() + texts.size(), lines.end());
  // Time runs in steps of 1/48000 s, so the third row is at 2/48000 = 0.000041667. The volts are
  // the samples times 3: 0.5 gives 1.5 and -0.25 gives -0.75.
  const std::vector<std::string> expected = {
      "time_s,C1_V,Cf_V",
      "0.000000000,0,0",
      "0.000020833,1.5,1",
      "0.000041667,-0.75,3e-06",
  };
  EXPECT_EQ(table, expected);

  // Before the first picture: the settings and the header, no rows.
  PictureSamples none;
  // Both traces are switched off, so the time column is the only one left in the header.
  taken.on[kTraceC1] = taken.on[kTraceMath] = false;
  const std::vector<std::string> empty = lines_of(samples_csv(taken, none));
  EXPECT_EQ(empty.back(), "time_s");
}

// A one-channel card: C2 was never captured, so neither the chunks nor the
// samples file say anything of it, in the time and in the spectrum view,
// even with C2 switched on; the other traces stay as they are.
TEST(SamplesCsv, AOneChannelCardWritesNothingOfChannel2) {
  TakenWith taken = example();
  taken.on[kTraceC2] = true;
  PictureSamples s;
  s.valid = true;
  s.rate = 48000;
  s.count = 1;
  // Each trace is on and holds the same sample, so a missing or additional column shows at once:
  // 0.5 times 3 is 1.5 in each.
  for (int t = 0; t < kTraceCount; ++t) {
    s.on[t] = true;
    s.trace[t] = {0.5f};
  }
  const auto has = [](const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
  };
  // First with the channel count as it stands by default: C2 is written, which shows that its
  // absence further down comes from captured_channels alone.
  const std::string two = samples_csv(taken, s);
  EXPECT_TRUE(has(two, "time_s,C1_V,C2_V,Cf_V\n0.000000000,1.5,1.5,1.5\n"));
  EXPECT_TRUE(has(two, "C2PeakToPeak"));

  taken.captured_channels = 1;
  const std::string one = samples_csv(taken, s);
  EXPECT_TRUE(has(one, "time_s,C1_V,Cf_V\n0.000000000,1.5,1.5\n")) << one;
  EXPECT_TRUE(has(one, "# Ondulo:Channels: \"C1,Cf\"\n"));
  // A column, two readouts and a setting: each is a place where C2 was or could be written on its
  // own account.
  for (const char* absent : {"C2_V", "C2PeakToPeak", "C2Frequency", "C2VoltsPerDiv"})
    EXPECT_FALSE(has(one, absent)) << absent;
  EXPECT_TRUE(has(one, "C1PeakToPeak"));

  SpectrumPicture spectrum;
  spectrum.valid = true;
  spectrum.rate = 48000;
  spectrum.settings.points = 1024;
  // 1024 points give 1024 / 2 + 1 = 513 bins, from 0 to half the rate.
  std::vector<float> power(513, 1.0f);
  for (int t = 0; t < kTraceCount; ++t) {
    spectrum.on[t] = true;
    // Only a pointer is stored, so the vector has to live until spectrum_csv() has run. The three
    // traces share the one vector.
    spectrum.power[t] = power.data();
  }
  taken.view = View::Spectrum;
  const std::string bins = spectrum_csv(taken, spectrum);
  EXPECT_TRUE(has(bins, "frequency_Hz,C1_dBV,Cf_dBV\n")) << bins.substr(0, 400);
  EXPECT_FALSE(has(bins, "C2Peak"));
}

TEST(PictureTexts, TheMeasurementsTableComesLastInTheChunksAndTheSamplesHeader) {
  MeasurementTable table;
  table.add({{kTraceC1, Quantity::kDuty, 24.9}, {kTracePair, Quantity::kPhase, std::nullopt}});
  // The second picture. Phase had no value in the first, so its statistics rest on 45.0 alone,
  // while duty has two values.
  table.add({{kTraceC1, Quantity::kDuty, 25.1}, {kTracePair, Quantity::kPhase, 45.0}});
  TakenWith taken = example();
  const size_t without = picture_texts(taken).size();
  taken.measurements = measurement_pairs(table);
  const TextPairs texts = picture_texts(taken);
  ASSERT_EQ(texts.size(), without + 2);
  // From 24.9 and 25.1: the mean is 25.0, each lies 0.1 from it, and sqrt(0.02 / 1) = 0.14 is
  // written as 0.1. The first figure is the value of the latest picture.
  EXPECT_EQ(texts[without],
            (std::pair<std::string, std::string>(
                "Ondulo:C1Duty", "25.1 %; min 24.9 %; max 25.1 %; mean 25.0 %; std dev 0.1 %; count 2")));
  EXPECT_EQ(texts[without + 1].first, "Ondulo:C1C2Phase");
  PictureSamples none;
  // There are no samples, yet the table is still in the header. A single value has no deviation,
  // so a dash is written there. The statistics are parted by semicolons, so the value needs no
  // quotes.
  const std::vector<std::string> lines = lines_of(samples_csv(taken, none));
  EXPECT_NE(
      std::find(lines.begin(), lines.end(),
                "# Ondulo:C1C2Phase: 45.0\xC2\xB0; min 45.0\xC2\xB0; max 45.0\xC2\xB0; mean 45.0\xC2\xB0; "
                "std dev \xE2\x80\x94; count 1"),
      lines.end());
}

// A spectrum picture of C1 and the math trace: C1 with a peak, the math
// trace silent.
TakenWith spectrum_example() {
  // Starts from example(), so the time scales, trigger and readouts are still set; the texts of a
  // spectrum must leave them out because of the view alone.
  TakenWith t = example();
  t.view = View::Spectrum;
  t.sample_rate = 48000;
  t.spectrum.points = 1024;
  t.spectrum.window = SpectrumWindow::kBlackmanHarris;
  t.spectrum.logarithmic = false;
  t.spectrum.span_hz = 5000;
  t.spectrum.averaging = 16;
  t.spectrum.top_dbv = -10;
  // The math trace is on but gets no peak. Its two peak pairs are then written with a dash, unlike
  // a missing frequency in the time view, which is left out.
  t.peak[kTraceC1] = SpectrumPeak{1000.02, 0.51};
  t.peak[kTraceC2] = SpectrumPeak{250, -3};  // off: not written
  return t;
}

TEST(PictureTexts, SpectrumNamesItsViewAndSettingsAndThePeaksInPlaceOfTheTimeScales) {
  // 1000.02 Hz is rounded to 1.000 kHz, and a level above 0 dBV carries its plus sign. The axis
  // text comes from the span: 5000 gives 0-5 kHz.
  const TextPairs expected = {
      {"Software", "Ondulo 1.0.0"},
      {"Creation Time", "2026-12-18T15:04:05+01:00"},
      {"Source", "pulse"},
      {"Ondulo:SampleRate", "48000"},
      {"Ondulo:View", "Spectrum"},
      {"Ondulo:SpectrumPoints", "1024"},
      {"Ondulo:SpectrumWindow", "Blackman-Harris"},
      {"Ondulo:SpectrumAxis", "0-5 kHz"},
      {"Ondulo:SpectrumAveraging", "16"},
      {"Ondulo:LevelPerDiv", "10 dB/Div"},
      {"Ondulo:SpectrumTopLevel", "-10 dBV"},
      {"Ondulo:Math", "C2-C1"},
      {"Ondulo:ReferenceVolts", "3.00"},
      {"Ondulo:Channels", "C1,Cf"},
      {"Ondulo:C1PeakFrequency", "1.000 kHz"},
      {"Ondulo:C1PeakLevel", "+0.5 dBV"},
      {"Ondulo:MathPeakFrequency", "—"},
      {"Ondulo:MathPeakLevel", "—"},
  };
  EXPECT_EQ(picture_texts(spectrum_example()), expected);
  TakenWith log = spectrum_example();
  // On the logarithmic axis the span of 5000 no longer counts: the text runs up to half the rate,
  // 44100 / 2 = 22.05 kHz. Averaging over 1 is the same as none, hence "Off".
  log.spectrum.logarithmic = true;
  log.spectrum.averaging = 1;
  log.sample_rate = 44100;
  const TextPairs texts = picture_texts(log);
  EXPECT_EQ(texts[7].second, "Log 10 Hz-22.05 kHz");
  EXPECT_EQ(texts[8].second, "Off");
}

TEST(SpectrumCsv, CommentsHeaderAndOneRowPerBinInDbv) {
  const TakenWith taken = spectrum_example();
  SpectrumPicture s;
  s.valid = true;
  s.rate = 48000;
  s.settings = taken.spectrum;
  s.on[kTraceC1] = s.on[kTraceMath] = true;
  // Powers are in volts squared and written as 10 * log10(power): 1e-4 gives -40.00 and 0.1 gives
  // -10.00. Unlike the samples, they are not multiplied by the reference again. Both vectors must
  // outlive s, which holds only pointers to them.
  std::vector<float> c1(513, 1e-4f), math(513, 0.0f);
  c1[21] = 1.125f;  // 1.06 V RMS: +0.51 dBV
  c1[22] = 1e-25f;  // -250 dBV: below the floor
  math[1] = 0.1f;
  s.power[kTraceC1] = c1.data();
  s.power[kTraceMath] = math.data();
  // Rows follow the header by bin number, so bin n is at texts.size() + 1 + n, and its frequency
  // is n * 48000 / 1024. Bin 21 is 21 * 46.875 = 984.375 Hz, and the last bin, 512, is half the
  // rate.
  const std::vector<std::string> lines = lines_of(spectrum_csv(taken, s));
  const TextPairs texts = picture_texts(taken);
  ASSERT_EQ(lines.size(), texts.size() + 1 + 513);
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(lines[i], "# " + texts[i].first + ": " + csv_field(texts[i].second));
  EXPECT_EQ(lines[texts.size()], "frequency_Hz,C1_dBV,Cf_dBV");
  // No power at all, and a level below the floor, are written as the floor.
  EXPECT_EQ(lines[texts.size() + 1], "0.000,-40.00,-200.00");
  EXPECT_EQ(lines[texts.size() + 2], "46.875,-40.00,-10.00");
  EXPECT_EQ(lines[texts.size() + 1 + 21], "984.375,0.51,-200.00");
  EXPECT_EQ(lines[texts.size() + 1 + 22], "1031.250,-200.00,-200.00");
  EXPECT_EQ(lines.back(), "24000.000,-40.00,-200.00");
  // The logarithm of a power of 0 is minus infinity; the search covers all rows and makes sure
  // that none of them lets it through.
  EXPECT_EQ(spectrum_csv(taken, s).find("inf"), std::string::npos);

  // Before the first spectrum: the settings and the header, no rows.
  SpectrumPicture none;
  // Only C1 is on in this picture, while both C1 and the math trace are on in the settings. The
  // columns follow the picture.
  none.on[kTraceC1] = true;
  EXPECT_EQ(lines_of(spectrum_csv(taken, none)).back(), "frequency_Hz,C1_dBV");
}

TEST(PictureTexts, TriggerSaysModeSourceEdgeLevelAndPosition) {
  // Below 1 V the level is written in mV, with three digits: 0.005 gives 5.00 mV, 0.25 gives 250
  // mV, and -1.5 stays in volts. A zero crossing has neither level nor position to tell, so its
  // text ends at the edge.
  struct Case {
    TriggerMode mode;
    int channel;
    TriggerSlope slope;
    double level;
    int percent;
    const char* text;
  } cases[] = {
      {TriggerMode::zero_crossing, 0, TriggerSlope::rising, 0, 0, "Zero crossing C1 rising"},
      {TriggerMode::zero_crossing, 1, TriggerSlope::falling, 0, 0, "Zero crossing C2 falling"},
      {TriggerMode::normal, 0, TriggerSlope::rising, 0.25, 10, "Normal C1 rising 250 mV at 10 %"},
      {TriggerMode::automatic, 1, TriggerSlope::falling, -1.5, 50, "Auto C2 falling -1.50 V at 50 %"},
      {TriggerMode::single, 0, TriggerSlope::rising, -0.001, 90, "Single C1 rising -1.00 mV at 90 %"},
      {TriggerMode::normal, 0, TriggerSlope::rising, 0.005, 0, "Normal C1 rising 5.00 mV at 0 %"},
      {TriggerMode::normal, 0, TriggerSlope::rising, 0.3, 0, "Normal C1 rising 300 mV at 0 %"},
  };
  for (const Case& c : cases) {
    TriggerSettings t;
    t.mode = c.mode;
    t.channel = c.channel;
    t.slope = c.slope;
    t.level_volts = c.level;
    t.position_percent = c.percent;
    EXPECT_EQ(trigger_text(t), c.text);
  }
}

// Time 0 is the trigger point: the samples before it have negative times.
TEST(SamplesCsv, TimeZeroAtTheTriggerPoint) {
  TakenWith taken = example();
  taken.on[kTraceMath] = false;
  PictureSamples s;
  s.valid = true;
  s.rate = 1000;
  s.count = 4;
  // Sample i is written at (i - 2) / 1000 s, so the first is at -0.002 and the third at 0. The
  // values are the samples times the reference of 3.
  s.trigger_offset = 2;
  s.on[kTraceC1] = true;
  s.trace[kTraceC1] = {-0.5f, -0.25f, 0.25f, 0.5f};
  const std::vector<std::string> lines = lines_of(samples_csv(taken, s));
  // The rows are the last four lines, so the comments and the header need not be counted.
  const std::vector<std::string> rows(lines.end() - 4, lines.end());
  const std::vector<std::string> expected = {"-0.002000000,-1.5", "-0.001000000,-0.75", "0.000000000,0.75",
                                             "0.001000000,1.5"};
  EXPECT_EQ(rows, expected);
  // The level crossed half-way between the two middle samples: time 0 there.
  s.crossing_before = 0.5f;
  // The crossing lies half a sample before the trigger sample, so all times grow by 0.5 / 1000 s:
  // the trigger sample moves from 0 to 0.0005 and the one before it to -0.0005. The values do not
  // change.
  const std::vector<std::string> shifted = lines_of(samples_csv(taken, s));
  const std::vector<std::string> half = {"-0.001500000,-1.5", "-0.000500000,-0.75", "0.000500000,0.75",
                                         "0.001500000,1.5"};
  EXPECT_EQ(std::vector<std::string>(shifted.end() - 4, shifted.end()), half);
}

// A device's name is whatever its driver says; no text of it may start a
// line of its own in the file.
TEST(SamplesCsv, EveryCommentStaysOneLine) {
  TakenWith taken = example();
  // Holds a line break, a carriage return, a tab and a control byte, which must be escaped, and a
  // comma and quotes, which call for CSV quoting. Together they show that both steps fit each
  // other.
  taken.source = "Card\nLine 2, \"quoted\"\r\t\x01 end";
  PictureSamples s;
  s.valid = true;
  s.rate = 48000;
  s.count = 1;
  s.on[kTraceC1] = true;
  s.trace[kTraceC1] = {0.5f};
  taken.on[kTraceC1] = true;
  taken.on[kTraceMath] = false;
  const std::vector<std::string> lines = lines_of(samples_csv(taken, s));
  const size_t pairs = picture_texts(taken).size();
  // The comments, the header and one row. A line break let through from the name would make one
  // line more.
  ASSERT_EQ(lines.size(), pairs + 2);
  for (size_t i = 0; i < pairs; ++i) EXPECT_EQ(lines[i].rfind("# ", 0), 0u) << lines[i];
  // The escapes are already in the text from picture_texts(); the file then adds the outer quotes
  // and doubles the inner ones.
  EXPECT_EQ(lines[2], "# Source: \"Card\\nLine 2, \"\"quoted\"\"\\r\\t\\x01 end\"");
  EXPECT_EQ(lines[pairs], "time_s,C1_V");
  // The picture's text chunk says the same, without the quotes, also in
  // the spectrum view.
  EXPECT_EQ(picture_texts(taken)[2].second, "Card\\nLine 2, \"quoted\"\\r\\t\\x01 end");
  // The spectrum has its own list of pairs, so the source's name is checked there too.
  taken.view = View::Spectrum;
  EXPECT_EQ(picture_texts(taken)[2].second, "Card\\nLine 2, \"quoted\"\\r\\t\\x01 end");
}

// Only what follows the last dot is replaced, so the dot in "my.scope_042.bmp" stays. A name that
// is nothing but an ending still gets the new one.
TEST(SamplesCsv, NameBesideThePicture) {
  EXPECT_EQ(samples_file_name("OND-001.png"), "OND-001.csv");
  EXPECT_EQ(samples_file_name("OND.jpeg"), "OND.csv");
  EXPECT_EQ(samples_file_name("my.scope_042.bmp"), "my.scope_042.csv");
  EXPECT_EQ(samples_file_name(".png"), ".csv");
}

}  // namespace
