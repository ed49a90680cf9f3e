// End-to-end: the real ondulo program on the test command's private X server
// and sound server, whose default source carries a 1 kHz sine on the left and
// a 250 Hz sine on the right channel, both at amplitude 0.5. The driver
// preloaded into the program works its widgets; the saved picture and the
// screen pixmap are checked against what that signal must look like.
//
// With the start-up scales (reference 3 V, 1 V/Div, 1ms/Div) a sample of 0.5
// lies 0.5 * 3 * 30 = 45 rows away from the zero row 151, and the 10 ms on
// screen hold 10 periods of 1 kHz (30 columns each) and 2.5 periods of 250 Hz
// (120 columns each), whatever the sample rate the program opens.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "ondulo_process.h"
#include "support/sound_server.h"
#include "trace_analysis.h"

namespace e2e {
namespace {

constexpr uint32_t kChannel1Colour = 0xFFCC00;
constexpr uint32_t kChannel2Colour = 0x00FF00;
constexpr uint32_t kMathColour = 0x99AAEE;
constexpr int kZeroRow = 151;
constexpr double kPeakRows = 45;         // 0.5 * 3 V * 30 pixels per volt
constexpr double kChannel1Period = 30;   // columns per period of 1 kHz at 1ms/Div
constexpr double kChannel2Period = 120;  // columns per period of 250 Hz
// Columns 20 and 21 both show the window's first sample, so column c shows the
// signal (c - 21) columns after the trigger point.
constexpr double kTriggerColumn = 21;
constexpr double kHysteresisRows = 10;

std::string describe(const Trace& t) {
  std::ostringstream out;
  out << t.columns_present() << " columns, rows " << t.top() << ".." << t.bottom();
  return out.str();
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Checks that a trace shows a sine of the given period and of amplitude 0.5
// around `zero_row`. Returns the fit (phase relative to the trigger column).
// Pixels on `axis_row` (the channel's own zero axis, when drawn) are left out.
SineFit expect_sine(const Picture& screen, uint32_t colour, double period, int zero_row, const char* what,
                    int axis_row = -1) {
  Trace t = trace_of(screen, colour);
  for (auto& rows : t.rows) rows.erase(std::remove(rows.begin(), rows.end(), axis_row), rows.end());
  SCOPED_TRACE(std::string(what) + " in " + hex_colour(colour) + ": " + describe(t));
  EXPECT_GE(t.columns_present(), 200);
  std::vector<Crossing> crossings = zero_crossings(t, zero_row, kHysteresisRows);
  const double measured = period_in_columns(crossings);
  EXPECT_NEAR(measured, period, 0.03 * period)
      << "period in columns (" << kTraceColumns / measured << " periods on screen, " << crossings.size()
      << " zero crossings)";
  EXPECT_NEAR(t.top(), zero_row - kPeakRows, 1) << "upper peak";
  EXPECT_NEAR(t.bottom(), zero_row + kPeakRows, 1) << "lower peak";
  SineFit fit = fit_sine(t, zero_row, period, kTriggerColumn);
  EXPECT_NEAR(fit.amplitude, kPeakRows, 5) << "fitted amplitude, rms error " << fit.rms_error;
  EXPECT_NEAR(fit.offset, 0, 2) << "fitted offset from row " << zero_row;
  return fit;
}

class LiveScope : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ondulo-e2e.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::string error;
    ASSERT_TRUE(app_.start(error)) << error;
  }

  void TearDown() override {
    if (app_.running()) {
      EXPECT_EQ(run("dialogs"), "") << "message boxes appeared";
      expect_clean_exit_after_close();
    }
    // The pictures of a failed test stay for a look.
    std::error_code ignored;
    if (HasFailure())
      std::printf("pictures kept in %s\n", dir_.c_str());
    else
      std::filesystem::remove_all(dir_, ignored);
  }

  // Sends a command that must succeed; returns the value of its reply.
  std::string run(const std::string& command) {
    const std::string reply = app_.send(command);
    EXPECT_TRUE(is_ok(reply)) << command << " -> " << reply;
    return value_of(reply);
  }

  void expect_clean_exit_after_close() {
    run("close");
    const int status = app_.wait_exit(60000);
    ASSERT_NE(status, -1) << "ondulo still runs after its window was closed";
    EXPECT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  // Pictures the program has made (a repaint of the window is none).
  unsigned long pictures() { return std::strtoul(run("pictures").c_str(), nullptr, 10); }

  // Waits until the program has made `count` more pictures.
  bool wait_pictures(unsigned long count) {
    const unsigned long target = pictures() + count;
    for (int i = 0; i < 600; ++i) {
      if (pictures() >= target) return true;
      sleep_ms(50);
    }
    ADD_FAILURE() << "the program made no " << count << " new pictures within 30 s";
    return false;
  }

  void start_capture() {
    run("click Bbasla");
    EXPECT_EQ(run("text Ldurum"), "Calisiyor.") << "message boxes: " << run("dialogs");
  }

  // The sample rate the program opened, from the status bar.
  double sample_rate() {
    std::string text = run("text Lornekleme");
    for (char& c : text)
      if (c == ',') c = '.';
    return std::strtod(text.c_str(), nullptr);
  }

  // The screen pixmap as it is now, read back through the driver.
  Picture screen(int width = 321, int height = 301) {
    const std::string path = dir_ + "/screen-" + std::to_string(++screens_) + ".png";
    Picture p;
    if (!is_ok(app_.send("screen " + path))) {
      ADD_FAILURE() << "cannot read the screen";
      return p;
    }
    std::string error;
    EXPECT_TRUE(load_picture(path, p, error)) << error;
    if (width > 0) {
      EXPECT_EQ(p.width, width);
      EXPECT_EQ(p.height, height);
    }
    return p;
  }

  // Saves with the program's Save button into the test folder and loads the
  // file written.
  Picture save(int width = 321, int height = 321) {
    Picture p;
    if (app_.send("get-folder filechooserwidget1") != "ok " + dir_) {
      run("folder filechooserwidget1 " + dir_);
      // The chooser takes a turn of the main loop to settle on a new folder.
      bool settled = false;
      for (int i = 0; i < 200 && !settled; ++i) {
        settled = app_.send("get-folder filechooserwidget1") == "ok " + dir_;
        if (!settled) sleep_ms(50);
      }
      if (!settled) {
        ADD_FAILURE() << "the file chooser did not change to " << dir_;
        return p;
      }
    }
    char name[32];
    std::snprintf(name, sizeof name, "OND-%03d.png", std::atoi(run("value SBdsayac").c_str()));
    run("click Bkaydet");
    const std::string path = dir_ + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
      ADD_FAILURE() << "Save wrote no " << path;
      return p;
    }
    std::string error;
    EXPECT_TRUE(load_picture(path, p, error)) << error;
    if (width > 0) {
      EXPECT_EQ(p.width, width);
      EXPECT_EQ(p.height, height);
    }
    return p;
  }

  // A trace of the test signal that a frame shows.
  struct Shown {
    uint32_t colour;
    int zero_row;
    double period;      // columns
    int axis_row = -1;  // the channel's zero axis, when drawn
  };

  // Whether the input was steady while the frame's samples came in: the trace
  // follows one sine of its period everywhere. A loaded machine sometimes
  // makes the test's signal feeder fall behind (the sound server then sends
  // zeros) or the capture overrun (samples are lost, the sine jumps). The
  // program draws such input faithfully, but it is not the known signal.
  static bool input_was_steady(const Picture& p, const Shown& shown) {
    Trace t = trace_of(p, shown.colour);
    for (auto& rows : t.rows) rows.erase(std::remove(rows.begin(), rows.end(), shown.axis_row), rows.end());
    // All of a trace hidden under later ones: they lie on zero together.
    if (t.columns_present() < kTraceColumns / 2 || lies_flat_on_zero(t, shown.zero_row)) return false;
    // A steady sine fits every column within a few rows (the run of a line
    // drawing is read a little off its sample near the peaks); a jump leaves
    // tens of rows somewhere.
    return fit_sine(t, shown.zero_row, shown.period, kTriggerColumn).max_error <= 8;
  }

  // Takes a picture with `take` until it shows a steady input on every trace
  // of `traces` (five attempts; each retry is logged, and a program that
  // draws a wrong picture every time still fails on it). `live`: capture runs
  // between attempts, so the next one waits for new frames; otherwise `take`
  // itself must bring a new frame about.
  Picture steady_frame(const std::function<Picture()>& take, const std::vector<Shown>& traces,
                       bool live = true) {
    Picture p;
    for (int attempt = 1; attempt <= 5; ++attempt) {
      const long underruns = test::feeder_underruns();
      p = take();
      bool steady = true;
      for (const Shown& t : traces) steady = steady && input_was_steady(p, t);
      if (steady || HasFatalFailure()) return p;
      std::printf(
          "frame %d shows a disturbed input signal (feeder under-runs meanwhile: %ld); taking another\n",
          attempt, test::feeder_underruns() - underruns);
      if (live) wait_pictures(3);
    }
    std::printf("no frame with a steady input; checking the last one\n");
    return p;
  }

  OnduloProcess app_;
  std::string dir_;
  int screens_ = 0;
};

TEST_F(LiveScope, SavedPictureShowsBothChannelsOfTheKnownSignal) {
  run("set-active TBK1ac 1");
  run("set-active TBK2ac 1");
  start_capture();
  ASSERT_TRUE(wait_pictures(5));
  Picture saved = steady_frame([&] { return save(); }, {{kChannel1Colour, kZeroRow, kChannel1Period},
                                                        {kChannel2Colour, kZeroRow, kChannel2Period}});
  ASSERT_EQ(saved.height, 321);
  Picture shot = top_rows(saved, 301);

  SineFit c1 = expect_sine(shot, kChannel1Colour, kChannel1Period, kZeroRow, "channel 1, 1 kHz");
  // Triggered on the rising edge of channel 1: it starts on zero and goes up.
  EXPECT_NEAR(angle_difference(c1.phase, 0), 0, 20) << "channel 1 phase at the trigger column";
  // Its first sample (|v| < 0.01) lies on row 150 or 151 of column 21, unless
  // channel 2, drawn later, covers it there.
  bool first_sample_seen = false;
  for (int row : {150, 151}) {
    const uint32_t c = shot.at(kTriggerColumn, row);
    first_sample_seen = first_sample_seen || c == kChannel1Colour || c == kChannel2Colour;
  }
  EXPECT_TRUE(first_sample_seen) << "channel 1 first sample at column " << kTriggerColumn;
  expect_sine(shot, kChannel2Colour, kChannel2Period, kZeroRow, "channel 2, 250 Hz");
  EXPECT_EQ(trace_of(shot, kMathColour).columns_present(), 0) << "the math trace is off";
}

// The two triggers: the first sample lies in the band around zero and the
// trace leaves it upwards (rising) or downwards (falling).
struct EdgeCase {
  const char* button;
  double phase;   // degrees of the 1 kHz sine at the trigger column
  int direction;  // -1: the next column lies above (smaller rows), +1 below
};
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.button; }

