// The "Measurements" window: closed at start-up, opened from the View menu's
// last item, its rows and statistics as pictures come, and the resets.
#include "display/measurements_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/ring.h"
#include "core/registry.h"
#include "core/state.h"
#include "display/view_choice.h"
#include "support/gtk_support.h"
#include "support/sound_server.h"

namespace {

// Names are looked up from the Measurements window itself, not from the main window as
// test::widget() does, so measurements_window() has to exist first; the tests that call this open
// the window beforehand.
GtkWidget* on_window(const char* name) { return test::widget_on(measurements_window(), name); }

// The tree view's rows, each as its seven texts.
std::vector<std::vector<std::string>> shown_rows() {
  // Reads the model behind the view, so the checks see the texts as stored, without scrolling or
  // drawing playing a part. An empty model gives no first row and therefore an empty vector, which
  // the reset test relies on.
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(on_window("MeasurementsView")));
  std::vector<std::vector<std::string>> rows;
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    std::vector<std::string> row;
    for (int c = 0; c < 7; ++c) {
      gchar* text = nullptr;
      // The model hands out a newly allocated copy of each string, hence the g_free below; -1 ends
      // the argument list. A cell without text leaves the pointer null, which std::string must not
      // be built from.
      gtk_tree_model_get(model, &iter, c, &text, -1);
      row.push_back(text ? text : "");
      g_free(text);
    }
    rows.push_back(row);
  }
  return rows;
}

// One picture always brings two rows: a duty cycle with a value and a phase without one. The
// second shows how a quantity that could not be measured is listed and counted.
void add_duty(double duty) {
  measurements_add_picture({{kTraceC1, Quantity::kDuty, duty}, {kTracePair, Quantity::kPhase, std::nullopt}});
}

TEST(MeasurementsWindow, ClosedAtStartUpAndOpenedFromTheViewMenusLastItem) {
  test::start_ondulo();
  EXPECT_FALSE(measurements_shown());
  // The returned list belongs to the caller but the menu items in it do not, so g_list_free
  // releases the links alone.
  GList* items = gtk_container_get_children(GTK_CONTAINER(test::widget("Mgorunum_menu")));
  EXPECT_EQ(g_list_last(items)->data, test::widget("MMeasurements"));
  g_list_free(items);
  gtk_menu_item_activate(GTK_MENU_ITEM(test::widget("MMeasurements")));
  test::pump(20);
  EXPECT_TRUE(measurements_shown());
  ASSERT_NE(measurements_window(), nullptr);
  EXPECT_EQ(std::string(gtk_window_get_title(GTK_WINDOW(measurements_window()))), "Measurements");
  for (const char* name :
       {"MeasurementsWin", "MeasurementsBox", "MeasurementsTraceLabel", "CBMeasurementsTrace",
        "MeasurementsScroll", "MeasurementsView", "MeasurementsReset"})
    on_window(name);

  // Closed by the window manager: hidden, its table kept.
  add_duty(25.0);
  // Sends a close request through GTK's own dispatch. GTK destroys a window on this event unless a
  // handler says it has dealt with it, so the table check below comes after a real hide.
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  // gdk_event_free drops a reference on the event's window; without the extra one taken here the
  // live window would lose a reference it still needs.
  event->any.window = GDK_WINDOW(g_object_ref(measurements_window()->window));
  gtk_main_do_event(event);
  gdk_event_free(event);
  test::pump(20);
  EXPECT_FALSE(measurements_shown());
  EXPECT_EQ(measurements_table().rows().size(), 2u);
}

// ASSERT needs a function returning void, and a failure here leaves only this helper, not the test
// that called it.
void open_window() {
  gtk_menu_item_activate(GTK_MENU_ITEM(test::widget("MMeasurements")));
  test::pump(20);
  ASSERT_TRUE(measurements_shown());
}

