// A picture whose input cannot be trusted says so on the screen, in the
// read-out and in what a save writes: lost samples that the capture callback
// was told of, and a channel that reached full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture/ring.h"
#include "core/state.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "export/export_fixture.h"
#include "signal/geometry.h"
#include "support/gtk_support.h"

namespace export_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr unsigned kCyan = 0x00FFFF;

// 1 kHz at 48000 per second, amplitude 0.5, rising through zero at every
// multiple of 48.
float sine_1k(int64_t i) { return static_cast<float>(0.5 * std::sin(2 * kPi * (i % 48) / 48.0)); }

std::string label_text(const char* name) { return gtk_label_get_text(GTK_LABEL(test::widget(name))); }

std::string text_chunk(GdkPixbuf* picture, const char* key) {
  const gchar* value = gdk_pixbuf_get_option(picture, (std::string("tEXt::") + key).c_str());
  return value ? std::string(value) : std::string("(none)");
}

class InputMarks : public ExportTest {
 protected:
  // 1ms/Div at 48000/s: 480 samples over the 300 columns.
  void set_up_time_base() {
    dSampleRate = 48000;
    set_combo("CBZolcek", 8);
    set_combo("CBZolcek", 7);
    ASSERT_EQ(iOrnSayisi, 480);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("CHBornekkaydet")), TRUE);
  }
  // Hands the callback `frames` frames from `first` on, C1 `c1(frame)`, C2
  // silent, with the library's status flags `flags`.
  template <class Signal>
  static void deliver(int64_t first, unsigned long frames, Signal c1, PaStreamCallbackFlags flags = 0) {
    std::vector<float> buffer(2 * frames);
    for (unsigned long f = 0; f < frames; ++f) buffer[2 * f] = c1(first + static_cast<int64_t>(f));
    paFunc2In(buffer.data(), nullptr, frames, nullptr, flags, nullptr);
  }
  void draw() {
    bDurdur = 0;
    readout_started();
    ASSERT_TRUE(TimeOutFunc(nullptr));
  }
  std::vector<std::string> csv_lines(const char* name) {
    std::ifstream in(path_of(name));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// The sound library reports an overflow before a buffer: the 24 frames it
// lost never reach the rings, so the sine jumps by half a period there. The
// screen marks the splice at its column, the samples file names its row.
TEST_F(InputMarks, OverflowTheCallbackIsToldOfIsMarkedAtItsColumnAndInTheSamplesFile) {
  set_up_time_base();
  const uint64_t frames_before = captured_frames.load();
  const auto before = [](int64_t f) { return sine_1k(f); };
  const auto after = [](int64_t f) { return sine_1k(f + 24); };
  // 59600 frames, then the flagged buffer; the newest picture (480 samples
  // from a rising crossing at most 3480 before the end) spans the gap.
  for (int64_t f = 0; f < 59600; f += 400) deliver(f, 400, before);
  deliver(59600, 400, after, paInputOverflow);
  ASSERT_EQ(captured_frames.load() - frames_before, 60000u);
  draw();
  EXPECT_EQ(label_text("Lgiris"), "Overflows since Start: 1");
  EXPECT_TRUE(gtk_widget_get_visible(test::widget("Lgiris")));
  click_save();

  // The samples file: its Gaps line names the first row after the splice,
  // and the rows before it follow one sine, the rows from it on the other.
  const std::vector<std::string> lines = csv_lines("OND-001.csv");
  int gap_row = -1;
  size_t header = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("# Ondulo:Gaps: ", 0) == 0) gap_row = std::stoi(lines[i].substr(15));
    if (lines[i].rfind("time_s,", 0) == 0) header = i;
  }
  ASSERT_GT(gap_row, 0) << "no Gaps line";
  ASSERT_LT(gap_row, 480);
  ASSERT_GT(header, 0u);
  const int64_t first_frame = 59600 - gap_row;  // the frame of row 0
  for (int row = 0; row < 480; ++row) {
    double time = 0, volts = 0;
    ASSERT_EQ(std::sscanf(lines[header + 1 + row].c_str(), "%lf,%lf", &time, &volts), 2);
    const float want = row < gap_row ? before(first_frame + row) : after(first_frame + row);
    ASSERT_NEAR(volts, 3.0 * want, 1e-5) << "row " << row << " of a gap at row " << gap_row;
  }

  // The picture and the screen: one column carries the mark, light and dark
  // by turns from the top edge down and from the bottom edge up. Column c
  // of 480 samples on 300 columns shows sample trunc((c - 1) * 1.6): the
  // mark stands on the first column that shows a sample after the gap.
  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(text_chunk(picture, "Ondulo:Gaps"), std::to_string(gap_row));
  EXPECT_EQ(text_chunk(picture, "Ondulo:Overflows"), "1");
  GdkPixbuf* screen = screen_now();
  std::vector<int> marked;
  for (int x = kTraceLeft; x <= kTraceRight; ++x) {
    bool mark = true;
    for (int k = 0; k < 12; ++k) {
      const unsigned want = (k / 2) % 2 ? 0x000000 : kCyan;
      mark = mark && test::pixel(picture, x, k) == want &&
             test::pixel(picture, x, kScreenHeight - 1 - k) == want;
      mark = mark && test::pixel(screen, x, k) == want;
    }
    if (mark) marked.push_back(x);
  }
  int column = kTraceLeft;
  while (static_cast<int>((column - kTraceLeft - 1) * 1.6f) < gap_row) ++column;
  EXPECT_EQ(marked, std::vector<int>{column});
  g_object_unref(screen);
  g_object_unref(picture);
}

