// How the window reads on the screen: the order of controls left to right
// and top to bottom, taken from where the toolkit actually placed them.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/state.h"
#include "signal/cursors.h"
#include "signal/measure.h"
#include "signal/trigger.h"
#include "signal/view.h"
#include "support/gtk_support.h"
#include "ui/ui_callbacks.h"

namespace {

// A widget's rectangle in the main window's coordinates.
GdkRectangle place(const char* name) {
  GtkWidget* widget = test::widget(name);
  GdkRectangle r = {0, 0, widget->allocation.width, widget->allocation.height};
  EXPECT_TRUE(gtk_widget_translate_coordinates(widget, MainWin, 0, 0, &r.x, &r.y)) << name;
  return r;
}

int centre_y(const GdkRectangle& r) { return r.y + r.height / 2; }

void expect_top_to_bottom(const std::vector<const char*>& names) {
  for (size_t i = 1; i < names.size(); ++i)
    EXPECT_LT(centre_y(place(names[i - 1])), centre_y(place(names[i])))
        << names[i - 1] << " above " << names[i];
}

void expect_left_to_right(const std::vector<const char*>& names) {
  for (size_t i = 1; i < names.size(); ++i)
    EXPECT_LT(place(names[i - 1]).x, place(names[i]).x) << names[i - 1] << " left of " << names[i];
}

void expect_same_row(const std::vector<const char*>& names) {
  for (size_t i = 1; i < names.size(); ++i)
    EXPECT_NEAR(centre_y(place(names[0])), centre_y(place(names[i])), 4) << names[0] << " / " << names[i];
}

// The main window cannot be resized, so its size follows what it asks for.
// Whatever start-up fills in after showing it (lists, labels, the device
// catalogue) must not change that: the first picture of the window would
// otherwise be laid out for another size. The size is taken when the window
// maps, inside start-up, and compared once start-up and its events are done.
TEST(FirstLayout, TheWindowMapsAtTheSizeItKeeps) {
  static GtkAllocation at_map = {0, 0, 0, 0};
  g_type_class_unref(g_type_class_ref(GTK_TYPE_WIDGET));  // its signals exist from here on
  const guint map = g_signal_lookup("map", GTK_TYPE_WIDGET);
  const gulong hook = g_signal_add_emission_hook(
      map, 0,
      [](GSignalInvocationHint*, guint, const GValue* values, gpointer) -> gboolean {
        GtkWidget* widget = GTK_WIDGET(g_value_get_object(&values[0]));
        if (widget != MainWin) return TRUE;
        at_map = widget->allocation;
        return FALSE;
      },
      nullptr, nullptr);
  test::start_ondulo();
  // The hook removes itself once it has seen the window map. Each test runs
  // in a process of its own, so start-up maps the window here.
  if (at_map.width == 0) g_signal_remove_emission_hook(map, hook);
  ASSERT_GT(at_map.width, 0) << "start-up showed no main window";
  test::pump(500);
  GtkRequisition wanted;
  gtk_widget_size_request(MainWin, &wanted);
  EXPECT_EQ(wanted.width, at_map.width);
  EXPECT_EQ(wanted.height, at_map.height);
  EXPECT_EQ(MainWin->allocation.width, at_map.width);
  EXPECT_EQ(MainWin->allocation.height, at_map.height);
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    test::start_ondulo();
    on_Tozellikler_clicked(nullptr, nullptr);  // the Settings page is laid out only when shown
    // The window grows to take the notebook in; wait until it has and every
    // child has its place.
    ASSERT_TRUE(test::pump_until([] {
      GtkRequisition wanted;
      gtk_widget_size_request(MainWin, &wanted);
      gint x, y;
      return gtk_widget_get_mapped(test::widget("CBarayakoy")) && MainWin->allocation.width == wanted.width &&
             MainWin->allocation.height == wanted.height &&
             gtk_widget_translate_coordinates(test::widget("CBarayakoy"), MainWin, 0, 0, &x, &y);
    }));
  }
};

TEST_F(Layout, WorkingAreaMenuBarAndStatusBar) {
  expect_left_to_right({"toolbar1", "Solnotebook", "vbox2", "vbox9"});
  expect_top_to_bottom({"menubar1", "hbox3", "hbox6"});
  expect_left_to_right({"Mdosya", "Mgorunum", "Myardim"});
  expect_top_to_bottom({"Tac", "Tozellikler", "Tpanel", "Tcik", "thakkinda"});
  expect_left_to_right(
      {"label15", "Ldurum", "label93", "Lkanal", "label95", "Lornekleme", "label17", "Laygit"});
  expect_same_row({"label15", "Ldurum", "label93", "Lkanal", "label95", "Lornekleme", "label17", "Laygit"});
}