TEST(MeasurementsWindow, RowsShowEachValuesStatistics) {
  test::start_ondulo();
  // Pictures taken while the window was hidden show when it opens.
  add_duty(24.8);
  open_window();
  EXPECT_EQ(shown_rows().size(), 2u);
  for (double duty : {25.0, 25.2, 25.4}) add_duty(duty);
  // The rows show at once, the values of the later pictures within a
  // quarter of a second.
  EXPECT_EQ(shown_rows().size(), 2u);
  // Column 6 is the picture count: one picture from before the window opened plus the three added
  // since. Waiting for it ensures the other columns are from the last picture too.
  ASSERT_TRUE(test::pump_until([] { return shown_rows()[0][6] == "4"; }));
  const std::vector<std::vector<std::string>> rows = shown_rows();
  ASSERT_EQ(rows.size(), 2u);
  // After the name come latest, minimum, maximum, mean, deviation and count. The mean of 24.8,
  // 25.0, 25.2 and 25.4 is 25.1; the squared distances sum to 0.20, and dividing by 3 gives a
  // deviation of 0.26, shown as 0.3. Dividing by 4 would give 0.22 and show 0.2.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"C1 Duty cycle", "25.4 %", "24.8 %", "25.4 %", "25.1 %",
                                               "0.3 %", "4"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"C1-C2 Phase", "\xE2\x80\x94", "\xE2\x80\x94", "\xE2\x80\x94",
                                               "\xE2\x80\x94", "\xE2\x80\x94", "0"}));
}

