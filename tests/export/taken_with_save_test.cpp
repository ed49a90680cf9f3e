// Saved files that say how they were taken: a PNG's text chunks read back
// with gdk-pixbuf, and the samples file written beside the picture.
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/ring.h"
#include "core/state.h"
#include "display/cursors.h"
#include "display/frequency_view.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "export/export_fixture.h"
#include "signal/geometry.h"
#include "signal/measure.h"
#include "signal/ring_cell.h"
#include "signal/view.h"
#include "support/fake_sound.h"
#include "support/gtk_support.h"

namespace export_test {
namespace {

using Names = std::vector<std::string>;
constexpr double kPi = 3.14159265358979323846;

// 1 kHz at 48000 per second, amplitude 0.5, rising through zero at every
// multiple of 48.
float sine_1k(int32_t i) { return static_cast<float>(0.5 * std::sin(2 * kPi * (i % 48) / 48.0)); }
// The window of 1ms/Div (480 samples) ending at the write index 50000 is
// moved back to the newest rising crossing, 49488.
constexpr int32_t kTriggerPoint = 49488;

// A PNG text chunk of a loaded picture; "(none)" when it has none.
std::string text_chunk(GdkPixbuf* picture, const char* key) {
  const gchar* value = gdk_pixbuf_get_option(picture, (std::string("tEXt::") + key).c_str());
  return value ? std::string(value) : std::string("(none)");
}

std::string label_text(const char* name) { return gtk_label_get_text(GTK_LABEL(test::widget(name))); }

class TakenWithSave : public ExportTest {
 protected:
  // One refresh tick draws C1 from rings holding the sine.
  void draw_sine_in_locale() {
    dSampleRate = 48000;
    set_combo("CBZolcek", 8);
    set_combo("CBZolcek", 7);
    ASSERT_EQ(iOrnSayisi, 480);
    for (int32_t i = 0; i < kRingSize; ++i) {
      ring_set(pfInput1, i, sine_1k(i));
      ring_set(pfInput2, i, 0.0f);
    }
    ulPointer.store(50000, std::memory_order_release);
    bDurdur = 0;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
    readout_started();
    ASSERT_TRUE(TimeOutFunc(nullptr));
  }
  void draw_sine() {
    draw_sine_in_locale();
    ASSERT_EQ(label_text("LK1frekans"), "1.000 kHz");
  }
  void want_samples(bool on) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("CHBornekkaydet")), on);
  }
};