TEST_F(Layout, ViewChoiceEndsTheMenuBarsRowWithoutMakingItTaller) {
  expect_left_to_right({"Mdosya", "Mgorunum", "Myardim", "labelView", "CBView"});
  expect_same_row({"menubar1", "labelView", "CBView"});
  EXPECT_LE(place("CBView").height, place("menubar1").height);
  EXPECT_LE(place("CBView").x + place("CBView").width, place("vbox9").x + place("vbox9").width);
}

TEST_F(Layout, SaveDisplayFrameReadsTargetDirThenFolderThenTheFileRow) {
  expect_top_to_bottom({"eventbox1", "frame8"});
  expect_top_to_bottom({"label48", "Ldizin", "label7"});
  expect_left_to_right({"label7", "Edosya", "SBdsayac", "Bkaydet"});
  expect_same_row({"label7", "Edosya", "SBdsayac", "Bkaydet"});
  EXPECT_EQ(place("label48").x, place("Ldizin").x);  // both start at the frame's left edge
}

TEST_F(Layout, SettingsPageReadsGridsOnTheLeftAndColoursOnTheRight) {
  expect_top_to_bottom({"frame12", "frame14", "frame5"});
  expect_top_to_bottom({"CHBsifirisareti", "CHBsifirekseni", "RBizgarayok"});
  expect_top_to_bottom({"RBizgarayok", "RBizgara1", "RBizgara2", "RBizgara3", "RBizgara4"});
  expect_top_to_bottom({"RBGyesil", "RBGturuncu", "RBGkirmizi", "RBGgri", "RBGsari"});
  expect_same_row({"label65", "RBizgarayok", "label64", "RBGyesil"});
  expect_left_to_right({"label65", "RBizgarayok", "label64", "RBGyesil"});
  expect_same_row({"RBizgara4", "RBGsari"});
  expect_top_to_bottom({"hbox13", "CHBsayieki", "hbox14"});
  expect_left_to_right({"label27", "CBbicim", "label28"});
  expect_left_to_right({"label32", "CBarayakoy"});
}

TEST_F(Layout, EachChannelBlockHasItsToggleBesideTwoRowsOfControls) {
  struct Block {
    const char *toggle, *colour, *scale, *style, *position, *lower, *centre, *upper;
  };
  const Block blocks[] = {
      {"TBK1ac", "CLRBk1", "CBK1olcek", "hbox27", "HSK1ypoz", "BK1sol", "BK1sifir", "BK1sag"},
      {"TBK2ac", "CLRBk2", "CBK2olcek", "hbox28", "HSK2ypoz", "BK2sol", "BK2sifir", "BK2sag"},
      {"TBK3ac", "CLRBkf", "CBKFolcek", "hbox29", "HSKFypoz", "BKFsol", "BKFsifir", "BKFsag"},
  };
  for (const Block& b : blocks) {
    SCOPED_TRACE(b.toggle);
    expect_left_to_right({b.toggle, b.colour, b.scale, b.style});
    expect_same_row({b.colour, b.scale, b.style});
    expect_left_to_right({b.position, b.lower, b.centre, b.upper});
    expect_same_row({b.lower, b.centre, b.upper});
    expect_top_to_bottom({b.colour, b.position});
    expect_top_to_bottom({b.style, b.centre});
    // The toggle spans both rows.
    GdkRectangle toggle = place(b.toggle);
    EXPECT_LE(toggle.y, place(b.colour).y);
    EXPECT_GE(toggle.y + toggle.height, place(b.position).y + place(b.position).height);
    EXPECT_LT(place(b.position).x, place(b.style).x);  // the scale sits under the colour button and the list
  }
  expect_top_to_bottom({"TBK1ac", "hseparator3", "TBK2ac", "hseparator2", "TBK3ac", "hbox16"});
  expect_left_to_right({"RBfonk1", "RBfonk2", "RBfonk3", "RBfonk4", "RBfonk5"});
  expect_top_to_bottom({"frame1", "frame6", "frame9"});
}

TEST_F(Layout, TriggerAndRunModeFrames) {
  expect_left_to_right({"label35", "label79", "CBTkanal", "button8", "BTSeviyesifir", "button9"});
  expect_same_row({"label35", "label79", "CBTkanal", "button8", "BTSeviyesifir", "button9"});
  expect_left_to_right({"label36", "label80", "HSTseviye"});
  expect_left_to_right({"label81", "label82", "hbox19"});
  expect_left_to_right({"RBTriggerUp", "RBTriggerDown"});
  expect_top_to_bottom({"label35", "label36", "label81", "LTkip"});
  expect_left_to_right({"LTkip", "LTkipiki", "CBTkip", "LTkonum", "CBTkonum"});
  expect_same_row({"LTkip", "LTkipiki", "CBTkip", "LTkonum", "CBTkonum"});
  expect_left_to_right({"label59", "label74", "sbRefVolt"});
  expect_left_to_right({"label13", "label75", "CBZolcek"});
  expect_top_to_bottom({"label59", "label13", "hbox31"});
  expect_left_to_right({"Bbasla", "Bdur"});
  expect_left_to_right({"image19", "label98"});
  expect_left_to_right({"image14", "label84"});
}