class TriggerEdge : public LiveScope, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(TriggerEdge, TraceStartsOnZeroInTheChosenDirection) {
  const EdgeCase& edge = GetParam();
  run("set-active TBK1ac 1");
  run(std::string("set-active ") + edge.button + " 1");
  start_capture();
  ASSERT_TRUE(wait_pictures(5));
  Picture shot = steady_frame([&] { return screen(); }, {{kChannel1Colour, kZeroRow, kChannel1Period}});
  SineFit fit = expect_sine(shot, kChannel1Colour, kChannel1Period, kZeroRow, "channel 1");
  EXPECT_NEAR(angle_difference(fit.phase, edge.phase), 0, 20) << "phase at the trigger column " << fit.phase;

  // Columns 20 and 21 show the trigger sample (|v| < 0.01: row 150 or 151).
  Trace start = trace_of(shot, kChannel1Colour, kTriggerColumn, kTriggerColumn + 1);
  ASSERT_TRUE(start.present(kTriggerColumn));
  const std::vector<int>& first = start.at(kTriggerColumn);
  EXPECT_TRUE(std::find(first.begin(), first.end(), 150) != first.end() ||
              std::find(first.begin(), first.end(), 151) != first.end())
      << "first sample rows " << first.front() << ".." << first.back();
  ASSERT_TRUE(start.present(kTriggerColumn + 1));
  const std::vector<int>& next = start.at(kTriggerColumn + 1);
  if (edge.direction < 0) {
    EXPECT_LT(next.front(), 150) << "the trace must rise from the trigger point";
  } else {
    EXPECT_GT(next.back(), 151) << "the trace must fall from the trigger point";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, TriggerEdge, ::testing::Values(EdgeCase{"RBTriggerUp", 0, -1}, EdgeCase{"RBTriggerDown", 180, +1}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.button); });

// Math channel against the two channel traces, column by column. All three
// are drawn as points, so each column holds one pixel per trace (where no later
// trace covers it) and the three pixels belong to the same ring index.
TEST_F(LiveScope, MathTraceIsItsFunctionOfTheTwoChannels) {
  struct MathCase {
    const char* button;
    const char* label;
    std::function<double(double, double)> f;  // heights above zero, in rows
  };
  const MathCase cases[] = {
      {"RBfonk1", "C1+C2", [](double a, double b) { return a + b; }},
      {"RBfonk2", "C1-C2", [](double a, double b) { return a - b; }},
      {"RBfonk3", "C2-C1", [](double a, double b) { return b - a; }},
      {"RBfonk4", "- C1", [](double a, double) { return -a; }},
      {"RBfonk5", "- C2", [](double, double b) { return -b; }},
  };
  run("set-active TBK1ac 1");
  run("set-active TBK2ac 1");
  run("set-active TBK3ac 1");
  run("set-active RBK1nokta 1");
  run("set-active RBK2nokta 1");
  run("set-active RBKfnokta 1");
  start_capture();
  for (const MathCase& mc : cases) {
    SCOPED_TRACE(mc.label);
    run(std::string("set-active ") + mc.button + " 1");
    ASSERT_TRUE(wait_pictures(3));
    Picture shot = steady_frame([&] { return screen(); }, {{kChannel1Colour, kZeroRow, kChannel1Period},
                                                           {kChannel2Colour, kZeroRow, kChannel2Period}});
    Trace t1 = trace_of(shot, kChannel1Colour), t2 = trace_of(shot, kChannel2Colour),
          tf = trace_of(shot, kMathColour);
    int compared = 0, wrong = 0;
    std::ostringstream first_wrong;
    for (int c = t1.first; c <= t1.last(); ++c) {
      if (!t1.present(c) || !t2.present(c) || !tf.present(c)) continue;
      ++compared;
      // Each row was truncated once; the prediction from two truncated rows
      // may be off by one more.
      const double predicted = kZeroRow - mc.f(kZeroRow - t1.centre(c), kZeroRow - t2.centre(c));
      if (std::fabs(tf.centre(c) - predicted) > 2) {
        if (wrong++ == 0)
          first_wrong << "column " << c << ": C1 row " << t1.centre(c) << ", C2 row " << t2.centre(c)
                      << ", math row " << tf.centre(c) << ", expected " << predicted;
      }
    }
    EXPECT_GE(compared, 200) << "columns showing all three traces; math trace: " << describe(tf);
    EXPECT_EQ(wrong, 0) << "of " << compared << " columns; first: " << first_wrong.str();
  }
}

TEST_F(LiveScope, UpButtonMovesTraceMarkerAndAxisOneDivisionUp) {
  run("set-active TBK1ac 1");
  run("set-active CHBsifirekseni 1");
  start_capture();
  ASSERT_TRUE(wait_pictures(5));
  Picture before =
      steady_frame([&] { return screen(); }, {{kChannel1Colour, kZeroRow, kChannel1Period, 150}});
  run("click BK1sag");
  EXPECT_EQ(run("value HSK1ypoz"), "30");
  ASSERT_TRUE(wait_pictures(5));
  Picture after =
      steady_frame([&] { return screen(); }, {{kChannel1Colour, kZeroRow - 30, kChannel1Period, 120}});

  // Zero axis: the one row of the channel's colour across the trace area.
  EXPECT_EQ(full_rows(before, kChannel1Colour, 21, 319, 290), std::vector<int>{150});
  EXPECT_EQ(full_rows(after, kChannel1Colour, 21, 319, 290), std::vector<int>{120});
  // Zero marker: the triangle in the margin that rests on the zero level.
  Box marker_before = bounding_box(before, kChannel1Colour, 0, 19, 0, 300);
  Box marker_after = bounding_box(after, kChannel1Colour, 0, 19, 0, 300);
  ASSERT_FALSE(marker_before.empty);
  ASSERT_FALSE(marker_after.empty);
  // The triangle rests on the zero level 151; the filled shape's lowest row
  // of pixels is 150 or 151 depending on the fill rule of the drawing layer.
  EXPECT_NEAR(marker_before.bottom, 151, 1);
  EXPECT_EQ(marker_after.top, marker_before.top - 30);
  EXPECT_EQ(marker_after.bottom, marker_before.bottom - 30);
  EXPECT_EQ(marker_after.left, marker_before.left);
  // Trace: the same sine around the new zero row.
  expect_sine(before, kChannel1Colour, kChannel1Period, kZeroRow, "before", 150);
  expect_sine(after, kChannel1Colour, kChannel1Period, kZeroRow - 30, "after", 120);
}

// How far (in rows) two frames of the steady 1 kHz sine may differ per column
// at a given capture rate. When a period holds a whole number of samples and
// the band of +-0.01 around zero holds at most one sample of a crossing, every
// trigger lands on the same phase and the frames are identical. Otherwise the
// trigger point may move by one sample, or its phase by the width of the band,
// between frames, which moves a column by up to that many rows.
int allowed_row_jitter(double rate) {
  const double samples_per_period = rate / 1000.0;
  const double step_near_zero = 0.5 * 2 * M_PI / samples_per_period;  // per sample
  const bool whole_period = std::fabs(samples_per_period - std::round(samples_per_period)) < 1e-9;
  if (whole_period && step_near_zero >= 0.02) return 0;
  return static_cast<int>(std::ceil(kPeakRows * 2 * std::max(step_near_zero, 0.02))) + 1;
}

TEST_F(LiveScope, SteadySignalGivesTheSameScreenOnEverySave) {
  run("set-active TBK1ac 1");
  start_capture();
  ASSERT_TRUE(wait_pictures(5));
  auto saved_screen = [&] { return top_rows(save(), 301); };
  Picture first = steady_frame(saved_screen, {{kChannel1Colour, kZeroRow, kChannel1Period}});
  ASSERT_TRUE(wait_pictures(10));
  Picture second = steady_frame(saved_screen, {{kChannel1Colour, kZeroRow, kChannel1Period}});
  expect_sine(first, kChannel1Colour, kChannel1Period, kZeroRow, "first save");
  expect_sine(second, kChannel1Colour, kChannel1Period, kZeroRow, "second save");

  const double rate = sample_rate();
  const int jitter = allowed_row_jitter(rate);
  SCOPED_TRACE("capture rate " + std::to_string(rate) + ", allowed jitter " + std::to_string(jitter) +
               " rows");
  const long differing = count_differences(first, second);
  std::printf("capture rate %.0f: %ld pixels differ between the two saves\n", rate, differing);
  if (jitter == 0) {
    EXPECT_EQ(differing, 0) << "pixels that differ between two frames";
    return;
  }
  Trace a = trace_of(first, kChannel1Colour), b = trace_of(second, kChannel1Colour);
  int worst = 0, worst_column = -1;
  for (int c = a.first; c <= a.last(); ++c) {
    if (!a.present(c) || !b.present(c)) {
      EXPECT_EQ(a.present(c), b.present(c)) << "column " << c;
      continue;
    }
    const int d =
        std::max(std::abs(a.at(c).front() - b.at(c).front()), std::abs(a.at(c).back() - b.at(c).back()));
    if (d > worst) worst = d, worst_column = c;
  }
  EXPECT_LE(worst, jitter) << "largest change at column " << worst_column;
}