TEST_F(TakenWithSave, PngCarriesItsSettingsAndTheValuesShown) {
  draw_sine();
  click_save();
  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  auto chunk = [&](const char* key) { return text_chunk(picture, key); };
  EXPECT_EQ(chunk("Software"), "Ondulo 1.0.0");
  EXPECT_TRUE(
      std::regex_match(chunk("Creation Time"), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
      << chunk("Creation Time");
  // The selected device, whose name the status bar shows.
  if (label_text("Laygit") != "No Device.") {
    EXPECT_EQ(chunk("Source"), label_text("Laygit"));
  }
  EXPECT_EQ(chunk("Ondulo:SampleRate"), "48000");
  EXPECT_EQ(chunk("Ondulo:TimePerDiv"), "1ms/Div");
  EXPECT_EQ(chunk("Ondulo:C1VoltsPerDiv"), "1 V/Div");
  EXPECT_EQ(chunk("Ondulo:C2VoltsPerDiv"), "1 V/Div");
  EXPECT_EQ(chunk("Ondulo:MathVoltsPerDiv"), "1 V/Div");
  EXPECT_EQ(chunk("Ondulo:Math"), "C1+C2");
  EXPECT_EQ(chunk("Ondulo:ReferenceVolts"), "3.00");
  EXPECT_EQ(chunk("Ondulo:Trigger"), "Zero crossing C1 rising");
  EXPECT_EQ(chunk("Ondulo:Channels"), "C1");
  // The read-out's values, as it shows them (this locale's decimal sign is a dot).
  EXPECT_EQ(chunk("Ondulo:C1Frequency"), label_text("LK1frekans"));
  EXPECT_EQ(chunk("Ondulo:C1PeakToPeak"), "3.00 V");
  EXPECT_EQ(chunk("Ondulo:C1RMS"), "1.06 V");
  EXPECT_EQ(chunk("Ondulo:C1Mean"), label_text("LK1ort"));
  EXPECT_EQ(chunk("Ondulo:C2Frequency"), "(none)") << "C2 is off";
  g_object_unref(picture);
  EXPECT_EQ(files_in(folder_), Names{"OND-001.png"}) << "no samples file unless asked for";
}

// The cursors: drawn on the saved picture (never into the screen pixmap),
// their values in its chunks and in the samples file's header; nothing of
// them once they are off.
TEST_F(TakenWithSave, CursorsOnThePictureAndInItsTexts) {
  draw_sine();
  choose_cursors(CursorMode::Time);
  // 1ms/Div with 480 samples: the first sample (the trigger point) shows on
  // columns 20 and 21, the next period's on column 51.
  ASSERT_TRUE(cursor_press(21, 150));
  cursor_release();
  ASSERT_TRUE(cursor_press(CursorPositions().column[1], 150));  // B, dragged
  ASSERT_TRUE(cursor_drag(51, 150));
  cursor_release();
  ASSERT_EQ(cursor_positions().column[0], 21);
  ASSERT_EQ(cursor_positions().column[1], 51);
  choose_cursors(CursorMode::Both);
  ASSERT_TRUE(cursor_press(300, 61));
  cursor_release();
  ASSERT_EQ(cursor_positions().row[0], 61);
  want_samples(true);
  click_save();
  ASSERT_EQ(files_in(folder_), (Names{"OND-001.csv", "OND-001.png"}));

  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  auto chunk = [&](const char* key) { return text_chunk(picture, key); };
  EXPECT_EQ(chunk("Ondulo:Cursors"), "Both");
  EXPECT_EQ(chunk("Ondulo:CursorTimeA"), "0 s");
  EXPECT_EQ(chunk("Ondulo:CursorTimeB"), "1.00 ms");
  EXPECT_EQ(chunk("Ondulo:CursorDeltaT"), "1.00 ms");
  EXPECT_EQ(chunk("Ondulo:CursorFrequency"), "1.000 kHz");
  EXPECT_EQ(chunk("Ondulo:CursorTrace"), "C1");
  const std::string level_a = format_volts((kZeroRow - k1ypoz - 61) / static_cast<double>(ksayiD1), ".");
  EXPECT_EQ(chunk("Ondulo:CursorLevelA"), level_a);
  EXPECT_EQ(label_text("LCursorLevelA"), level_a);
  EXPECT_EQ(label_text("LCursorRate"), "1.000 kHz");
  // The lines on the picture, in their colour; the screen pixmap has none.
  GdkPixbuf* screen = test::read_back(Ipixmap, kScreenWidth, kScreenHeight);
  for (int column : {21, 51}) {
    int saved = 0, shown = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      saved += test::pixel(picture, column, y) == kCursorColour;
      shown += test::pixel(screen, column, y) == kCursorColour;
    }
    EXPECT_GT(saved, kScreenHeight / 3) << column;
    EXPECT_EQ(shown, 0) << column;
  }
  int across = 0;
  for (int x = kTraceLeft; x <= kTraceRight; ++x) across += test::pixel(picture, x, 61) == kCursorColour;
  EXPECT_GT(across, kTraceColumns / 3);
  g_object_unref(screen);
  g_object_unref(picture);
  std::ifstream in(path_of("OND-001.csv"));
  const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(csv.find("# Ondulo:CursorFrequency: 1.000 kHz\n"), std::string::npos) << csv.substr(0, 800);

  choose_cursors(CursorMode::Off);
  click_save();
  GdkPixbuf* plain = load_picture(path_of("OND-002.png"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(text_chunk(plain, "Ondulo:Cursors"), "(none)");
  g_object_unref(plain);
}

// In the spectrum view the cursors read frequency and dBV, in the X-Y view
// volts.
TEST_F(TakenWithSave, SpectrumAndXYCursorsReadTheirViewsUnits) {
  draw_sine();
  set_combo("CBView", view_choice_index(View::Spectrum));
  choose_cursors(CursorMode::Time);
  ASSERT_TRUE(cursor_press(kTraceLeft, 10));  // A
  cursor_release();
  choose_cursors(CursorMode::Level);
  ASSERT_TRUE(cursor_press(300, 0));  // A
  cursor_release();
  choose_cursors(CursorMode::Both);
  EXPECT_EQ(label_text("LCursorTimeHead"), "Frequency");
  EXPECT_EQ(label_text("LCursorTimeA"), "10.00 Hz");    // the log axis' low end
  EXPECT_EQ(label_text("LCursorLevelA"), "+20.0 dBV");  // the top line
  EXPECT_EQ(label_text("LCursorRate"), "");
  click_save();
  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(text_chunk(picture, "Ondulo:CursorFrequencyA"), "10.00 Hz");
  EXPECT_EQ(text_chunk(picture, "Ondulo:CursorLevelA"), "+20.0 dBV");
  EXPECT_EQ(text_chunk(picture, "Ondulo:CursorTimeA"), "(none)");
  g_object_unref(picture);
  // In the X-Y view the same places read channel 1 across and channel 2 up.
  set_combo("CBView", view_choice_index(View::XY));
  EXPECT_EQ(label_text("LCursorTimeHead"), "C1");
  EXPECT_EQ(label_text("LCursorTimeA"), format_volts((kTraceLeft - 170 - k1ypoz) / double(ksayiD1), "."));
  EXPECT_EQ(label_text("LCursorLevelA"), format_volts((150 - k2ypoz) / double(ksayiD2), "."));
}

TEST_F(TakenWithSave, SamplesFileHoldsThePicturesWindowInVolts) {
  EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(test::widget("CHBornekkaydet"))))
      << "off at start";
  draw_sine();
  // The picture on screen is one the read-out did not measure: the save
  // copies its samples.
  ASSERT_TRUE(TimeOutFunc(nullptr));
  want_samples(true);
  set_combo("CBbicim", 1);  // beside any format
  click_save();
  ASSERT_EQ(files_in(folder_), (Names{"OND-001.csv", "OND-001.jpeg"}));

  std::ifstream in(path_of("OND-001.csv"));
  std::string line;
  int comments = 0;
  while (std::getline(in, line) && line.rfind("# ", 0) == 0) ++comments;
  EXPECT_GE(comments, 12);
  ASSERT_EQ(line, "time_s,C1_V");
  int rows = 0;
  while (std::getline(in, line)) {
    double time = 0, volts = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf", &time, &volts), 2) << line;
    EXPECT_NEAR(time, rows / 48000.0, 1e-9) << line;
    EXPECT_NEAR(volts, 3.0 * sine_1k(kTriggerPoint + rows), 1e-6) << "row " << rows;
    ++rows;
  }
  EXPECT_EQ(rows, 480) << "one row per sample across the screen";
}

TEST_F(TakenWithSave, SettingsChangedAfterThePictureLeaveItsDescriptionAlone) {
  // Captured at 1ms/Div, 1 V/Div, 3 V, triggered on C1 rising; then the
  // controls are turned before the save.
  draw_sine();
  ASSERT_TRUE(TimeOutFunc(nullptr));
  set_combo("CBZolcek", 0);   // 50 ms/Div
  set_combo("CBK1olcek", 0);  // 20 V/Div
  set_combo("CBTkanal", 1);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("RBTriggerDown")), TRUE);
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(test::widget("sbRefVolt")), 5.0);
  ASSERT_EQ(ksayiV, 5.0f);
  want_samples(true);
  click_save();

  const std::vector<std::pair<std::string, std::string>> described = {
      {"Ondulo:TimePerDiv", "1ms/Div"},  {"Ondulo:C1VoltsPerDiv", "1 V/Div"},
      {"Ondulo:ReferenceVolts", "3.00"}, {"Ondulo:Trigger", "Zero crossing C1 rising"},
      {"Ondulo:Channels", "C1"},         {"Ondulo:SampleRate", "48000"},
  };
  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  for (const auto& [key, value] : described) {
    const gchar* chunk = gdk_pixbuf_get_option(picture, ("tEXt::" + key).c_str());
    EXPECT_STREQ(chunk, value.c_str()) << key;
  }
  g_object_unref(picture);

  std::ifstream in(path_of("OND-001.csv"));
  std::string line;
  std::vector<std::string> comments;
  while (std::getline(in, line) && line.rfind("# ", 0) == 0) comments.push_back(line);
  for (const auto& [key, value] : described)
    EXPECT_NE(std::find(comments.begin(), comments.end(), "# " + key + ": " + value), comments.end()) << key;
  int rows = 0;
  while (std::getline(in, line)) {
    double time = 0, volts = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf", &time, &volts), 2) << line;
    EXPECT_NEAR(volts, 3.0 * sine_1k(kTriggerPoint + rows), 1e-6)
        << "at the picture's reference, row " << rows;
    ++rows;
  }
  EXPECT_EQ(rows, 480) << "the picture's 10 ms";
}