TEST(MeasurementsWindow, ResetAndEveryChangeOfWhatIsMeasuredStartOver) {
  test::start_ondulo();
  open_window();
  struct Change {
    const char* what;
    void (*make)();
  };
  // The changes add up, since nothing is set back between entries. Each must differ from the state
  // left by those before it, because setting a widget to the value it already has signals no
  // change.
  const Change changes[] = {
      {"Reset", [] { gtk_button_clicked(GTK_BUTTON(on_window("MeasurementsReset"))); }},
      {"time base", [] { gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBZolcek")), 3); }},
      {"C1's volts per division",
       [] { gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBK1olcek")), 2); }},
      {"C2 on", [] { gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK2ac")), TRUE); }},
      {"math function",
       [] { gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("RBfonk3")), TRUE); }},
      {"reference", [] { gtk_spin_button_set_value(GTK_SPIN_BUTTON(test::widget("sbRefVolt")), 1.5); }},
      {"view", [] { gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBView")), 1); }},
      {"spectrum window",
       [] { gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBSpectrumWindow")), 2); }},
      {"trace for the spectrum",
       [] { gtk_combo_box_set_active(GTK_COMBO_BOX(on_window("CBMeasurementsTrace")), kTraceC2); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    add_duty(25.0);
    add_duty(25.2);
    // Proves there is something to lose, so that the empty table below can only come from the
    // change.
    ASSERT_EQ(measurements_table().rows()[0].statistics.count(), 2);
    change.make();
    test::pump(10);
    EXPECT_TRUE(measurements_table().rows().empty());
    EXPECT_TRUE(shown_rows().empty());
  }
  EXPECT_EQ(measured_spectrum_trace(), kTraceC2);
}

}  // namespace

namespace {

// The statistics of the row `quantity` of `trace`, or null.
const RunningStatistics* row_of(int trace, Quantity quantity) {
  for (const MeasurementTable::Row& row : measurements_table().rows())
    if (row.trace == trace && row.quantity == quantity) return &row.statistics;
  return nullptr;
}

// A missing row counts as zero, so the waits below can poll before the first picture and right
// after a reset.
int64_t count_of(int trace, Quantity quantity) {
  const RunningStatistics* s = row_of(trace, quantity);
  return s ? s->count() : 0;
}

// Pictures of the test signal (1 kHz on C1, 250 Hz on C2, both 0.5) until
// `pictures` of them measured `quantity` of C1 since a reset made once the
// signal was there. False when the feeder ran dry meanwhile: a gap in the
// signal, worth another try.
bool measure_the_signal(Quantity quantity, int64_t pictures) {
  // Taken before the first wait, so a gap while the signal is still arriving also makes this try
  // fail.
  const long underruns = test::feeder_underruns();
  EXPECT_TRUE(test::pump_until([&] { return count_of(kTraceC1, quantity) > 0; }, 15000));
  gtk_button_clicked(GTK_BUTTON(on_window("MeasurementsReset")));
  EXPECT_TRUE(test::pump_until([&] { return count_of(kTraceC1, quantity) >= pictures; }, 60000));
  return test::feeder_underruns() == underruns;
}

class MeasurementsOnTheSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    // LC_ALL would override LC_NUMERIC, so it goes first, and both are set before the program
    // starts and can read its locale from them.
    unsetenv("LC_ALL");
    setenv("LC_NUMERIC", "C", 1);
    test::start_ondulo();
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK2ac")), TRUE);
    // 1 ms/Div: ten periods of C1, two and a half of C2.
    gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBZolcek")), 7);
    gtk_menu_item_activate(GTK_MENU_ITEM(test::widget("MMeasurements")));
    test::click_and_settle("Bbasla");
    ASSERT_NE(pStream, nullptr);
  }
  void TearDown() override { test::click_and_settle("Bdur"); }
};

TEST_F(MeasurementsOnTheSignal, TwentyPicturesOfTheTestSignal) {
  // The work is done in the condition: a try without gaps ends the loop, and after three the
  // checks run on the last one. Each try resets the table, so tries do not mix.
  for (int attempt = 0; attempt < 3 && !measure_the_signal(Quantity::kFrequency, 20); ++attempt) {
  }
  const double volts = ksayiV;
  struct Expected {
    int trace;
    Quantity quantity;
    double mean, tolerance;
  };
  // The sine swings between -0.5 and 0.5 of the scale, so its amplitude is the whole of `volts`
  // and its top half of it. C2 has a quarter of C1's frequency, so its edge lasts four times as
  // long: 4 * 295.2 = 1180.8 µs.
  const Expected rows[] = {
      {kTraceC1, Quantity::kFrequency, 1000, 1},
      {kTraceC2, Quantity::kFrequency, 250, 0.5},
      {kTraceC1, Quantity::kPeriod, 1e-3, 1e-6},
      {kTraceC1, Quantity::kDuty, 50, 1},
      {kTraceC2, Quantity::kDuty, 50, 1},
      {kTraceC1, Quantity::kAmplitude, volts, 0.03 * volts},
      {kTraceC1, Quantity::kOvershoot, 0, 1},
      {kTraceC1, Quantity::kTop, volts / 2, 0.02 * volts},
      // A sine's 10 % to 90 % lasts asin(0.8) / (pi f): 295 µs at 1 kHz.
      {kTraceC1, Quantity::kRise, 295.2e-6, 5e-6},
      {kTraceC2, Quantity::kFall, 1180.8e-6, 20e-6},
  };
  for (const Expected& e : rows) {
    SCOPED_TRACE(std::string(kTraceNames[e.trace]) + " " + quantity_key(e.quantity));
    const RunningStatistics* s = row_of(e.trace, e.quantity);
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->count(), 20);
    EXPECT_NEAR(*s->mean(), e.mean, e.tolerance);
    // A mean can hide outliers that cancel out, so the spread is bounded as well: C1's frequencies
    // must all lie within 2 Hz of each other.
    EXPECT_LE(*s->maximum() - *s->minimum(), 2 * e.tolerance);
  }
}

TEST_F(MeasurementsOnTheSignal, TheSpectrumOfACleanSineHasLittleDistortion) {
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBView")), view_choice_index(View::Spectrum));
  for (int attempt = 0; attempt < 3 && !measure_the_signal(Quantity::kThd, 10); ++attempt) {
  }
  for (Quantity q : {Quantity::kThd, Quantity::kSnr, Quantity::kSinad})
    ASSERT_NE(row_of(kTraceC1, q), nullptr);
  // 16-bit samples through the sound server: harmonics and noise far down.
  EXPECT_LT(*row_of(kTraceC1, Quantity::kThd)->mean(), -70);
  EXPECT_GT(*row_of(kTraceC1, Quantity::kSnr)->mean(), 70);
  // SINAD counts noise and harmonics together, so this asks more than the two checks above: a THD
  // of -70 with an SNR of 70 would give only about 67.
  EXPECT_GT(*row_of(kTraceC1, Quantity::kSinad)->mean(), 70);
}

}  // namespace