TEST_F(LiveScope, AfterStopTheScreenAndANewSaveKeepTheLastFrame) {
  run("set-active TBK1ac 1");
  run("set-active TBK2ac 1");
  start_capture();
  bool running = true;
  Picture stopped = steady_frame(
      [&] {
        if (!running) run("click Bbasla");
        wait_pictures(5);
        run("click Bdur");
        running = false;
        EXPECT_EQ(run("text Ldurum"), "Hazir.");
        return screen();
      },
      {{kChannel1Colour, kZeroRow, kChannel1Period}, {kChannel2Colour, kZeroRow, kChannel2Period}}, false);
  // Ten refresh periods: time enough for a refresh that should have ended.
  sleep_ms(400);
  Picture later = screen();
  Picture saved = top_rows(save(), 301);
  EXPECT_EQ(count_differences(stopped, later), 0) << "the screen changed after Stop";
  EXPECT_EQ(count_differences(stopped, saved), 0) << "the saved picture is not the last frame";
  // And that frame is a live one, not the bare background.
  expect_sine(saved, kChannel1Colour, kChannel1Period, kZeroRow, "channel 1 after Stop");
  expect_sine(saved, kChannel2Colour, kChannel2Period, kZeroRow, "channel 2 after Stop");
}

// Polls the read-out (four updates a second) until `wanted` has been seen
// in every label it names, or `seconds` have passed. A loaded machine now and
// then lets the signal feeder fall behind, and a measurement over such a gap
// is not the known signal, so each value need only show once. Returns the
// labels that never showed their value, with what they showed last.
std::string LiveScopeReadoutMisses(OnduloProcess& app,
                                   std::vector<std::pair<std::string, std::string>> wanted, int seconds) {
  std::map<std::string, std::string> last;
  for (int i = 0; i < seconds * 10 && !wanted.empty(); ++i) {
    for (auto it = wanted.begin(); it != wanted.end();) {
      last[it->first] = value_of(app.send("text " + it->first));
      it = last[it->first] == it->second ? wanted.erase(it) : it + 1;
    }
    if (!wanted.empty()) sleep_ms(100);
  }
  std::string misses;
  for (const auto& w : wanted)
    misses += w.first + " shows \"" + last[w.first] + "\", not \"" + w.second + "\"; ";
  return misses;
}

TEST_F(LiveScope, ReadoutShowsFrequencyAndAmplitudeOfTheKnownSignal) {
  run("set-active TBK1ac 1");
  run("set-active TBK2ac 1");
  start_capture();
  // 0.5 is 1.5 V at the 3 V reference: 3.00 V peak to peak, 1.06 V RMS.
  EXPECT_EQ(LiveScopeReadoutMisses(app_,
                                   {{"LK1frekans", "1.000 kHz"},
                                    {"LK2frekans", "250.0 Hz"},
                                    {"LK1tt", "3.00 V"},
                                    {"LK1rms", "1.06 V"},
                                    {"LK2tt", "3.00 V"},
                                    {"LK1ad", "C1"},
                                    {"LKFfrekans", ""}},
                                   60),
            "");
  run("spin sbRefVolt 6");
  EXPECT_EQ(
      LiveScopeReadoutMisses(app_, {{"LK1tt", "6.00 V"}, {"LK2tt", "6.00 V"}, {"LK1rms", "2.12 V"}}, 60), "");
}

// Start with every channel off: the screen stays empty and the state label
// says which buttons switch the channels on, until one is on; after Stop it
// says nothing.
TEST_F(LiveScope, StartWithEveryChannelOffSaysHowToSwitchThemOn) {
  start_capture();
  const char* const kOff = "Every channel is off: the C1, C2 and Cf buttons switch them on.";
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ltetik", kOff}}, 60), "");
  run("set-active TBK2ac 1");
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ltetik", ""}, {"LK2frekans", "250.0 Hz"}}, 60), "");
  run("set-active TBK2ac 0");
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ltetik", kOff}}, 60), "");
  run("click Bdur");
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ltetik", ""}}, 60), "");
}

// The sound server's own rate, chosen on the Settings page before Start.
TEST_F(LiveScope, AtTheChosenRateOf48000TheStatusBarAndTheReadoutAgree) {
  EXPECT_EQ(run("text CBornekhizi"), "48000") << "through the server its own rate is chosen at first";
  bool found = false;
  for (int entry = 0; entry < 11 && !found; ++entry) {
    if (!is_ok(app_.send("combo CBornekhizi " + std::to_string(entry)))) break;
    found = run("text CBornekhizi") == "48000";
  }
  ASSERT_TRUE(found) << "48000 is not offered";
  run("set-active TBK1ac 1");
  start_capture();
  EXPECT_EQ(sample_rate(), 48000);
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"LK1frekans", "1.000 kHz"}, {"LK1tt", "3.00 V"}}, 60), "");
}

// Through the server a stream at another rate than the server's is
// resampled: the rate list marks such rates, and the read-out, the PNG and
// the CSV say so; at the server's own rate nothing does.
TEST_F(LiveScope, RateTheServerResamplesIsMarkedInTheListReadoutAndFiles) {
  run("set-active TBK1ac 1");
  run("set-active CHBornekkaydet 1");
  start_capture();
  EXPECT_EQ(sample_rate(), 48000) << "the server's own rate by default";
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"LK1frekans", "1.000 kHz"}}, 60), "");
  EXPECT_EQ(run("text Lgiris").find("resampled"), std::string::npos) << run("text Lgiris");
  run("click Bdur");

  run("combo CBornekhizi 0");
  ASSERT_EQ(run("text CBornekhizi"), "192000 (resampled)");
  start_capture();
  EXPECT_EQ(sample_rate(), 192000);
  // The read-out keeps the last run's values until this run's are measured.
  std::string notes;
  for (int i = 0; i < 600 && notes.rfind("resampled from 48000", 0) != 0; ++i) {
    notes = run("text Lgiris");
    if (notes.rfind("resampled from 48000", 0) != 0) sleep_ms(100);
  }
  EXPECT_EQ(notes.rfind("resampled from 48000", 0), 0u) << notes;
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"LK1frekans", "1.000 kHz"}}, 60), "");
  run("click Bdur");
  char name[32];
  std::snprintf(name, sizeof name, "OND-%03d", std::atoi(run("value SBdsayac").c_str()));
  save();
  GdkPixbuf* png = gdk_pixbuf_new_from_file((dir_ + "/" + name + ".png").c_str(), nullptr);
  ASSERT_NE(png, nullptr);
  const gchar* resampled = gdk_pixbuf_get_option(png, "tEXt::Ondulo:Resampled");
  EXPECT_STREQ(resampled, "resampled from 48000");
  g_object_unref(png);
  std::ifstream csv(dir_ + "/" + name + ".csv");
  bool said = false;
  for (std::string line; std::getline(csv, line) && line.rfind("# ", 0) == 0;)
    said |= line == "# Ondulo:Resampled: resampled from 48000";
  EXPECT_TRUE(said) << "the samples file's header";
}

// A stream played into a sink of the test command's sound server until it is
// stopped: `synth` is what sox synthesises on both channels.
class Player {
 public:
  Player(const std::string& sink, const std::string& synth) {
    const std::string command = "sox -q -n -r 48000 -c 2 -t raw -e signed -b 16 - synth 600 " + synth +
                                " | pacat --playback -d " + sink +
                                " --format=s16le --rate=48000 --channels=2 --latency-msec=500";
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
  }
  ~Player() { stop(); }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  void stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// A sink of this test's own on the test command's sound server, with the test
// signal (or what `synth` makes sox synthesise) played into it; the program
// started afterwards records its monitor.
// What the test mixes into it reaches no other test: they all record the
// server's default sink, at the same time as this one.
class OwnSink {
 public:
  explicit OwnSink(const std::string& synth = "sine 1000 sine 250 vol 0.5")
      : name_("ondulo_own_" + std::to_string(getpid())) {
    module_ = test::command_output("pactl load-module module-null-sink sink_name=" + name_ +
                                   " rate=48000 channels=2");
    if (module_.empty() || module_.find_first_not_of("0123456789") != std::string::npos) {
      module_.clear();
      return;
    }
    setenv("PULSE_SOURCE", (name_ + ".monitor").c_str(), 1);
    signal_ = std::make_unique<Player>(name_, synth);
  }
  ~OwnSink() {
    signal_.reset();
    unsetenv("PULSE_SOURCE");
    if (!module_.empty()) test::command_output("pactl unload-module " + module_);
  }
  bool ready() const { return !module_.empty() && signal_->started(); }
  const std::string& name() const { return name_; }

 private:
  std::string name_, module_;
  std::unique_ptr<Player> signal_;
};

// The program on a sink of the test's own, with the test signal or what
// `synth` makes sox synthesise.
class LiveScopeOwnSink : public LiveScope {
 protected:
  LiveScopeOwnSink() = default;
  explicit LiveScopeOwnSink(const std::string& synth) : sink_(synth) {}
  void SetUp() override {
    ASSERT_TRUE(sink_.ready()) << "no sink of the test's own on the sound server";
    LiveScope::SetUp();
  }
  OwnSink sink_;
};

TEST_F(LiveScopeOwnSink, ReadoutSaysWhenTheSignalNeverCrossesZero) {
  run("set-active TBK1ac 1");
  start_capture();
  ASSERT_TRUE(wait_pictures(5));
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"LK1frekans", "1.000 kHz"}, {"Ltetik", ""}}, 60), "");
  // A second stream of 0.6 mixed in: 0.1 to 1.0, never near zero.
  Player lifted(sink_.name(), "sine 0 vol 0 dcshift 0.6");
  ASSERT_TRUE(lifted.started());
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ltetik", "Waiting for trigger"}}, 60), "");
  lifted.stop();
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ltetik", ""}}, 60), "")
      << "the next triggered picture ends the wait";
}