TEST_F(TakenWithSave, ReadoutInTheUsersLocaleFilesWithADot) {
  ASSERT_NE(std::setlocale(LC_NUMERIC, "tr_TR.UTF-8"), nullptr);
  draw_sine_in_locale();
  EXPECT_EQ(label_text("LK1frekans"), "1,000 kHz");
  EXPECT_EQ(label_text("LK1rms"), "1,06 V");
  want_samples(true);
  click_save();
  std::setlocale(LC_NUMERIC, "C");
  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_STREQ(gdk_pixbuf_get_option(picture, "tEXt::Ondulo:C1Frequency"), "1.000 kHz");
  EXPECT_STREQ(gdk_pixbuf_get_option(picture, "tEXt::Ondulo:ReferenceVolts"), "3.00");
  g_object_unref(picture);
  std::ifstream in(path_of("OND-001.csv"));
  std::string line;
  while (std::getline(in, line) && line.rfind("# ", 0) == 0) {
  }
  ASSERT_TRUE(std::getline(in, line) && std::getline(in, line));
  // The second sample, 3 V x 0.5 sin(2 pi / 48), with dots.
  EXPECT_EQ(line.substr(0, 20), "0.000020833,0.195789") << line;
}

TEST_F(TakenWithSave, SpectrumPictureAndSamplesSayWhatTheSpectrumShows) {
  draw_sine();
  set_combo("CBView",
            view_choice_index(View::Spectrum));  // capture is not running: the spectrum shows at once
  ASSERT_EQ(label_text("LK1tt"), "+0.5 dBV");
  want_samples(true);
  click_save();
  ASSERT_EQ(files_in(folder_), (Names{"OND-001.csv", "OND-001.png"}));

  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  auto chunk = [&](const char* key) { return text_chunk(picture, key); };
  EXPECT_EQ(chunk("Ondulo:View"), "Spectrum");
  EXPECT_EQ(chunk("Ondulo:SpectrumPoints"), "8192");
  EXPECT_EQ(chunk("Ondulo:SpectrumWindow"), "Hann");
  EXPECT_EQ(chunk("Ondulo:SpectrumAxis"), "Log 10 Hz-24 kHz");
  EXPECT_EQ(chunk("Ondulo:C1PeakFrequency"), label_text("LK1frekans"));
  EXPECT_EQ(chunk("Ondulo:C1PeakFrequency"), "1.000 kHz");
  EXPECT_EQ(chunk("Ondulo:C1PeakLevel"), "+0.5 dBV");
  EXPECT_EQ(chunk("Ondulo:TimePerDiv"), "(none)");
  EXPECT_EQ(chunk("Ondulo:Trigger"), "(none)");
  // The caption strip: the spectrum's scales in white, no channel's
  // volts per division in its colour.
  int white = 0, orange = 0, leftmost = kScreenWidth;
  for (int y = kScreenHeight; y < kPictureHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const unsigned p = test::pixel(picture, x, y);
      if (p == 0xFFFFFF) {
        ++white;
        leftmost = std::min(leftmost, x);
      }
      orange += p == 0xFFCC00;
    }
  EXPECT_GT(white, 40);
  EXPECT_EQ(orange, 0);
  EXPECT_GE(leftmost, 23);
  g_object_unref(picture);

  // One row per bin, the peak row at 1 kHz within a bin, at the tone's level
  // within Hann's scalloping.
  std::ifstream in(path_of("OND-001.csv"));
  std::string line;
  while (std::getline(in, line) && line.rfind("# ", 0) == 0) {
  }
  ASSERT_EQ(line, "frequency_Hz,C1_dBV");
  int rows = 0;
  double peak_hz = 0, peak_dbv = -1e9;
  while (std::getline(in, line)) {
    double hz = 0, dbv = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf", &hz, &dbv), 2) << line;
    EXPECT_NEAR(hz, rows * 48000.0 / 8192, 1e-3);
    if (dbv > peak_dbv) {
      peak_dbv = dbv;
      peak_hz = hz;
    }
    ++rows;
  }
  EXPECT_EQ(rows, 4097);
  EXPECT_NEAR(peak_hz, 1000, 48000.0 / 8192);
  EXPECT_NEAR(peak_dbv, 0.5, 1.5);
}