// A square at full scale on C1 and a sine at half scale on C2: C1's name is
// marked and the line under the rows says CLIP, its peak-to-peak and RMS
// are lower bounds; with View "Input levels" on, C1's row says CLIP and
// C2's gives its peak level. The read-out keeps its size until then.
TEST_F(InputMarks, FullScaleChannelShowsClipAndItsBoundsElsewhereThePeakLevel) {
  set_up_time_base();
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK2ac")), TRUE);
  GtkRequisition before;
  gtk_widget_size_request(test::widget("table12"), &before);
  // Rising through zero at every multiple of 48, full scale between.
  for (int32_t i = 0; i < kRingSize; ++i) {
    const int phase = i % 48;
    ring_set(pfInput1, i, phase == 0 ? 0.0f : phase < 24 ? 1.0f : -1.0f);
    ring_set(pfInput2, i, sine_1k(i));
  }
  ulPointer.store(50000, std::memory_order_release);
  draw();
  EXPECT_EQ(label_text("Lgiris"), "CLIP C1");
  EXPECT_TRUE(gtk_widget_get_visible(test::widget("Lgiris")));
  EXPECT_TRUE(gtk_label_get_use_markup(GTK_LABEL(test::widget("LK1ad")))) << "C1's name marked";
  EXPECT_FALSE(gtk_label_get_use_markup(GTK_LABEL(test::widget("LK2ad"))));
  EXPECT_EQ(label_text("LK1ad"), "C1");
  EXPECT_EQ(label_text("LK1tt"), "\xE2\x89\xA5 6.00 V");
  EXPECT_EQ(label_text("LK1rms").rfind("\xE2\x89\xA5 ", 0), 0u) << label_text("LK1rms");
  EXPECT_EQ(label_text("LK2tt"), "3.00 V") << "C2 did not clip";
  GtkRequisition after;
  gtk_widget_size_request(test::widget("table12"), &after);
  EXPECT_EQ(after.width, before.width) << "the read-out keeps its width";
  EXPECT_FALSE(gtk_widget_get_visible(test::widget("LK1tepe")));
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(test::widget("MInputLevels")), TRUE);
  EXPECT_TRUE(gtk_widget_get_visible(test::widget("label124")));
  EXPECT_EQ(label_text("LK1tepe"), "CLIP");
  EXPECT_EQ(label_text("LK2tepe"), "-6.0 dBFS");

  click_save();
  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(text_chunk(picture, "Ondulo:C1Clip"), "CLIP");
  EXPECT_EQ(text_chunk(picture, "Ondulo:C1PeakToPeak"), "\xE2\x89\xA5 6.00 V");
  EXPECT_EQ(text_chunk(picture, "Ondulo:C2Clip"), "(none)");
  EXPECT_EQ(text_chunk(picture, "Ondulo:C2PeakDBFS"), "-6.0 dBFS");
  g_object_unref(picture);
  bool clip_line = false;
  for (const std::string& line : csv_lines("OND-001.csv")) clip_line |= line == "# Ondulo:C1Clip: CLIP";
  EXPECT_TRUE(clip_line);
}

}  // namespace
}  // namespace export_test