// The trigger modes on signals of the test's own: a sine of 0.15 V riding on
// 0.3 V (0.05 and 0.1 at the 3 V reference), never near zero, and silence.
class TriggerModes : public LiveScopeOwnSink {
 protected:
  using LiveScopeOwnSink::LiveScopeOwnSink;
};

// A square wave at the card's full scale: the read-out says CLIP and gives
// its peak-to-peak as a lower bound.
class FullScaleSquare : public TriggerModes {
 protected:
  FullScaleSquare() : TriggerModes("square 1000 vol 1.0") {}
};

TEST_F(FullScaleSquare, ReadoutSaysClipAndThePeakToPeakIsALowerBound) {
  run("set-active TBK1ac 1");
  run("combo CBTkip 2");  // Auto: a square that jumps over zero need not trigger
  start_capture();
  std::string notes;
  for (int i = 0; i < 600 && notes.rfind("CLIP C1", 0) != 0; ++i) {
    notes = run("text Lgiris");
    if (notes.rfind("CLIP C1", 0) != 0) sleep_ms(100);
  }
  EXPECT_EQ(notes.rfind("CLIP C1", 0), 0u) << notes;
  EXPECT_EQ(run("text LK1tt").rfind("\xE2\x89\xA5 ", 0), 0u) << run("text LK1tt");
}

class OffsetSine : public TriggerModes {
 protected:
  OffsetSine() : TriggerModes("sine 1000 vol 0.05 dcshift 0.1") {}
};

TEST_F(OffsetSine, TriggersInNormalAtItsLevelAndNotOnZeroCrossings) {
  run("set-active TBK1ac 1");
  EXPECT_EQ(run("text CBTkip"), "Zero crossing");
  start_capture();
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ltetik", "Waiting for trigger"}}, 60), "")
      << "a signal that never comes near zero does not trigger on zero crossings";
  const unsigned long waiting = pictures();
  sleep_ms(400);
  EXPECT_EQ(pictures(), waiting) << "no picture without a trigger";

  // Normal, the level three steps of a tenth of 1 V/Div up: 0.30 V.
  run("combo CBTkip 1");
  EXPECT_EQ(run("sensitive HSTseviye"), "1");
  for (int i = 0; i < 3; ++i) run("click button9");
  EXPECT_NEAR(std::strtod(run("value HSTseviye").c_str(), nullptr), 0.3, 1e-9);
  ASSERT_TRUE(wait_pictures(5));
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ltetik", ""}}, 60), "");

  // The trace starts at the level (row 151 - 0.3 V x 30 = 142) and rises, a
  // quarter period (7.5 columns) later it is at the top (0.45 V: row 137).
  bool seen = false;
  for (int attempt = 1; attempt <= 5 && !seen; ++attempt) {
    Picture shot = screen();
    Trace t = trace_of(shot, kChannel1Colour, kTriggerColumn, kTriggerColumn + 8);
    if (t.present(kTriggerColumn) && t.present(kTriggerColumn + 7)) {
      const std::vector<int>& first = t.at(kTriggerColumn);
      const bool at_level = first.front() <= 143 && first.back() >= 141;
      const bool rises = t.at(kTriggerColumn + 7).front() <= 139;
      seen = at_level && rises;
      if (!seen)
        std::printf("attempt %d: rows %d..%d at the trigger column, %d a quarter period on\n", attempt,
                    first.front(), first.back(), t.at(kTriggerColumn + 7).front());
    }
    if (!seen) wait_pictures(3);
  }
  EXPECT_TRUE(seen) << "the trace starts at 0.3 V and rises";

  // Back to "Zero crossing": the level slider is insensitive at 0 again and
  // nothing triggers.
  run("combo CBTkip 0");
  EXPECT_EQ(run("sensitive HSTseviye"), "0");
  EXPECT_EQ(std::strtod(run("value HSTseviye").c_str(), nullptr), 0.0);
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ltetik", "Waiting for trigger"}}, 60), "");
}

class Silence : public TriggerModes {
 protected:
  Silence() : TriggerModes("sine 0 vol 0") {}
};

TEST_F(Silence, AutoDrawsAFlatLineAndSaysSo) {
  run("set-active TBK1ac 1");
  run("combo CBTkip 2");
  start_capture();
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ltetik", "Auto"}}, 60), "");
  ASSERT_TRUE(wait_pictures(3)) << "Auto draws at the refresh rate";
  // Left of the level marker at the right edge.
  Trace t = trace_of(screen(), kChannel1Colour, kTriggerColumn, kTraceLastColumn - 8);
  EXPECT_GE(t.columns_present(), 280);
  EXPECT_GE(t.top(), kZeroRow - 1);
  EXPECT_LE(t.bottom(), kZeroRow) << "a flat line on zero";
  // In Normal, silence draws nothing and waits.
  run("combo CBTkip 1");
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ltetik", "Waiting for trigger"}}, 60), "");
}

// Single on the known signal: one picture stays and the capture stops; Start
// arms again.
TEST_F(LiveScope, SingleKeepsOnePictureAndStopsUntilStartArmsAgain) {
  run("set-active TBK1ac 1");
  run("combo CBTkip 3");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first Start" : "Start again");
    const unsigned long before = pictures();
    run("click Bbasla");
    EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ldurum", "Hazir."}, {"Ltetik", "Captured"}}, 60), "");
    const unsigned long kept = pictures();
    EXPECT_GE(kept, before + 1);
    Picture shot = screen();
    sleep_ms(400);  // ten refresh periods
    // A refresh that went on would make about ten pictures here; the kept
    // picture itself must not change.
    EXPECT_EQ(pictures(), kept) << "the refresh goes on drawing after the captured picture";
    EXPECT_EQ(count_differences(shot, screen()), 0);
    EXPECT_EQ(count_differences(shot, top_rows(save(), 301)), 0) << "Save keeps the captured picture";
    EXPECT_EQ(run("text Ltetik"), "Captured");
    // A feeder gap on a loaded machine may be what was captured; the picture
    // is still triggered at the level 0 on a rising edge.
    Trace t = trace_of(shot, kChannel1Colour, kTriggerColumn, kTriggerColumn + 3);
    ASSERT_TRUE(t.present(kTriggerColumn));
    EXPECT_LE(t.at(kTriggerColumn).front(), kZeroRow);
    EXPECT_GE(t.at(kTriggerColumn).back(), kZeroRow - 7) << "the trace starts at the level";
  }
}

// The X-Y view of two signals of the test's own sink, each at amplitude 0.5:
// 45 pixels from the grid's centre (170, 150) at the start-up scales.
constexpr double kXYRadius = 45;
constexpr int kXYCentreColumn = 170, kXYCentreRow = 150;

// Where the figure of two signals lies at phase t of the slower one.
using Curve = std::function<std::pair<double, double>(double)>;

// The pixels of C1's colour in the trace area.
std::vector<std::pair<int, int>> figure_pixels(const Picture& p) {
  std::vector<std::pair<int, int>> found;
  if (p.width < 320 || p.height < 301) return found;
  for (int y = 0; y < 301; ++y)
    for (int x = 20; x < 320; ++x)
      if (p.at(x, y) == kChannel1Colour) found.push_back({x, y});
  return found;
}

// What is wrong with the figure against the curve (moved by dx, dy): a lit
// pixel more than 2 pixels from it, or a stretch of it with no lit pixel
// within 2 pixels. Empty when the figure follows the curve.
std::string off_curve(const Picture& p, const Curve& curve, int dx = 0, int dy = 0) {
  const auto lit = figure_pixels(p);
  if (lit.size() < 50) return std::to_string(lit.size()) + " pixels in C1's colour";
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 720; ++i) {
    auto [x, y] = curve(2 * M_PI * i / 720);
    points.push_back({x + dx, y + dy});
  }
  auto near = [](double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by) <= 2.0; };
  for (const auto& [x, y] : lit) {
    bool on = false;
    for (const auto& [cx, cy] : points) on = on || near(x, y, cx, cy);
    if (!on) return "pixel " + std::to_string(x) + "," + std::to_string(y) + " lies off the figure";
  }
  for (const auto& [cx, cy] : points) {
    bool covered = false;
    for (const auto& [x, y] : lit) covered = covered || near(x, y, cx, cy);
    if (!covered) return "nothing drawn near " + std::to_string(cx) + "," + std::to_string(cy);
  }
  return "";
}

struct XYCase {
  const char* name;
  const char* synth;  // channel 1, then channel 2
  Curve curve;
};
void PrintTo(const XYCase& c, std::ostream* out) { *out << c.name; }

// A sink of the test's own playing the case's two signals; the program
// records it.
class XYFigure : public LiveScope, public ::testing::WithParamInterface<XYCase> {
 protected:
  XYFigure() : sink_(GetParam().synth) {}
  void SetUp() override {
    ASSERT_TRUE(sink_.ready()) << "no sink of the test's own on the sound server";
    LiveScope::SetUp();
  }

  // Chooses X-Y, starts and takes the screen until it follows the curve
  // (five attempts, as steady_frame: a gap of the feeder draws zeros).
  Picture xy_frame(const Curve& curve, int dx = 0, int dy = 0) {
    Picture p;
    // The sink's player takes a moment to reach the program; until then the
    // figure is the one point of silence.
    for (int i = 0; i < 300 && figure_pixels(p).size() < 50; ++i) {
      if (!wait_pictures(1)) return p;
      p = screen();
    }
    for (int attempt = 1; attempt <= 5; ++attempt) {
      if (!wait_pictures(3)) return p;
      p = screen();
      const std::string wrong = off_curve(p, curve, dx, dy);
      if (wrong.empty()) return p;
      std::printf("frame %d: %s; taking another\n", attempt, wrong.c_str());
    }
    return p;
  }

  OwnSink sink_;
};