TEST_F(TakenWithSave, NumberedPairTakesANumberFreeForBothNames) {
  draw_sine();
  want_samples(true);
  const std::string earlier = "from an earlier run";
  std::ofstream(path_of("OND-001.csv")) << earlier;
  click_save();
  EXPECT_EQ(files_in(folder_), (Names{"OND-001.csv", "OND-002.csv", "OND-002.png"}));
  std::ifstream in(path_of("OND-001.csv"));
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, earlier) << "the earlier samples file keeps its bytes";
  EXPECT_EQ(counter(), 3);
  EXPECT_EQ(label_text("Ldurum"), "Saved OND-002.png and OND-002.csv");
}

// What the capture callback leaves after `frames` more frames of a flat
// line: the rings hold it, the index and the frame count have moved on.
void capture_flat_line(uint64_t frames) {
  const std::vector<float> buffer(1000, 0.3f);
  for (uint64_t done = 0; done < frames;) {
    const unsigned long n = static_cast<unsigned long>(std::min<uint64_t>(1000, frames - done));
    paFunc1In(buffer.data(), nullptr, n, nullptr, 0, nullptr);
    done += n;
  }
}

void expect_samples_gone_box(const std::vector<test::CaughtDialog>& boxes) {
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].primary, "Goruntu kaydedildi, ornek dosyasi yazilamadi.") << "the picture was saved";
  EXPECT_EQ(boxes[0].secondary, "Goruntunun ornekleri artik bellekte degil; ornek dosyasi yazilmadi.");
}

