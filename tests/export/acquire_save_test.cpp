// What a save writes in the acquisition modes: an average's picture, rows,
// header and chunks all describe the averaged picture; in persistence the
// saved picture is the screen with its earlier pictures, while the rows are
// the newest picture's and the header says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "export/export_fixture.h"
#include "signal/geometry.h"
#include "signal/measure.h"
#include "support/gtk_support.h"

namespace export_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// 1 kHz at 48000 per second, at amplitude 0.5 in the first half of the ring
// and 0.05 in the second: the frames at write index 50000 and 110000 differ
// in amplitude alone.
float tremolo(int32_t i) {
  const float amplitude = i < kRingSize / 2 ? 0.5f : 0.05f;
  return static_cast<float>(amplitude * std::sin(2 * kPi * (i % 48) / 48.0));
}

std::string chunk(const std::string& png, const char* key) {
  GdkPixbuf* picture = load_picture(png);
  if (!picture) return "(no picture)";
  const gchar* value = gdk_pixbuf_get_option(picture, (std::string("tEXt::") + key).c_str());
  std::string text = value ? value : "(none)";
  g_object_unref(picture);
  return text;
}

// The C1 column of a samples file and the values of two header keys.
struct SamplesFile {
  std::vector<double> c1;
  std::string acquire, peak_to_peak;
};
SamplesFile read_samples(const std::string& path) {
  SamplesFile file;
  std::ifstream in(path);
  std::string line;
  const auto value = [&line](const char* key, std::string* out) {
    const std::string prefix = std::string("# ") + key + ": ";
    if (line.rfind(prefix, 0) == 0) *out = line.substr(prefix.size());
  };
  while (std::getline(in, line) && line.rfind("# ", 0) == 0) {
    value("Ondulo:Acquire", &file.acquire);
    value("Ondulo:C1PeakToPeak", &file.peak_to_peak);
  }
  while (std::getline(in, line)) {
    double time = 0, volts = 0;
    if (std::sscanf(line.c_str(), "%lf,%lf", &time, &volts) == 2) file.c1.push_back(volts);
  }
  return file;
}

double peak_to_peak(const std::vector<double>& column) {
  if (column.empty()) return 0;
  const auto [lo, hi] = std::minmax_element(column.begin(), column.end());
  return *hi - *lo;
}

class AcquireSave : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    dSampleRate = 48000;
    set_combo("CBZolcek", 8);
    set_combo("CBZolcek", 7);  // 1ms/Div: 480 samples
    ASSERT_EQ(iOrnSayisi, 480);
    for (int32_t i = 0; i < kRingSize; ++i) {
      ring_set(pfInput1, i, tremolo(i));
      ring_set(pfInput2, i, 0.0f);
    }
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("CHBornekkaydet")), TRUE);
    bDurdur = 0;
    readout_started();
  }
  void tick_at(int32_t write_index) {
    ulPointer.store(write_index, std::memory_order_release);
    ASSERT_TRUE(TimeOutFunc(nullptr));
  }
};

// Average 2 of the loud and the quiet picture: amplitude 0.275, 1.65 V from
// peak to peak at 3 V; the header's read-out is of those rows.
TEST_F(AcquireSave, AverageRowsHeaderAndChunksAreTheAverage) {
  set_combo("CBAcquire", 1);
  tick_at(50000);
  tick_at(110000);
  click_save();
  const SamplesFile samples = read_samples(path_of("OND-001.csv"));
  ASSERT_EQ(samples.c1.size(), 480u);
  EXPECT_NEAR(peak_to_peak(samples.c1), 1.65, 0.01);
  EXPECT_EQ(samples.acquire, "Average 2 of 2");
  EXPECT_EQ(samples.peak_to_peak, format_volts(peak_to_peak(samples.c1), "."));
  EXPECT_EQ(chunk(path_of("OND-001.png"), "Ondulo:Acquire"), "Average 2 of 2");
  EXPECT_EQ(chunk(path_of("OND-001.png"), "Ondulo:C1PeakToPeak"), samples.peak_to_peak);
}

// Persistence: the saved picture is the screen, the loud picture under the
// quiet one; the rows are the quiet picture's alone.
TEST_F(AcquireSave, PersistenceSavesTheScreenAndTheNewestRows) {
  set_combo("CBAcquire", 15);  // Persistence infinite
  tick_at(50000);
  tick_at(110000);
  GdkPixbuf* screen = test::read_back(Ipixmap, kScreenWidth, kScreenHeight);
  click_save();
  GdkPixbuf* saved = load_picture(path_of("OND-001.png"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(screen_rows_differing(saved, screen), 0) << "the saved picture is what the screen shows";
  // The loud picture's peaks (row 151 - 0.5 * 90 = 106) are on it.
  int loud = 0;
  for (int x = kTraceLeft; x <= kTraceRight; ++x) loud += test::pixel(saved, x, 106) == 0xFFCC00;
  EXPECT_GT(loud, 0);
  g_object_unref(saved);
  g_object_unref(screen);
  const SamplesFile samples = read_samples(path_of("OND-001.csv"));
  ASSERT_EQ(samples.c1.size(), 480u);
  EXPECT_NEAR(peak_to_peak(samples.c1), 0.3, 0.01) << "the newest picture's rows";
  EXPECT_EQ(samples.acquire, "Persistence infinite of 2 pictures; the samples are the newest picture's");
}

}  // namespace
}  // namespace export_test