TEST_P(XYFigure, TwoSignalsDrawTheirFigure) {
  run("combo CBView 1");
  EXPECT_EQ(run("text CBView"), "X-Y");
  start_capture();
  const Curve& curve = GetParam().curve;
  Picture shot = xy_frame(curve);
  EXPECT_EQ(off_curve(shot, curve), "");
  const Box box = bounding_box(shot, kChannel1Colour, 20, 319, 0, 300);
  ASSERT_FALSE(box.empty);
  const double width = box.right - box.left + 1, height = box.bottom - box.top + 1;
  EXPECT_NEAR((box.left + box.right) / 2.0, kXYCentreColumn, 1) << "centred across";
  EXPECT_NEAR((box.top + box.bottom) / 2.0, kXYCentreRow, 1) << "centred up and down";
  if (std::string(GetParam().name) == "SineAndCosineACircle") {
    EXPECT_NEAR(width / height, 1.0, 0.02) << width << " x " << height;
    EXPECT_NEAR(width, 2 * kXYRadius + 1, 2);
  }
  EXPECT_EQ(trace_of(shot, kChannel2Colour).columns_present(), 0) << "one figure, in C1's colour";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, XYFigure,
    ::testing::Values(XYCase{"SineAndCosineACircle", "sine 1000 sine 1000 0 25 vol 0.5",
                             [](double t) {
                               return std::make_pair(kXYCentreColumn + kXYRadius * std::sin(t),
                                                     kXYCentreRow - kXYRadius * std::cos(t));
                             }},
                      XYCase{"IdenticalALineAtPlus45Degrees", "sine 1000 sine 1000 vol 0.5",
                             [](double t) {
                               return std::make_pair(kXYCentreColumn + kXYRadius * std::sin(t),
                                                     kXYCentreRow - kXYRadius * std::sin(t));
                             }},
                      XYCase{"InvertedALineAtMinus45Degrees", "sine 1000 sine 1000 0 50 vol 0.5",
                             [](double t) {
                               return std::make_pair(kXYCentreColumn + kXYRadius * std::sin(t),
                                                     kXYCentreRow + kXYRadius * std::sin(t));
                             }},
                      XYCase{"OneToTwoAFigureOfEight", "sine 500 sine 1000 vol 0.5",
                             [](double t) {
                               return std::make_pair(kXYCentreColumn + kXYRadius * std::sin(t),
                                                     kXYCentreRow - kXYRadius * std::sin(2 * t));
                             }}),
    [](const ::testing::TestParamInfo<XYCase>& info) { return std::string(info.param.name); });

class XYFigureMoved : public XYFigure {};

TEST_P(XYFigureMoved, PositionsMoveTheFigureAndTheSaveSaysXY) {
  run("combo CBView 1");
  run("set-active CHBornekkaydet 1");
  start_capture();
  const Curve& curve = GetParam().curve;
  Picture before = xy_frame(curve);
  EXPECT_EQ(off_curve(before, curve), "");
  run("click BK1sag");  // C1 one division right
  run("click BK2sol");  // C2 one division down
  Picture after = xy_frame(curve, 30, 30);
  EXPECT_EQ(off_curve(after, curve, 30, 30), "");
  const Box a = bounding_box(before, kChannel1Colour, 20, 319, 0, 300);
  const Box b = bounding_box(after, kChannel1Colour, 20, 319, 0, 300);
  EXPECT_EQ(b.left - a.left, 30);
  EXPECT_EQ(b.right - a.right, 30);
  EXPECT_EQ(b.top - a.top, 30);
  EXPECT_EQ(b.bottom - a.bottom, 30);

  // The saved picture names its view; its samples are the pairs drawn (five
  // attempts: a gap of the feeder in the last frame is no fault).
  int rows = 0, off = 0;
  std::string name, header;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    if (attempt > 1) start_capture();
    ASSERT_TRUE(wait_pictures(3));
    run("click Bdur");
    char file[32];
    std::snprintf(file, sizeof file, "OND-%03d", std::atoi(run("value SBdsayac").c_str()));
    name = file;
    save();
    std::ifstream csv(dir_ + "/" + name + ".csv");
    std::string line;
    while (std::getline(csv, line) && line.rfind("# ", 0) == 0) {
    }
    header = line;
    rows = off = 0;
    double t = 0, c1 = 0, c2 = 0;
    while (std::getline(csv, line) && std::sscanf(line.c_str(), "%lf,%lf,%lf", &t, &c1, &c2) == 3) {
      ++rows;
      // 0.5 at the 3 V reference: a circle of 1.5 V.
      off += std::fabs(std::hypot(c1, c2) - 1.5) > 0.1;
    }
    if (off == 0) break;
    std::printf("attempt %d: %d of %d pairs off the circle; taking another\n", attempt, off, rows);
  }
  EXPECT_EQ(header, "time_s,C1_V,C2_V");
  EXPECT_GT(rows, 100);
  EXPECT_EQ(off, 0) << "pairs off the circle of 1.5 V, of " << rows;
  GdkPixbuf* png = gdk_pixbuf_new_from_file((dir_ + "/" + name + ".png").c_str(), nullptr);
  ASSERT_NE(png, nullptr);
  const gchar* view = gdk_pixbuf_get_option(png, "tEXt::Ondulo:View");
  EXPECT_STREQ(view ? view : "(none)", "X-Y");
  g_object_unref(png);
}

INSTANTIATE_TEST_SUITE_P(Circle, XYFigureMoved,
                         ::testing::Values(XYCase{"SineAndCosine", "sine 1000 sine 1000 0 25 vol 0.5",
                                                  [](double t) {
                                                    return std::make_pair(
                                                        kXYCentreColumn + kXYRadius * std::sin(t),
                                                        kXYCentreRow - kXYRadius * std::cos(t));
                                                  }}),
                         [](const ::testing::TestParamInfo<XYCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(LiveScope, SavedPictureAndSamplesCarryWhatTheReadoutShows) {
  run("set-active TBK1ac 1");
  run("set-active CHBornekkaydet 1");
  const double amplitude = 1.5;  // volts: 0.5 at the 3 V reference
  // Stopped on a steady picture: the read-out reads the known signal and the
  // picture's samples are one sine (five attempts, as steady_frame).
  std::vector<std::vector<double>> rows;
  std::string frequency, name;
  double rate = 0;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    start_capture();
    rate = sample_rate();  // the status bar shows it while capture runs
    EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"LK1frekans", "1.000 kHz"}}, 60), "");
    run("click Bdur");
    frequency = run("text LK1frekans");
    char file[32];
    std::snprintf(file, sizeof file, "OND-%03d", std::atoi(run("value SBdsayac").c_str()));
    name = file;
    save();
    rows.clear();
    std::ifstream csv(dir_ + "/" + name + ".csv");
    std::string line;
    while (std::getline(csv, line) && line.rfind("# ", 0) == 0) {
    }
    EXPECT_EQ(line, "time_s,C1_V");
    double t = 0, v = 0;
    while (std::getline(csv, line) && std::sscanf(line.c_str(), "%lf,%lf", &t, &v) == 2)
      rows.push_back({t, v});
    double worst = 0;
    for (const auto& r : rows)
      worst = std::max(worst, std::fabs(r[1] - amplitude * std::sin(2 * M_PI * 1000 * r[0])));
    if (frequency == "1.000 kHz" && worst < 0.1 * amplitude) break;
    std::printf("attempt %d: read-out %s, samples %.3f V off one sine; taking another\n", attempt,
                frequency.c_str(), worst);
  }

  // The picture's text chunks hold what the read-out showed.
  GdkPixbuf* png = gdk_pixbuf_new_from_file((dir_ + "/" + name + ".png").c_str(), nullptr);
  ASSERT_NE(png, nullptr);
  auto chunk = [&](const std::string& key) {
    const gchar* value = gdk_pixbuf_get_option(png, ("tEXt::" + key).c_str());
    return value ? std::string(value) : std::string("(none)");
  };
  EXPECT_EQ(chunk("Ondulo:C1Frequency"), frequency);
  EXPECT_EQ(chunk("Ondulo:C1Frequency"), "1.000 kHz");
  EXPECT_EQ(chunk("Ondulo:C1PeakToPeak"), run("text LK1tt"));
  EXPECT_EQ(chunk("Ondulo:C1RMS"), run("text LK1rms"));
  EXPECT_EQ(chunk("Ondulo:SampleRate"), std::to_string(static_cast<long>(rate)));
  EXPECT_EQ(chunk("Ondulo:TimePerDiv"), "1ms/Div");
  EXPECT_EQ(chunk("Ondulo:Trigger"), "Zero crossing C1 rising");
  EXPECT_EQ(chunk("Source"), run("text Laygit"));
  g_object_unref(png);

  // The samples: the 10 ms the screen shows, from the trigger point on, the
  // 1 kHz sine in volts.
  ASSERT_EQ(rows.size(), static_cast<size_t>(rate * 0.01)) << "one row per sample across the screen";
  EXPECT_NEAR(rows[0][0], 0, 1e-12);
  EXPECT_LT(std::fabs(rows[0][1]), 0.01 * 3 + 1e-6) << "the trigger point lies in the band around zero";
  double top = -10, bottom = 10, worst = 0;
  for (const auto& r : rows) {
    top = std::max(top, r[1]);
    bottom = std::min(bottom, r[1]);
    worst = std::max(worst, std::fabs(r[1] - amplitude * std::sin(2 * M_PI * 1000 * r[0])));
  }
  EXPECT_NEAR(top, amplitude, 0.05);
  EXPECT_NEAR(bottom, -amplitude, 0.05);
  EXPECT_LT(worst, 0.1 * amplitude) << "largest distance from a 1 kHz sine starting at the trigger point";
}

