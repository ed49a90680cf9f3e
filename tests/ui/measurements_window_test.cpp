// The "Measurements" window: closed at start-up, opened from the View menu's
// last item, its rows and statistics as pictures come, and the resets.
#include "display/measurements_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registry.h"
#include "core/state.h"
#include "support/gtk_support.h"

namespace {

GtkWidget* on_window(const char* name) { return test::widget_on(measurements_window(), name); }

// The tree view's rows, each as its seven texts.
std::vector<std::vector<std::string>> shown_rows() {
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(on_window("MeasurementsView")));
  std::vector<std::vector<std::string>> rows;
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    std::vector<std::string> row;
    for (int c = 0; c < 7; ++c) {
      gchar* text = nullptr;
      gtk_tree_model_get(model, &iter, c, &text, -1);
      row.push_back(text ? text : "");
      g_free(text);
    }
    rows.push_back(row);
  }
  return rows;
}

void add_duty(double duty) {
  measurements_add_picture({{kTraceC1, Quantity::kDuty, duty}, {kTracePair, Quantity::kPhase, std::nullopt}});
}

TEST(MeasurementsWindow, ClosedAtStartUpAndOpenedFromTheViewMenusLastItem) {
  test::start_ondulo();
  ASSERT_NE(measurements_window(), nullptr);
  EXPECT_FALSE(GTK_WIDGET_VISIBLE(measurements_window()));
  EXPECT_FALSE(measurements_shown());
  EXPECT_EQ(std::string(gtk_window_get_title(GTK_WINDOW(measurements_window()))), "Measurements");
  for (const char* name : {"MeasurementsBox", "MeasurementsTraceLabel", "CBMeasurementsTrace",
                           "MeasurementsScroll", "MeasurementsView", "MeasurementsReset"})
    on_window(name);

  GList* items = gtk_container_get_children(GTK_CONTAINER(test::widget("Mgorunum_menu")));
  EXPECT_EQ(g_list_last(items)->data, test::widget("MMeasurements"));
  g_list_free(items);
  gtk_menu_item_activate(GTK_MENU_ITEM(test::widget("MMeasurements")));
  test::pump(20);
  EXPECT_TRUE(measurements_shown());

  // Closed by the window manager: hidden, its table kept.
  add_duty(25.0);
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  event->any.window = GDK_WINDOW(g_object_ref(measurements_window()->window));
  gtk_main_do_event(event);
  gdk_event_free(event);
  test::pump(20);
  EXPECT_FALSE(measurements_shown());
  EXPECT_EQ(measurements_table().rows().size(), 2u);
}

TEST(MeasurementsWindow, RowsShowEachValuesStatistics) {
  test::start_ondulo();
  for (double duty : {24.8, 25.0, 25.2, 25.4}) add_duty(duty);
  const std::vector<std::vector<std::string>> rows = shown_rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"C1 Duty cycle", "25.4 %", "24.8 %", "25.4 %", "25.1 %",
                                               "0.3 %", "4"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"C1-C2 Phase", "\xE2\x80\x94", "\xE2\x80\x94", "\xE2\x80\x94",
                                               "\xE2\x80\x94", "\xE2\x80\x94", "0"}));
}

TEST(MeasurementsWindow, ResetAndEveryChangeOfWhatIsMeasuredStartOver) {
  test::start_ondulo();
  struct Change {
    const char* what;
    void (*make)();
  };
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
    ASSERT_EQ(measurements_table().rows()[0].statistics.count(), 2);
    change.make();
    test::pump(10);
    EXPECT_TRUE(measurements_table().rows().empty());
    EXPECT_TRUE(shown_rows().empty());
  }
  EXPECT_EQ(measured_spectrum_trace(), kTraceC2);
}

}  // namespace
