// A save writes one frame: the picture on the screen, its caption, its
// chunks and its rows all describe the same picture, also when the signal
// changed between frames or the controls changed since the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "capture/ring.h"
#include "core/state.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "export/export_fixture.h"
#include "signal/geometry.h"
#include "signal/measure.h"
#include "signal/view.h"
#include "support/gtk_support.h"

namespace export_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// 1 kHz at 48000 per second, loud in the first half of the ring and a tenth
// as loud in the second: the frame at write index 50000 and the one at
// 110000 differ in amplitude, as the frames of a tremolo do.
constexpr float kLoud = 0.5f;
constexpr float kQuiet = 0.05f;
float tremolo(int32_t i) {
  const float amplitude = i < kRingSize / 2 ? kLoud : kQuiet;
  return static_cast<float>(amplitude * std::sin(2 * kPi * (i % 48) / 48.0));
}

std::string label_text(const char* name) { return gtk_label_get_text(GTK_LABEL(test::widget(name))); }

std::string chunk(const std::string& png, const char* key) {
  GdkPixbuf* picture = load_picture(png);
  if (!picture) return "(no picture)";
  const gchar* value = gdk_pixbuf_get_option(picture, (std::string("tEXt::") + key).c_str());
  std::string text = value ? value : "(none)";
  g_object_unref(picture);
  return text;
}

// The C1 column of a samples file and its header line for `key`.
struct SamplesFile {
  std::vector<double> c1;
  std::string header_value;
};
SamplesFile read_samples(const std::string& path, const std::string& key) {
  SamplesFile file;
  std::ifstream in(path);
  std::string line;
  const std::string prefix = "# " + key + ": ";
  while (std::getline(in, line) && line.rfind("# ", 0) == 0)
    if (line.rfind(prefix, 0) == 0) file.header_value = line.substr(prefix.size());
  while (std::getline(in, line)) {
    double time = 0, volts = 0;
    if (std::sscanf(line.c_str(), "%lf,%lf", &time, &volts) == 2) file.c1.push_back(volts);
  }
  return file;
}

std::string peak_to_peak_text(const std::vector<double>& column) {
  if (column.empty()) return "(no rows)";
  double lo = column[0], hi = column[0];
  for (double v : column) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  return format_volts(hi - lo, ".");
}

class SameFrame : public ExportTest {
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
  std::vector<uint8_t> strip_of(const std::string& png) {
    std::vector<uint8_t> strip;
    GdkPixbuf* picture = load_picture(png);
    if (!picture) return strip;
    for (int y = kScreenHeight; y < kPictureHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const unsigned p = test::pixel(picture, x, y);
        strip.push_back(p >> 16 & 0xFF);
        strip.push_back(p >> 8 & 0xFF);
        strip.push_back(p & 0xFF);
      }
    g_object_unref(picture);
    return strip;
  }
};

// The read-out measures four times a second; pictures come 25 times. A
// save between two measurements writes the newest picture's rows, and its
// header must describe those rows, not the measured picture before it.
TEST_F(SameFrame, HeaderRowsAndReadoutAfterStopDescribeTheLastPicture) {
  struct Case {
    const char* what;
    int32_t first, second;  // write indexes of the two frames
  };
  const Case cases[] = {
      {"loud, then quiet", 50000, 110000},
      {"quiet, then loud", 110000, 50000},
  };
  int saved = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    readout_started();
    tick_at(c.first);   // measured: the first picture after a start
    tick_at(c.second);  // drawn and kept; the read-out is not due yet
    click_save();
    ++saved;
    const std::string name = "OND-00" + std::to_string(saved);
    const SamplesFile samples = read_samples(path_of(name + ".csv"), "Ondulo:C1PeakToPeak");
    ASSERT_EQ(samples.c1.size(), 480u);
    const std::string rows = peak_to_peak_text(samples.c1);
    EXPECT_EQ(samples.header_value, rows) << "the CSV header describes its own rows";
    EXPECT_EQ(chunk(path_of(name + ".png"), "Ondulo:C1PeakToPeak"), rows) << "and so does the PNG";
    // Stop: the picture stays, and the read-out shows its values.
    bDurdur = 1;
    EXPECT_FALSE(TimeOutFunc(nullptr));
    EXPECT_EQ(label_text("LK1tt"), rows);
    bDurdur = 0;
  }
}