TEST_F(TakenWithSave, SamplesOverwrittenSinceThePictureShowTheBoxAndKeepThePicture) {
  // How far the capture has gone between a picture and its save (the
  // trigger stopped, the last picture stays, the capture goes on): the
  // picture's oldest sample is 512 frames behind the write index.
  const struct {
    const char* what;
    uint64_t frames;
    bool kept;
  } cases[] = {
      {"less than a lap", kRingSize - 512 - 1000, true},
      {"onto the picture's window", kRingSize - 100, false},
      {"exactly one lap: the write index is where it was", kRingSize, false},
      {"a lap and a few frames", kRingSize + 7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    draw_sine();
    // A second picture at once: between two measurements a tick copies nothing.
    ASSERT_TRUE(TimeOutFunc(nullptr));
    want_samples(true);
    set_numbering(false);
    test::remove_tree(folder_);
    ASSERT_EQ(g_mkdir(folder_.c_str(), 0700), 0);
    capture_flat_line(c.frames);
    const std::vector<test::CaughtDialog> boxes = save_catching();
    if (c.kept) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(files_in(folder_), (Names{"OND.csv", "OND.png"}));
    } else {
      expect_samples_gone_box(boxes);
      EXPECT_EQ(files_in(folder_), Names{"OND.png"}) << "no samples file of other samples";
    }
  }
}