// The spectrum of the known signal: each channel's tone at its frequency
// and at 0.5 x 3 V / sqrt 2 = 1.06 V RMS, +0.5 dBV, on its own trace; the
// saved picture and CSV say so; back in the time view the trace is the sine.
TEST_F(LiveScope, SpectrumReadsEachChannelsToneAndSavesIt) {
  run("set-active TBK1ac 1");
  run("set-active TBK2ac 1");
  run("set-active CHBornekkaydet 1");
  run("combo CBView 2");  // "Time", "X-Y", "Spectrum"
  // Stopped on a spectrum of steady input: a gap in the signal (a feeder
  // under-run on a loaded machine) spreads over every bin, so the read-out
  // and the picture are taken again then (five attempts, as steady_frame).
  double rate = 0, bin = 0;
  int top[2] = {-1, -1};
  double peak_hz[2] = {0, 0}, peak_dbv[2] = {-1e9, -1e9};
  int rows = 0;
  std::string name, header;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    start_capture();
    EXPECT_EQ(LiveScopeReadoutMisses(app_,
                                     {{"LK1frekans", "1.000 kHz"},
                                      {"LK2frekans", "250.0 Hz"},
                                      {"LK1tt", "+0.5 dBV"},
                                      {"LK2tt", "+0.5 dBV"},
                                      {"LK1rms", ""}},
                                     60),
              "");
    rate = sample_rate();
    bin = rate / 8192;
    run("click Bdur");

    // The tones' tops on their columns of the logarithmic axis, 59 rows
    // under the +20 dBV top line.
    const Picture shown = screen();
    auto top_row = [&](double hz, uint32_t colour) {
      const int x = 20 + static_cast<int>(std::lround(299 * std::log(hz / 10) / std::log(rate / 2 / 10)));
      for (int y = 0; y <= 300; ++y)
        for (int c = x - 1; c <= x + 1; ++c)
          if (shown.at(c, y) == colour) return y;
      return -1;
    };
    top[0] = top_row(1000, kChannel1Colour);
    top[1] = top_row(250, kChannel2Colour);

    char file[32];
    std::snprintf(file, sizeof file, "OND-%03d", std::atoi(run("value SBdsayac").c_str()));
    name = file;
    save();
    // The CSV: each trace's highest row.
    std::ifstream csv(dir_ + "/" + name + ".csv");
    std::string line;
    while (std::getline(csv, line) && line.rfind("# ", 0) == 0) {
    }
    header = line;
    double hz = 0, c1 = 0, c2 = 0;
    peak_dbv[0] = peak_dbv[1] = -1e9;
    rows = 0;
    while (std::getline(csv, line) && std::sscanf(line.c_str(), "%lf,%lf,%lf", &hz, &c1, &c2) == 3) {
      ++rows;
      if (c1 > peak_dbv[0]) peak_dbv[0] = c1, peak_hz[0] = hz;
      if (c2 > peak_dbv[1]) peak_dbv[1] = c2, peak_hz[1] = hz;
    }
    const bool steady = std::abs(top[0] - 59) <= 2 && std::abs(top[1] - 59) <= 2 &&
                        std::fabs(peak_dbv[0] - 0.5) <= 1.5 && std::fabs(peak_dbv[1] - 0.5) <= 1.5;
    if (steady) break;
    std::printf("attempt %d: tops at rows %d and %d, CSV peaks %.2f and %.2f dBV; taking another\n", attempt,
                top[0], top[1], peak_dbv[0], peak_dbv[1]);
  }
  EXPECT_NEAR(top[0], 59, 2) << "C1's tone on the screen";
  EXPECT_NEAR(top[1], 59, 2) << "C2's tone on the screen";
  ASSERT_EQ(header, "frequency_Hz,C1_dBV,C2_dBV");
  EXPECT_EQ(rows, 4097);
  EXPECT_NEAR(peak_hz[0], 1000, bin);
  EXPECT_NEAR(peak_hz[1], 250, bin);
  EXPECT_NEAR(peak_dbv[0], 0.5, 1.5) << "a bin's own level, short of the peak by Hann's scalloping at most";
  EXPECT_NEAR(peak_dbv[1], 0.5, 1.5);

  GdkPixbuf* png = gdk_pixbuf_new_from_file((dir_ + "/" + name + ".png").c_str(), nullptr);
  ASSERT_NE(png, nullptr);
  auto chunk = [&](const std::string& key) {
    const gchar* value = gdk_pixbuf_get_option(png, ("tEXt::" + key).c_str());
    return value ? std::string(value) : std::string("(none)");
  };
  EXPECT_EQ(chunk("Ondulo:View"), "Spectrum");
  EXPECT_EQ(chunk("Ondulo:SpectrumWindow"), "Hann");
  EXPECT_EQ(chunk("Ondulo:SpectrumPoints"), "8192");
  EXPECT_EQ(chunk("Ondulo:C1PeakFrequency"), run("text LK1frekans"));
  EXPECT_EQ(chunk("Ondulo:C2PeakFrequency"), run("text LK2frekans"));
  EXPECT_EQ(chunk("Ondulo:C1PeakLevel"), run("text LK1tt"));
  EXPECT_EQ(chunk("Ondulo:SampleRate"), std::to_string(static_cast<long>(rate)));
  g_object_unref(png);

  // Back in the time view: the triggered sines and the time view's read-out.
  start_capture();
  run("combo CBView 0");
  EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"LK1rms", "1.06 V"}, {"LK1frekans", "1.000 kHz"}}, 60), "");
  const Picture time =
      steady_frame([this] { return screen(); }, {{kChannel1Colour, kZeroRow, kChannel1Period}});
  expect_sine(time, kChannel1Colour, kChannel1Period, kZeroRow, "C1 after the spectrum");
}

// A larger screen: ten divisions of `division` pixels, the margin two thirds
// of one, the 1 kHz sine at 1ms/Div one period a division and its peaks
// 0.5 * 3 V * 30 pixels per volt, times division / 30, from its zero row.
struct LargeScreen {
  int division;
  int width() const { return division * 2 / 3 + 10 * division + 1; }
  int height() const { return 10 * division + 1; }
  int left() const { return division * 2 / 3; }
  int zero_row() const { return 5 * division + 1; }
  double peak_rows() const { return 1.5 * division; }
};

// Division of a screen picture of `height` rows (the screen's, or a saved
// picture's less its 20-row caption).
int division_of(int height) { return (height - 1) / 10; }

// How far a frame of the 1 kHz trace on `screen` is from what it must be;
// empty when it is right.
std::string sine_misfit(const Picture& p, const LargeScreen& screen) {
  Trace t = trace_of(p, kChannel1Colour, screen.left() + 1, screen.left() + 10 * screen.division - 1,
                     screen.height());
  std::ostringstream out;
  if (t.columns_present() < 9 * screen.division) out << "only " << t.columns_present() << " columns; ";
  const std::vector<Crossing> crossings = zero_crossings(t, screen.zero_row(), kHysteresisRows);
  const double period = period_in_columns(crossings);
  if (std::abs(period - screen.division) > 0.03 * screen.division)
    out << "period " << period << " columns (" << crossings.size() << " crossings); ";
  if (std::abs(t.top() - (screen.zero_row() - screen.peak_rows())) > 2) out << "top row " << t.top() << "; ";
  if (std::abs(t.bottom() - (screen.zero_row() + screen.peak_rows())) > 2)
    out << "bottom row " << t.bottom() << "; ";
  return out.str();
}

class ScreenSize : public LiveScope {
 protected:
  // The screen until its frame shows ten periods of the 1 kHz sine across the
  // screen's ten divisions (five frames: a frame of a disturbed input is
  // logged and another taken, as steady_frame does).
  Picture ten_periods(const LargeScreen& big) {
    Picture p;
    std::string misfit;
    for (int attempt = 1; attempt <= 5; ++attempt) {
      p = screen(big.width(), big.height());
      if (HasFatalFailure() || p.width != big.width()) return p;
      misfit = sine_misfit(p, big);
      if (misfit.empty()) return p;
      std::printf("frame %d: %s(feeder under-runs so far: %ld); taking another\n", attempt, misfit.c_str(),
                  test::feeder_underruns());
      wait_pictures(3);
    }
    ADD_FAILURE() << "the 1 kHz sine at " << big.division << " pixels a division: " << misfit;
    return p;
  }

  // The screen once it is more than `rows` high, or after 10 s as it is.
  Picture screen_higher_than(int rows) {
    Picture p = screen(0, 0);
    for (int i = 0; i < 200 && p.height <= rows && !HasFatalFailure(); ++i) {
      sleep_ms(50);
      p = screen(0, 0);
    }
    return p;
  }

  // The main window's size as the toolkit has laid it out ("WIDTHxHEIGHT").
  std::string window_size() { return run("size MainWin"); }
  // The same once it is `expected` (the X server and the toolkit take a few
  // turns to settle on a new size), or after 10 s whatever it is.
  std::string window_size_becomes(const std::string& expected) {
    std::string now = window_size();
    for (int i = 0; i < 200 && now != expected; ++i) {
      sleep_ms(50);
      now = window_size();
    }
    return now;
  }
};

TEST_F(ScreenSize, SixHundredDrawsTenPeriodsAtFullResolutionAndSavesAtThatSize) {
  const std::string start_window = window_size();
  run("set-active TBK1ac 1");
  run("click MSize600");
  start_capture();
  ASSERT_TRUE(wait_pictures(5));
  const LargeScreen big{60};
  const Picture shot = ten_periods(big);
  // Every sample drawn: 480 samples on 600 columns, 1.25 columns apart, so
  // lines join neighbouring samples and nearly every column carries one.
  EXPECT_GE(trace_of(shot, kChannel1Colour, 41, 639, big.height()).columns_present(), 590);

  // The saved picture is the screen with its caption strip, at that width;
  // the strip carries C1's scale in C1's colour.
  const Picture saved = save(big.width(), big.height() + 20);
  ASSERT_EQ(saved.width, big.width());
  EXPECT_EQ(sine_misfit(top_rows(saved, big.height()), big), "");
  EXPECT_FALSE(bounding_box(saved, kChannel1Colour, 0, saved.width - 1, big.height(), saved.height - 1).empty)
      << "C1's scale in the caption";

  // Scales on screen: C1's volts per division in its colour, in the bottom
  // left corner of the grid, where the trace does not pass; off again, gone.
  const auto corner = [&](const Picture& p) {
    return bounding_box(p, kChannel1Colour, big.left() + 1, big.left() + 5 * big.division, big.height() - 40,
                        big.height() - 3);
  };
  EXPECT_TRUE(corner(saved).empty) << "no scales before they are asked for";
  run("click MScales");
  const Picture with_scales = save(big.width(), big.height() + 20);
  EXPECT_FALSE(corner(with_scales).empty) << "C1's scale on the screen";
  run("click MScales");
  EXPECT_TRUE(corner(save(big.width(), big.height() + 20)).empty);

  // Back at 300 x 300: the window and the screen as at start-up.
  run("click MSize300");
  screen(321, 301);
  EXPECT_EQ(window_size_becomes(start_window), start_window);
}