// A kept picture (Normal, the level above the signal) and then new scales:
// the caption strip still gives the picture's scales, as its chunks do.
TEST_F(SameFrame, CaptionStripGivesThePicturesScalesAfterTheControlsChange) {
  tick_at(50000);
  click_save();            // OND-001: the picture as drawn, at 1 ms/Div and 1 V/Div
  set_combo("CBTkip", 1);  // Normal
  GtkRange* level = GTK_RANGE(test::widget("HSTseviye"));
  gtk_range_set_value(level, 20.0);  // far above the signal: nothing triggers
  tick_at(50480);
  set_combo("CBZolcek", 5);   // another time base
  set_combo("CBK1olcek", 2);  // another scale
  tick_at(50960);
  click_save();  // OND-002: the same picture kept on the screen
  EXPECT_EQ(chunk(path_of("OND-002.png"), "Ondulo:TimePerDiv"), "1ms/Div");
  EXPECT_EQ(chunk(path_of("OND-002.png"), "Ondulo:C1VoltsPerDiv"), "1 V/Div");
  const std::vector<uint8_t> before = strip_of(path_of("OND-001.png"));
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(before == strip_of(path_of("OND-002.png"))) << "the strip's texts are the picture's";
}

// Away to another view and back while nothing triggers: the time view shows
// its own picture or none, never the other view's, and a save writes no
// rows that the screen does not show.
TEST_F(SameFrame, BackToTheTimeViewNeverShowsAnotherViewsPicture) {
  tick_at(50000);
  set_combo("CBTkip", 1);  // Normal, level far above the signal
  gtk_range_set_value(GTK_RANGE(test::widget("HSTseviye")), 20.0);
  for (const View away : {View::Spectrum, View::XY}) {
    SCOPED_TRACE(view_name(away));
    set_combo("CBView", view_choice_index(away));
    tick_at(60000);
    set_combo("CBView", view_choice_index(View::Time));
    tick_at(60480);
    GdkPixbuf* screen = test::read_back(Ipixmap, kScreenWidth, kScreenHeight);
    GdkPixbuf* background = test::read_back(APaktif, kScreenWidth, kScreenHeight);
    EXPECT_EQ(screen_rows_differing(screen, background), 0) << "an empty screen, not the other view's traces";
    g_object_unref(background);
    g_object_unref(screen);
  }
  click_save();
  EXPECT_EQ(chunk(path_of("OND-001.png"), "Ondulo:View"), "Time");
  EXPECT_TRUE(read_samples(path_of("OND-001.csv"), "Ondulo:View").c1.empty()) << "no rows of another picture";
}

// Average 2 of the loud and the quiet picture: amplitude 0.275, 1.65 V from
// peak to peak at 3 V. Its rows, their header and the PNG's chunks all
// describe the average.
TEST_F(SameFrame, AnAveragesRowsHeaderAndChunksAreTheAverage) {
  set_combo("CBAcquire", 1);
  tick_at(50000);
  tick_at(110000);
  click_save();
  const SamplesFile samples = read_samples(path_of("OND-001.csv"), "Ondulo:C1PeakToPeak");
  ASSERT_EQ(samples.c1.size(), 480u);
  const std::string rows = peak_to_peak_text(samples.c1);
  EXPECT_EQ(rows, "1.65 V");
  EXPECT_EQ(samples.header_value, rows);
  EXPECT_EQ(chunk(path_of("OND-001.png"), "Ondulo:C1PeakToPeak"), rows);
  EXPECT_EQ(read_samples(path_of("OND-001.csv"), "Ondulo:Acquire").header_value, "Average 2 of 2");
  EXPECT_EQ(chunk(path_of("OND-001.png"), "Ondulo:Acquire"), "Average 2 of 2");
}

// Persistence: the saved picture is the screen, the loud picture (its peaks
// on row 151 - 0.5 * 90) under the quiet one; the rows are the quiet
// picture's alone, and the header says so.
TEST_F(SameFrame, PersistenceSavesTheScreenAndTheNewestPicturesRows) {
  set_combo("CBAcquire", 15);  // Persistence infinite
  tick_at(50000);
  tick_at(110000);
  GdkPixbuf* screen = test::read_back(Ipixmap, kScreenWidth, kScreenHeight);
  click_save();
  GdkPixbuf* saved = load_picture(path_of("OND-001.png"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(screen_rows_differing(saved, screen), 0) << "the saved picture is what the screen shows";
  int loud = 0;
  for (int x = kTraceLeft; x <= kTraceRight; ++x) loud += test::pixel(saved, x, 106) == 0xFFCC00;
  EXPECT_GT(loud, 0);
  g_object_unref(saved);
  g_object_unref(screen);
  const SamplesFile samples = read_samples(path_of("OND-001.csv"), "Ondulo:Acquire");
  EXPECT_EQ(peak_to_peak_text(samples.c1), "300 mV") << "the newest picture's rows";
  EXPECT_EQ(samples.header_value, "Persistence infinite of 2 pictures; the samples are the newest picture's");
}
}  // namespace
}  // namespace export_test