// Start clears the rings at once, whatever follows: a picture drawn before
// has no samples left to write, unless they were copied before.
class StartBeforeSave : public TakenWithSave {
 protected:
  void SetUp() override {
    fake::use_default_devices();
    fake::install();
    TakenWithSave::SetUp();
  }
  // A Start whose stream does not open; the boxes it raised.
  size_t failed_start() {
    lib.open_result = paInvalidSampleRate;
    test::DialogCatcher start_box;
    baslat();
    test::settle_capture();
    test::pump(50);
    return start_box.dialogs().size();
  }
  fake::Library& lib = fake::library();
};

TEST_F(StartBeforeSave, FailedStartLeavesNoSamplesOfThePicture) {
  draw_sine();
  ASSERT_TRUE(TimeOutFunc(nullptr));  // a picture whose samples nothing copied yet
  want_samples(true);
  ASSERT_EQ(failed_start(), 1u) << "the failed Start says so";
  expect_samples_gone_box(save_catching());
  EXPECT_EQ(files_in(folder_), Names{"OND-001.png"});
}

TEST_F(StartBeforeSave, SecondStartWhileCapturingLeavesNoSamplesOfThePicture) {
  baslat();
  test::settle_capture();
  ASSERT_TRUE(lib.running.load());
  draw_sine();
  ASSERT_TRUE(TimeOutFunc(nullptr));
  want_samples(true);
  baslat();  // running already: only the rings are cleared
  test::settle_capture();
  expect_samples_gone_box(save_catching());
  EXPECT_EQ(files_in(folder_), Names{"OND-001.png"});
}

TEST_F(StartBeforeSave, SaveWhileAStartWaitsOnAFrozenServerLeavesNoSamplesOfThePicture) {
  draw_sine();
  ASSERT_TRUE(TimeOutFunc(nullptr));
  want_samples(true);
  fake::hang("open");
  baslat();
  ASSERT_TRUE(test::pump_until([] { return fake::hung(); }));
  expect_samples_gone_box(save_catching());
  EXPECT_EQ(files_in(folder_), Names{"OND-001.png"});
  fake::release();
  test::settle_capture();
}

TEST_F(StartBeforeSave, SamplesCopiedBeforeTheStartAreWritten) {
  draw_sine();
  bDurdur = 1;  // the refresh ends: the last picture's samples are copied
  ASSERT_FALSE(TimeOutFunc(nullptr));
  want_samples(true);
  failed_start();
  EXPECT_TRUE(save_catching().empty());
  EXPECT_EQ(files_in(folder_), (Names{"OND-001.csv", "OND-001.png"}));
}

TEST_F(TakenWithSave, SamplesFileThatCannotBeWrittenShowsTheBoxAndKeepsThePicture) {
  draw_sine();
  want_samples(true);
  // Unnumbered, the user names the pair; a folder at the samples file's name
  // is never replaced.
  set_numbering(false);
  ASSERT_EQ(g_mkdir(path_of("OND.csv").c_str(), 0755), 0);
  const std::vector<test::CaughtDialog> boxes = save_catching();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].primary, "Goruntu kaydedildi, ornek dosyasi yazilamadi.") << "the picture was saved";
  EXPECT_FALSE(boxes[0].secondary.empty());
  EXPECT_EQ(files_in(folder_), (Names{"OND.csv", "OND.png"})) << "no temporary file is left";
  EXPECT_TRUE(g_file_test(path_of("OND.csv").c_str(), G_FILE_TEST_IS_DIR));
  EXPECT_EQ(label_text("Ldurum"), "Saved OND.png") << "the picture stands; the samples file is not named";
}

}  // namespace
}  // namespace export_test