TEST_F(ScreenSize, FitToWindowFillsTheRoomOfALargerWindow) {
  const std::string start_window = window_size();
  run("set-active TBK1ac 1");
  run("click MSizeFit");
  // The window may be made larger now; the screen takes the room it gives.
  const std::string resized = run("resize 1200 1100");
  start_capture();
  ASSERT_TRUE(wait_pictures(5));
  // The window's new size reaches the screen after a few turns of the main
  // loop (the X server's configure event, then the layout).
  Picture any = screen_higher_than(601);
  ASSERT_GT(any.width, 641) << "a screen larger than 600 x 600 in a 1200 x 1100 window; the window was "
                            << resized << " after the resize, is " << window_size() << " now";
  const LargeScreen big{division_of(any.height)};
  EXPECT_EQ(any.width, big.width());
  ten_periods(big);
  const Picture saved = save(big.width(), big.height() + 20);
  EXPECT_EQ(sine_misfit(top_rows(saved, big.height()), big), "");

  // A maximised window on a 1920 x 1080 display: a graticule of at least
  // 800 pixels.
  run("resize 1920 1050");
  EXPECT_GE(screen_higher_than(800).height, 801);

  // Back at 300 x 300, the window is as it was built.
  run("click MSize300");
  screen(321, 301);
  EXPECT_EQ(window_size_becomes(start_window), start_window);
}

// Closing the main window, as the window manager does, ends the program
// normally in every capture state.
// Looking back, on a sink of the test's own.
class LookBack : public LiveScopeOwnSink {
 protected:
  using LiveScopeOwnSink::LiveScopeOwnSink;
  // Stops the capture and waits until the read-out names the last picture
  // ("0 of N, ..."): the tick after the stop hands the rings over.
  std::string stop_and_look() {
    run("click Bdur");
    EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ldurum", "Hazir."}}, 60), "");
    std::string said;
    for (int i = 0; i < 300 && said.rfind("0 of ", 0) != 0; ++i) {
      said = run("text Ltetik");
      if (said.rfind("0 of ", 0) != 0) sleep_ms(100);
    }
    return said;
  }
};

// 500 Hz, 1 kHz and 2 kHz, half a second each, over and over.
class SteppedTones : public LookBack {
 protected:
  SteppedTones()
      : LookBack(
            "sine 500 vol 0.5 trim 0 0.5 : synth 0.5 sine 1000 vol 0.5 : synth 0.5 sine 2000 vol 0.5 : "
            "restart") {}
};

constexpr uint32_t kDimmedChannel1 = 0x7F8600;

long pixels_of(const Picture& p, uint32_t colour) {
  long n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 20; x < 320 && x < p.width; ++x) n += p.at(x, y) == colour;
  return n;
}

// The rising crossings of zero in a samples file's C1 column.
int rising_crossings_in(const std::string& csv_path, size_t* rows) {
  std::ifstream csv(csv_path);
  std::string line;
  while (std::getline(csv, line) && line.rfind("# ", 0) == 0) {
  }
  double t = 0, v = 0, previous = 0;
  int crossings = 0;
  *rows = 0;
  while (std::getline(csv, line) && std::sscanf(line.c_str(), "%lf,%lf", &t, &v) == 2) {
    if (*rows > 0 && previous < 0 && v >= 0) ++crossings;
    previous = v;
    ++*rows;
  }
  return crossings;
}

TEST_F(SteppedTones, SteppingBackShowsTheOlderTonesAndSavesThem) {
  run("click MLookBack");
  EXPECT_EQ(run("get-active CHBOverlay"), "0");
  run("set-active TBK1ac 1");
  run("set-active CHBornekkaydet 1");
  start_capture();
  // More pictures than the history keeps: at most 25 a second, so the 64
  // kept span at least 2.5 s, more than the tones' 1.5 s round.
  ASSERT_TRUE(wait_pictures(100));
  const double rate = sample_rate();
  const std::string last = stop_and_look();
  ASSERT_EQ(last.rfind("0 of 64, ", 0), 0u) << last;
  EXPECT_EQ(run("sensitive BHistoryNewer"), "0");
  // Back through all 63 older pictures: each tone is read out, and a saved
  // older picture holds its own samples (a period of 500 Hz is 2 ms: after
  // the trigger point's, four more rising crossings in the 10 ms shown; 1 kHz
  // would give nine).
  std::map<std::string, int> seen;
  bool saved_500 = false;
  for (int back = 1; back < 64; ++back) {
    run("click BHistoryOlder");
    const std::string where = run("text Ltetik");
    ASSERT_EQ(where.rfind("-" + std::to_string(back) + " of 64, ", 0), 0u) << where;
    EXPECT_EQ(run("text LHistory"), "-" + std::to_string(back) + " of 64");
    const std::string frequency = run("text LK1frekans");
    ++seen[frequency];
    if (frequency == "500.0 Hz" && !saved_500) {
      char name[32];
      std::snprintf(name, sizeof name, "OND-%03d", std::atoi(run("value SBdsayac").c_str()));
      save();
      size_t rows = 0;
      const int crossings = rising_crossings_in(dir_ + "/" + name + ".csv", &rows);
      EXPECT_EQ(rows, static_cast<size_t>(rate * 0.01)) << "the 10 ms shown";
      EXPECT_NEAR(crossings, 4, 1) << "the samples of the 500 Hz picture";
      saved_500 = true;
    }
  }
  EXPECT_EQ(run("sensitive BHistoryOlder"), "0") << "the oldest of 64";
  EXPECT_GE(seen["500.0 Hz"], 3);
  EXPECT_GE(seen["1.000 kHz"], 3);
  EXPECT_GE(seen["2.000 kHz"], 3);
  EXPECT_TRUE(saved_500);
  // Overlay: the other tones, dimmed (C1's yellow halfway to the green
  // field, 0x004000), under the one shown, which stays whole on top.
  const Picture alone = screen();
  const long yellow = pixels_of(alone, kChannel1Colour);
  EXPECT_EQ(pixels_of(alone, kDimmedChannel1), 0);
  run("set-active CHBOverlay 1");
  const Picture overlaid = screen();
  EXPECT_GT(pixels_of(overlaid, kDimmedChannel1), 300);
  EXPECT_EQ(pixels_of(overlaid, kChannel1Colour), yellow);
  run("set-active CHBOverlay 0");
  EXPECT_EQ(count_differences(alone, screen()), 0);
  // Start: the live picture, with nothing of the history on the screen.
  start_capture();
  EXPECT_EQ(run("text LHistory"), "");
}

// 1 kHz for as long as the test plays it into a silent sink.
class ToneThenSilence : public LookBack {
 protected:
  ToneThenSilence() : LookBack("sine 0 vol 0") {}
  double sample_rate_shown_ = 0;  // the status bar's, while capture runs
};

TEST_F(ToneThenSilence, ZoomingAfterStopShowsTheKeptSineAtTheNewScale) {
  run("click MLookBack");
  run("set-active TBK1ac 1");
  run("set-active RBK1cizgi 1");
  run("set-active CHBornekkaydet 1");
  Player tone(sink_.name(), "sine 1000 vol 0.5");
  ASSERT_TRUE(tone.started());
  start_capture();
  sample_rate_shown_ = sample_rate();
  ASSERT_TRUE(wait_pictures(10));
  Picture stopped = steady_frame(
      [&] {
        if (run("text Ldurum") != "Calisiyor.") start_capture();
        wait_pictures(5);
        stop_and_look();
        return screen();
      },
      {{kChannel1Colour, kZeroRow, kChannel1Period}}, false);
  tone.stop();  // the input is silent from here on
  expect_sine(stopped, kChannel1Colour, kChannel1Period, kZeroRow, "as stopped at 1ms/Div");
  // 100us/Div: one period of 1 kHz across the ten divisions, from the
  // kept samples.
  const unsigned long before = pictures();
  run("combo CBZolcek 11");
  EXPECT_GT(pictures(), before) << "the zoom draws a picture";
  const Picture zoomed = screen();
  Trace t = trace_of(zoomed, kChannel1Colour);
  EXPECT_GE(t.columns_present(), 290);
  EXPECT_NEAR(t.top(), kZeroRow - kPeakRows, 2);
  EXPECT_NEAR(t.bottom(), kZeroRow + kPeakRows, 2);
  const SineFit fit = fit_sine(t, kZeroRow, 10 * kChannel1Period, kTriggerColumn);
  EXPECT_NEAR(fit.amplitude, kPeakRows, 5) << "rms error " << fit.rms_error;
  EXPECT_LE(fit.max_error, 8);
  // Saved: the span shown, its samples and its time base.
  char name[32];
  std::snprintf(name, sizeof name, "OND-%03d", std::atoi(run("value SBdsayac").c_str()));
  EXPECT_EQ(count_differences(zoomed, top_rows(save(), 301)), 0);
  size_t rows = 0;
  rising_crossings_in(dir_ + "/" + name + ".csv", &rows);
  EXPECT_EQ(rows, static_cast<size_t>(sample_rate_shown_ * 0.001)) << "the 1 ms shown";
  GdkPixbuf* png = gdk_pixbuf_new_from_file((dir_ + "/" + name + ".png").c_str(), nullptr);
  ASSERT_NE(png, nullptr);
  const gchar* per_div = gdk_pixbuf_get_option(png, "tEXt::Ondulo:TimePerDiv");
  EXPECT_STREQ(per_div ? per_div : "(none)", "100us/Div");
  g_object_unref(png);
  // Zoomed back out: the picture of the stop.
  run("combo CBZolcek 7");
  EXPECT_EQ(count_differences(stopped, screen()), 0) << "back at 1ms/Div around the same point";
  EXPECT_EQ(run("text LHistory").rfind("0 of ", 0), 0u);
}