// The read-out's columns keep their places whatever numbers they show: the
// shortest and the longest texts of each column, a trace's row emptied, the
// no-value dash.
TEST_F(Layout, ReadoutColumnsKeepTheirPlacesAsTheValuesChange) {
  const char* const rows[][5] = {
      {"LK1ad", "LK1frekans", "LK1tt", "LK1rms", "LK1ort"},
      {"LK2ad", "LK2frekans", "LK2tt", "LK2rms", "LK2ort"},
      {"LKFad", "LKFfrekans", "LKFtt", "LKFrms", "LKFort"},
  };
  const char* const names[] = {"C1", "C2", "Cf"};
  const struct {
    const char* what;
    std::optional<double> hz, volts;
    bool rows_on[3];
  } shown[] = {
      {"a kilohertz sine", 1000, 1.0606602, {true, true, true}},
      {"slow, small and negative", 20, -0.0123, {true, true, true}},
      {"nothing to measure", std::nullopt, std::nullopt, {true, true, true}},
      {"high and large", 19990, -12.34, {true, true, true}},
      {"only the math trace on", 250, 0.5, {false, false, true}},
      {"only C1 on", 999.9, -1.5, {true, false, false}},
  };
  std::vector<GdkRectangle> first;
  for (const auto& s : shown) {
    SCOPED_TRACE(s.what);
    for (int r = 0; r < 3; ++r) {
      const bool on = s.rows_on[r];
      gtk_label_set_text(GTK_LABEL(test::widget(rows[r][0])), on ? names[r] : "");
      gtk_label_set_text(GTK_LABEL(test::widget(rows[r][1])), on ? format_frequency(s.hz, ".").c_str() : "");
      for (int c = 2; c < 5; ++c)
        gtk_label_set_text(GTK_LABEL(test::widget(rows[r][c])), on ? format_volts(s.volts, ".").c_str() : "");
    }
    test::pump(100);
    std::vector<GdkRectangle> now;
    for (const auto& row : rows)
      for (const char* name : row) now.push_back(place(name));
    if (first.empty()) {
      first = now;
      continue;
    }
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_EQ(now[i].x, first[i].x) << rows[i / 5][i % 5];
      EXPECT_EQ(now[i].width, first[i].width) << rows[i / 5][i % 5];
    }
  }
}

}  // namespace

// At the screen's own size every state of the window fits a 1280 x 800
// screen: each view, each cursor choice, each trigger mode, with the
// Settings page or the Files page open.
TEST_F(Layout, EveryStateFitsA1280By800Screen) {
  const auto activate = [](const char* item) {
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(test::widget(item)), TRUE);
  };
  for (const char* page : {"Tozellikler", "Tac"}) {
    if (std::string(page) == "Tac")
      on_Tac_clicked(nullptr, nullptr);
    else
      on_Tozellikler_clicked(nullptr, nullptr);
    for (const ViewChoice& view : kViewChoices) {
      activate(view.menu_item);
      for (const CursorChoice& cursors : kCursorChoices) {
        activate(cursors.menu_item);
        for (int mode = 0; mode < kTriggerModes; ++mode) {
          gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBTkip")), mode);
          test::pump(20);
          GtkRequisition wanted;
          gtk_widget_size_request(MainWin, &wanted);
          EXPECT_LE(wanted.width, 1280)
              << page << " " << view.menu_item << " " << cursors.menu_item << " " << mode;
          EXPECT_LE(wanted.height, 800)
              << page << " " << view.menu_item << " " << cursors.menu_item << " " << mode;
        }
      }
    }
  }
}

// Help holds About, then the guide with its key F1.
TEST_F(Layout, HelpMenuOffersTheGuideAfterAbout) {
  GtkWidget* menu = test::widget("Myardim_menu");
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  ASSERT_EQ(g_list_length(items), 2u);
  EXPECT_EQ(g_list_nth_data(items, 0), test::widget("Mhakkinda1"));
  EXPECT_EQ(g_list_nth_data(items, 1), test::widget("MGuide"));
  g_list_free(items);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(test::widget("MGuide"))))), "Guide");
  // F1 is its accelerator in the window's group, which the menu shows.
  guint with_f1 = 0;
  for (GSList* g = gtk_accel_groups_from_object(G_OBJECT(MainWin)); g; g = g->next) {
    guint n = 0;
    gtk_accel_group_query(GTK_ACCEL_GROUP(g->data), GDK_F1, static_cast<GdkModifierType>(0), &n);
    with_f1 += n;
  }
  EXPECT_EQ(with_f1, 1u);
}