struct CloseCase {
  const char* name;
  std::vector<const char*> clicks;
};
void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class Closing : public LiveScope, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, EndsTheProcessWithStatusZero) {
  run("set-active TBK1ac 1");
  for (const char* button : GetParam().clicks) {
    run(std::string("click ") + button);
    if (std::string(button) == "Bbasla") {
      ASSERT_TRUE(wait_pictures(3));
    }
  }
  EXPECT_EQ(run("dialogs"), "") << "message boxes appeared";
  expect_clean_exit_after_close();
}

INSTANTIATE_TEST_SUITE_P(States, Closing,
                         ::testing::Values(CloseCase{"BeforeStart", {}},
                                           CloseCase{"WhileRunning", {"Bbasla"}},
                                           CloseCase{"AfterStop", {"Bbasla", "Bdur"}}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                           return std::string(info.param.name);
                         });

// A signal whose amplitude changes from frame to frame: a 1 kHz sine with a
// 2 Hz tremolo. Each saved file's header values are those of its own rows,
// and the read-out after Stop shows them too; the read-out measuring only
// four times a second must not make a header describe an older picture.
class Tremolo : public TriggerModes {
 protected:
  Tremolo() : TriggerModes("sine 1000 vol 0.5 tremolo 2 80") {}
};

// "0.70 V", "705 mV" as volts.
double volts_of(const std::string& text) {
  char unit[8] = "";
  double value = 0;
  if (std::sscanf(text.c_str(), "%lf %7s", &value, unit) != 2) return -1;
  return std::string(unit) == "mV" ? value / 1000 : value;
}

TEST_F(Tremolo, EverySavedHeaderDescribesItsOwnRowsAndSoDoesTheReadoutAfterStop) {
  run("set-active TBK1ac 1");
  run("set-active CHBornekkaydet 1");
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    start_capture();
    ASSERT_TRUE(wait_pictures(3 + round));  // a different point of the tremolo each round
    run("click Bdur");
    char file[32];
    std::snprintf(file, sizeof file, "OND-%03d", std::atoi(run("value SBdsayac").c_str()));
    save();
    std::ifstream csv(dir_ + "/" + file + ".csv");
    std::string line, header;
    while (std::getline(csv, line) && line.rfind("# ", 0) == 0)
      if (line.rfind("# Ondulo:C1PeakToPeak: ", 0) == 0) header = line.substr(23);
    ASSERT_EQ(line, "time_s,C1_V");
    double top = -100, bottom = 100, t = 0, v = 0;
    int rows = 0;
    while (std::getline(csv, line) && std::sscanf(line.c_str(), "%lf,%lf", &t, &v) == 2) {
      top = std::max(top, v);
      bottom = std::min(bottom, v);
      ++rows;
    }
    ASSERT_GT(rows, 0);
    const double rows_peak_to_peak = top - bottom;
    // The header's three digits against the rows' own peak to peak.
    EXPECT_NEAR(volts_of(header), rows_peak_to_peak, 0.006 * rows_peak_to_peak + 1e-4)
        << "header " << header << ", rows " << rows_peak_to_peak << " V";
    EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"LK1tt", header}}, 30), "") << "the read-out after Stop";
  }
}

// ---- acquisition modes ----

// The rows of a samples file (time, then each trace on) and its
// Ondulo:Acquire line.
struct SampleRows {
  std::vector<std::vector<double>> columns;
  std::string acquire;
};
SampleRows read_sample_rows(const std::string& path) {
  SampleRows rows;
  std::ifstream csv(path);
  std::string line;
  while (std::getline(csv, line) && line.rfind("# ", 0) == 0)
    if (line.rfind("# Ondulo:Acquire: ", 0) == 0) rows.acquire = line.substr(18);
  while (std::getline(csv, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    for (std::string field; std::getline(fields, field, ',');)
      row.push_back(std::strtod(field.c_str(), nullptr));
    for (size_t i = 0; i < row.size(); ++i) {
      if (rows.columns.size() <= i) rows.columns.emplace_back();
      rows.columns[i].push_back(row[i]);
    }
  }
  return rows;
}

// The k of the read-out's "Average k/N"; 0 when it says something else.
int average_count(OnduloProcess& app) {
  int k = 0, n = 0;
  return std::sscanf(value_of(app.send("text Ltetik")).c_str(), "Average %d/%d", &k, &n) == 2 ? k : 0;
}

// A 1 kHz sine at half of full scale on C1 with white noise of the same RMS
// (uniform, 0.61 at most), and the clean sine on C2, which triggers.
class NoisySine : public TriggerModes {
 protected:
  NoisySine() : TriggerModes("sine 1000 whitenoise remix 1v0.5,2v0.6124 1v0.5") {}
  // Captures in Acquire entry `entry` until the read-out says `full` (none
  // in Normal), stops, saves and gives the RMS of C1 less C2 in the rows:
  // the noise left in the picture.
  double residual_noise(int entry, const std::string& full) {
    run("combo CBAcquire " + std::to_string(entry));
    start_capture();
    if (full.empty())
      wait_pictures(3);
    else
      EXPECT_EQ(LiveScopeReadoutMisses(app_, {{"Ltetik", full}}, 120), "");
    run("click Bdur");
    const std::string name = dir_ + "/OND-" + [this] {
      char number[8];
      std::snprintf(number, sizeof number, "%03d", std::atoi(run("value SBdsayac").c_str()));
      return std::string(number);
    }();
    save();
    const SampleRows rows = read_sample_rows(name + ".csv");
    if (rows.columns.size() != 3 || rows.columns[1].empty()) {
      ADD_FAILURE() << "no rows of C1 and C2 in " << name << ".csv";
      return 0;
    }
    double sum = 0;
    for (size_t i = 0; i < rows.columns[1].size(); ++i) {
      const double e = rows.columns[1][i] - rows.columns[2][i];
      sum += e * e;
    }
    return std::sqrt(sum / static_cast<double>(rows.columns[1].size()));
  }
};

TEST_F(NoisySine, AveragingLowersTheNoiseByTheRootOfThePictures) {
  run("set-active TBK1ac 1");
  run("set-active TBK2ac 1");
  run("combo CBTkanal 1");
  run("set-active CHBornekkaydet 1");
  // Full scale 3 V: noise of 1.06 V RMS in every picture. A feeder that fell
  // behind on a loaded machine leaves silence in a picture (the program
  // draws it faithfully, but it is not the test's signal): another picture
  // then, five at most, and a program that loses the noise still fails.
  double normal = 0;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    normal = residual_noise(0, "");
    if (std::fabs(normal - 1.06) < 0.2 || HasFatalFailure()) break;
    std::printf("picture %d holds %.3f V of noise, not the signal's; taking another\n", attempt, normal);
  }
  EXPECT_NEAR(normal, 1.06, 0.2) << "the noise of one picture";
  const struct {
    int entry;
    const char* full;
    double least;
  } averages[] = {{4, "Average 16/16", 3.6}, {6, "Average 64/64", 7.0}};
  for (const auto& a : averages) {
    SCOPED_TRACE(a.full);
    const double averaged = residual_noise(a.entry, a.full);
    ASSERT_GT(averaged, 0);
    EXPECT_GT(normal / averaged, a.least) << "noise " << normal << " V, averaged " << averaged << " V";
  }
}

// A time base change empties the average: the count it then shows is of
// pictures made since.
TEST_F(LiveScope, ATimeBaseChangeStartsTheAverageAnew) {
  run("set-active TBK1ac 1");
  run("combo CBAcquire 8");  // Average 256
  start_capture();
  for (int i = 0; i < 600 && average_count(app_) < 20; ++i) sleep_ms(50);
  ASSERT_GE(average_count(app_), 20);
  const unsigned long before = pictures();
  run("combo CBZolcek 6");
  ASSERT_TRUE(wait_pictures(1));
  const int count = average_count(app_);
  const unsigned long made = pictures() - before;
  EXPECT_GE(count, 1);
  EXPECT_LE(static_cast<unsigned long>(count), made) << "pictures counted from before the change";
}

// A 1 kHz sine whose amplitude is 0.5 and 0.25 by turns, 200 ms each.
class AlternatingAmplitude : public TriggerModes {
 protected:
  AlternatingAmplitude() : TriggerModes("sine 1000 synth square amod 2.5 50 0 50 vol 0.5") {}
  // Columns where both amplitudes' peaks show: a pixel of C1 on the high
  // peak's rows (151 - 45) and on the low one's (151 - 22.5), none between.
  static int columns_with_both(const Picture& p) {
    int both = 0;
    for (int x = 20; x < 320; ++x) {
      const auto lit = [&](int y) { return p.at(x, y) == kChannel1Colour; };
      const bool high = lit(105) || lit(106) || lit(107);
      const bool low = lit(127) || lit(128) || lit(129);
      if (high && low && !lit(117)) ++both;
    }
    return both;
  }
};

TEST_F(AlternatingAmplitude, InfinitePersistenceShowsBothAndClearEmptiesIt) {
  run("set-active TBK1ac 1");
  run("set-active CHBornekkaydet 1");
  run("combo CBAcquire 15");  // Persistence infinite
  start_capture();
  ASSERT_TRUE(wait_pictures(30));  // more than a second of them
  EXPECT_GE(columns_with_both(screen()), 5) << "both amplitudes stay on the screen";

  const unsigned long before = pictures();
  run("click BAcquireClear");
  ASSERT_TRUE(wait_pictures(1));
  run("click Bdur");
  const unsigned long made = pictures() - before;
  char number[8];
  std::snprintf(number, sizeof number, "%03d", std::atoi(run("value SBdsayac").c_str()));
  const std::string name = dir_ + "/OND-" + number + ".csv";
  const Picture saved = save();
  int held = 0;
  ASSERT_EQ(std::sscanf(read_sample_rows(name).acquire.c_str(), "Persistence infinite of %d", &held), 1);
  EXPECT_GE(held, 1);
  EXPECT_LE(static_cast<unsigned long>(held), made) << "pictures from before the Clear";
  if (held == 1) {
    EXPECT_EQ(columns_with_both(saved), 0) << "one picture, one amplitude";
  }
}
}  // namespace
}  // namespace e2e
