// The window as start-up leaves it: initial states, texts, ranges and limits
// of the controls, and the menus' states.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>

#include "core/registry.h"
#include "core/state.h"
#include "support/gtk_support.h"

namespace {

bool active(const char* name) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(test::widget(name))); }

// GTK returns a copy of the selected text that the caller must free, or null when no entry is
// selected. Null becomes an empty string, so a combo box without a selection fails its comparison
// and does not crash the test.
std::string combo_text(const char* name) {
  gchar* text = gtk_combo_box_get_active_text(GTK_COMBO_BOX(test::widget(name)));
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

// The name is looked up from the given window. gtk_label_get_text leaves out markup tags and
// mnemonic underscores, so expected texts are written as they appear on the screen.
std::string label_text(GtkWidget* top, const char* name) {
  return gtk_label_get_text(GTK_LABEL(test::widget_on(top, name)));
}

// A tool item hands its tooltip to the button it wraps, which shows it
// through the toolkit's own tooltip.
std::string tool_tip_text(const char* name) {
  gchar* text = gtk_widget_get_tooltip_text(gtk_bin_get_child(GTK_BIN(test::widget(name))));
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

// Reads the tip through GtkTooltipsData, which is null for a widget without one; the text belongs
// to that data and is not freed here, unlike in tool_tip_text. The check inside runs with each
// call that finds a tip, so the tests comparing texts also prove that the tip hangs on the
// window's shared object.
std::string tip_text(GtkWidget* widget) {
  GtkTooltipsData* data = gtk_tooltips_data_get(widget);
  if (!data) return "";
  // Compared as untyped pointers because lookup_widget returns a GtkWidget pointer, while the
  // tooltips object is no widget.
  EXPECT_EQ(static_cast<gpointer>(data->tooltips), lookup_widget(MainWin, "tooltips"))
      << "tooltip not on the window's tooltips object";
  return data->tip_text ? data->tip_text : "";
}

TEST(InitialState, ChannelTogglesAreUpAndShowOnlyTheirOffImageAndCaption) {
  test::start_ondulo();
  struct Channel {
    const char *toggle, *off, *on, *caption, *text;
  };
  const Channel channels[] = {
      {"TBK1ac", "IK1baglidegil", "IK1bagli", "label71", "C1"},
      {"TBK2ac", "IK2baglidegil", "IK2bagli", "label72", "C2"},
      {"TBK3ac", "IKFbaglidegil", "IKFbagli", "label73", "Cf"},
  };
  for (const Channel& c : channels) {
    SCOPED_TRACE(c.toggle);
    EXPECT_FALSE(active(c.toggle));
    EXPECT_TRUE(gtk_widget_get_visible(test::widget(c.off)));
    EXPECT_FALSE(gtk_widget_get_visible(test::widget(c.on)));
    EXPECT_TRUE(gtk_widget_get_visible(test::widget(c.caption)));
    EXPECT_EQ(label_text(MainWin, c.caption), c.text);
    gchar* stock = nullptr;
    // gtk_image_get_stock lends a string that belongs to the image, so the same variable can be
    // filled again without a g_free.
    gtk_image_get_stock(GTK_IMAGE(test::widget(c.off)), &stock, nullptr);
    EXPECT_STREQ(stock, "gtk-no");
    gtk_image_get_stock(GTK_IMAGE(test::widget(c.on)), &stock, nullptr);
    EXPECT_STREQ(stock, "gtk-yes");
  }
}

TEST(InitialState, RadioGroupsStartWithLinesSumAndRisingEdgeAndAreIndependent) {
  test::start_ondulo();
  struct Group {
    std::vector<const char*> members;  // in the order the group was formed
    const char* active;
    bool drawn_as_button;
  };
  const Group groups[] = {
      {{"RBK1nokta", "RBK1cizgi"}, "RBK1cizgi", true},
      {{"RBK2nokta", "RBK2cizgi"}, "RBK2cizgi", true},
      {{"RBKfnokta", "RBKfcizgi"}, "RBKfcizgi", true},
      {{"RBfonk1", "RBfonk2", "RBfonk3", "RBfonk4", "RBfonk5"}, "RBfonk1", true},
      {{"RBTriggerUp", "RBTriggerDown"}, "RBTriggerUp", true},
      {{"RBizgara1", "RBizgara2", "RBizgara3", "RBizgara4", "RBizgarayok"}, "RBizgara3", false},
      {{"RBGyesil", "RBGturuncu", "RBGkirmizi", "RBGsari", "RBGgri"}, "RBGyesil", false},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.active);
    // GTK prepends each new member, so the group list runs newest first.
    GSList* list = gtk_radio_button_get_group(GTK_RADIO_BUTTON(test::widget(g.members[0])));
    // Stops this test on a wrong group size, because the position check below counts back from the
    // table's length and would point at the wrong entries.
    ASSERT_EQ(g_slist_length(list), g.members.size());
    for (size_t i = 0; i < g.members.size(); ++i) {
      // Member i sits at size - 1 - i in the list: of the five in the RBfonk1 group, RBfonk1 (i =
      // 0) is entry 4 and RBfonk5 (i = 4) is entry 0. The comparison fixes the order of joining as
      // well as the membership.
      EXPECT_EQ(g_slist_nth_data(list, static_cast<guint>(g.members.size() - 1 - i)),
                test::widget(g.members[i]))
          << g.members[i] << " is not member " << i;
      EXPECT_EQ(active(g.members[i]), std::string(g.members[i]) == g.active) << g.members[i];
      // The mode is TRUE when the separate indicator is drawn, so a member that looks like a push
      // button has FALSE, hence the negation.
      EXPECT_EQ(!gtk_toggle_button_get_mode(GTK_TOGGLE_BUTTON(test::widget(g.members[i]))),
                g.drawn_as_button);
    }
  }
  // Switching inside one group leaves the others alone.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("RBizgara1")), TRUE);
  // Turning RBizgara1 on releases the member of its own group that was active. RBGyesil belongs to
  // another group; were the two chained together, it could not still be on.
  EXPECT_FALSE(active("RBizgara3"));
  EXPECT_TRUE(active("RBGyesil"));
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("RBGgri")), TRUE);
  EXPECT_TRUE(active("RBizgara1"));
  EXPECT_FALSE(active("RBGyesil"));
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("RBK1nokta")), TRUE);
  EXPECT_FALSE(active("RBK1cizgi"));
  // After the switch in the RBK1 pair, the four other groups drawn as buttons must still hold
  // their start-up choice.
  EXPECT_TRUE(active("RBK2cizgi"));
  EXPECT_TRUE(active("RBKfcizgi"));
  EXPECT_TRUE(active("RBfonk1"));
  EXPECT_TRUE(active("RBTriggerUp"));
}

TEST(InitialState, ScalesAndSpinButtonsHaveTheirRangesDigitsAndLimits) {
  test::start_ondulo();
  GtkWidget* level = test::widget("HSTseviye");
  EXPECT_FALSE(gtk_widget_get_sensitive(level));
  EXPECT_DOUBLE_EQ(gtk_range_get_value(GTK_RANGE(level)), 0.0);
  EXPECT_TRUE(gtk_scale_get_draw_value(GTK_SCALE(level)));
  EXPECT_EQ(gtk_scale_get_digits(GTK_SCALE(level)), 2);
  EXPECT_EQ(gtk_scale_get_value_pos(GTK_SCALE(level)), GTK_POS_LEFT);
  // Discontinuous means the value changes when the dragged slider is let go; the position sliders
  // further down are continuous and report while being dragged.
  EXPECT_EQ(gtk_range_get_update_policy(GTK_RANGE(level)), GTK_UPDATE_DISCONTINUOUS);
  GtkAdjustment* level_range = gtk_range_get_adjustment(GTK_RANGE(level));
  EXPECT_DOUBLE_EQ(level_range->lower, -25);
  EXPECT_DOUBLE_EQ(level_range->upper, 25);

  for (const char* name : {"HSK1ypoz", "HSK2ypoz", "HSKFypoz"}) {
    SCOPED_TRACE(name);
    GtkWidget* scale = test::widget(name);
    EXPECT_FALSE(gtk_scale_get_draw_value(GTK_SCALE(scale)));
    EXPECT_EQ(gtk_scale_get_digits(GTK_SCALE(scale)), 0);
    EXPECT_EQ(gtk_range_get_update_policy(GTK_RANGE(scale)), GTK_UPDATE_CONTINUOUS);
    GtkAdjustment* adj = gtk_range_get_adjustment(GTK_RANGE(scale));
    EXPECT_DOUBLE_EQ(adj->value, 0);
    EXPECT_DOUBLE_EQ(adj->lower, -150);
    EXPECT_DOUBLE_EQ(adj->upper, 150);
    EXPECT_DOUBLE_EQ(adj->step_increment, 1);
    // GTK lets a slider reach upper minus page_size: 150 - 0 = 150 here, whereas a page of 10
    // would end the travel at 140 and leave the two ends uneven.
    EXPECT_DOUBLE_EQ(adj->page_size, 0);  // a page size would shorten the travel
  }

  // The reference spin button: 3 with two decimals, clamped to 0.3 .. 50.
  GtkSpinButton* reference = GTK_SPIN_BUTTON(test::widget("sbRefVolt"));
  EXPECT_DOUBLE_EQ(gtk_spin_button_get_value(reference), 3.0);
  EXPECT_EQ(gtk_spin_button_get_digits(reference), 2u);
  // Two digits turn the value 3 into the text 3.00. The decimal separator follows the locale, and
  // a point is expected here.
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(reference)), "3.00");
  EXPECT_TRUE(gtk_spin_button_get_numeric(reference));
  struct Clamp {
    double asked, got;
  };
  // Both ends and the inside are tried: 100 falls to 50, 0.1 and -4 rise to 0.3, while 50 and
  // 12.34 stay. Some results are decimal fractions, so they are compared within 1e-9 and not bit
  // for bit.
  for (const Clamp& c :
       {Clamp{100, 50}, Clamp{50, 50}, Clamp{0.1, 0.3}, Clamp{-4, 0.3}, Clamp{12.34, 12.34}}) {
    gtk_spin_button_set_value(reference, c.asked);
    EXPECT_NEAR(gtk_spin_button_get_value(reference), c.got, 1e-9) << c.asked;
  }

  // The file counter: whole numbers 1 .. 999 only.
  GtkSpinButton* counter = GTK_SPIN_BUTTON(test::widget("SBdsayac"));
  EXPECT_EQ(gtk_spin_button_get_value_as_int(counter), 1);
  EXPECT_EQ(gtk_spin_button_get_digits(counter), 0u);
  for (const Clamp& c : {Clamp{999, 999}, Clamp{1000, 999}, Clamp{0, 1}, Clamp{-5, 1}, Clamp{500, 500}}) {
    gtk_spin_button_set_value(counter, c.asked);
    EXPECT_EQ(gtk_spin_button_get_value_as_int(counter), static_cast<int>(c.got)) << c.asked;
  }
  // Typed keys: the numeric spin button drops what is not a digit (with no
  // digits, not even the decimal point), and the value is taken only if it is in range.
  gtk_entry_set_text(GTK_ENTRY(counter), "");
  // Insertion point, moved on by each accepted key: 4 takes it to 1, x is dropped and leaves it
  // there, 2 takes it to 2, the point is dropped again, and the text reads 42.
  gint position = 0;
  for (const char* key : {"4", "x", "2", "."})
    gtk_editable_insert_text(GTK_EDITABLE(counter), key, 1, &position);
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(counter)), "42");
  gtk_spin_button_update(counter);
  EXPECT_EQ(gtk_spin_button_get_value_as_int(counter), 42);
  // Typed text is treated differently from a value set by call: 1000 was clamped to 999 above, but
  // 5000 as text is not turned into 999 and the earlier 42 stays.
  gtk_entry_set_text(GTK_ENTRY(counter), "5000");
  gtk_spin_button_update(counter);
  EXPECT_EQ(gtk_spin_button_get_value_as_int(counter), 42);  // out of range: refused
}

TEST(InitialState, FileNameEntryStartsWithONDAndRefusesThe246thCharacter) {
  test::start_ondulo();
  GtkEntry* entry = GTK_ENTRY(test::widget("Edosya"));
  EXPECT_STREQ(gtk_entry_get_text(entry), "OND");
  const std::string full(245, 'a');
  // 245 is the largest length that still fits, so this text must come through whole; one more
  // character must be refused, and a text of 300 cut to 245.
  gtk_entry_set_text(entry, full.c_str());
  EXPECT_EQ(gtk_entry_get_text_length(entry), 245);
  gint position = 245;
  gtk_editable_insert_text(GTK_EDITABLE(entry), "b", 1, &position);
  EXPECT_EQ(std::string(gtk_entry_get_text(entry)), full);
  gtk_entry_set_text(entry, std::string(300, 'c').c_str());
  EXPECT_EQ(gtk_entry_get_text_length(entry), 245);
}

TEST(InitialState, ScreenAreaRequests321By301WithAHorizontalScrollBarOnly) {
  test::start_ondulo();
  gint width = 0, height = 0;
  gtk_widget_get_size_request(test::widget("viewport2"), &width, &height);
  EXPECT_EQ(width, 321);
  EXPECT_EQ(height, 301);
  GtkRequisition requisition;
  // The two calls ask different things: the first returns the request that was set, this one the
  // size the widget really asks its parent for.
  gtk_widget_size_request(test::widget("viewport2"), &requisition);
  EXPECT_EQ(requisition.width, 321);
  EXPECT_EQ(requisition.height, 301);
  GtkPolicyType horizontal, vertical;
  gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(test::widget("scrolledwindow2")), &horizontal,
                                 &vertical);
  EXPECT_EQ(horizontal, GTK_POLICY_ALWAYS);
  EXPECT_EQ(vertical, GTK_POLICY_NEVER);
  // A shadow would take its thickness away from the area inside the 321 by 301.
  EXPECT_EQ(gtk_viewport_get_shadow_type(GTK_VIEWPORT(test::widget("viewport2"))), GTK_SHADOW_NONE);
}

TEST(InitialState, WindowTitleStatusBarAndSaveFrameTexts) {
  test::start_ondulo();
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(MainWin)), "Ondulo v.1.0.0");
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(MainWin)));
  struct Text {
    const char *name, *text;
  };
  // Spaces count: the blanks around the frame titles and the double space in label32 are part of
  // the texts.
  for (const Text& t :
       {Text{"label15", "Status :"}, Text{"Ldurum", "Ready."}, Text{"label93", "Listening Channel number :"},
        Text{"Lkanal", "0"}, Text{"label95", "Sample Rate :"}, Text{"Lornekleme", "0,00"},
        Text{"label17", "Device :"}, Text{"label7", "File Name:"}, Text{"label48", "Target Dir :"},
        Text{"label97", "Save"}, Text{"label31", " Save Display "}, Text{"label9", " Channels "},
        Text{"label29", " Trigger "}, Text{"label33", " Çalışma Modu "}, Text{"label59", "Reference  (V)"},
        Text{"label98", "Start"}, Text{"label84", "Stop"},
        Text{"label32", "Use this char between  file name and number: "}}) {
    EXPECT_EQ(label_text(MainWin, t.name), t.text) << t.name;
  }
  // label_text drops the tags and underscores, so the markup and mnemonic settings are checked by
  // themselves.
  EXPECT_TRUE(gtk_label_get_use_markup(GTK_LABEL(test::widget("label31"))));
  for (const char* name : {"label97", "label98", "label84"})
    EXPECT_TRUE(gtk_label_get_use_underline(GTK_LABEL(test::widget(name)))) << name;
  // Unlike gtk_label_get_text, the menu item's getter keeps the mnemonic underscore.
  EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(test::widget("Mdosya"))), "_Dosya");
  EXPECT_TRUE(gtk_menu_item_get_use_underline(GTK_MENU_ITEM(test::widget("Mdosya"))));
}

TEST(InitialState, SettingsPageSelections) {
  test::start_ondulo();
  EXPECT_TRUE(active("CHBsifirisareti"));
  EXPECT_FALSE(active("CHBsifirekseni"));
  EXPECT_TRUE(active("CHBsayieki"));
  EXPECT_EQ(combo_text("CBbicim"), "png");
  EXPECT_EQ(combo_text("CBarayakoy"), "\"-\"");
  EXPECT_EQ(combo_text("CBTkanal"), "Channel 1");
  // The trigger mode row: today's search, the position list insensitive
  // while the mode has no level.
  EXPECT_EQ(combo_text("CBTkip"), "Zero crossing");
  EXPECT_EQ(combo_text("CBTkonum"), "0 %");
  EXPECT_FALSE(gtk_widget_get_sensitive(test::widget("CBTkonum")));
  EXPECT_TRUE(gtk_widget_get_sensitive(test::widget("CBTkip")));
  // Every picture as it comes.
  EXPECT_EQ(combo_text("CBAcquire"), "Normal");
  // The time view, in the combo box and the View menu.
  EXPECT_EQ(combo_text("CBView"), "Time");
  // The same choice is shown in two places, so the menu marks have to agree with the combo box
  // from the start.
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(test::widget("MViewTime"))));
  EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(test::widget("MViewXY"))));
  // The start-up screen, and no scales written on it.
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(test::widget("MSize300"))));
  EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(test::widget("MSizeFit"))));
  EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(test::widget("MScales"))));

  struct Entries {
    const char* name;
    std::vector<const char*> texts;
  };
  const Entries lists[] = {
      {"CBbicim", {"png", "jpeg", "bmp"}},
      {"CBarayakoy", {"\"-\"", "\"_\"", "Nothing"}},
      {"CBTkanal", {"Channel 1", "Channel 2"}},
      {"CBTkip", {"Zero crossing", "Normal", "Auto", "Single"}},
      {"CBTkonum", {"0 %", "10 %", "50 %", "90 %"}},
      // The five volt ranges, then the millivolt ranges for line-level signals.
      {"CBK1olcek",
       {"20 V/Div", "10 V/Div", "5 V/Div", "2 V/Div", "1 V/Div", "500 mV/Div", "200 mV/Div", "100 mV/Div",
        "50 mV/Div", "20 mV/Div", "10 mV/Div"}},
      {"CBView", {"Time", "X-Y", "Spectrum"}},
      {"CBAcquire",
       {"Normal", "Average 2", "Average 4", "Average 8", "Average 16", "Average 32", "Average 64",
        "Average 128", "Average 256", "Envelope", "Persistence 0.5 s", "Persistence 1 s", "Persistence 2 s",
        "Persistence 5 s", "Persistence 10 s", "Persistence infinite"}},
      {"CBZolcek",
       {"50 ms/Div", "40 ms/Div", "30 ms/Div", "20 ms/Div", "10 ms/Div", "5 ms/Div", "2 ms/Div", "1ms/Div",
        "500us/Div", "300us/Div", "200us/Div", "100us/Div", "50us/Div"}},
  };
  for (const Entries& list : lists) {
    SCOPED_TRACE(list.name);
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(test::widget(list.name)));
    // The ASSERT keeps the loop below from asking for rows that do not exist, and catches surplus
    // entries, which the loop would not see.
    ASSERT_EQ(gtk_tree_model_iter_n_children(model, nullptr), static_cast<gint>(list.texts.size()));
    GtkTreeIter iter;
    for (size_t i = 0; i < list.texts.size(); ++i) {
      ASSERT_TRUE(gtk_tree_model_iter_nth_child(model, &iter, nullptr, static_cast<gint>(i)));
      gchar* text = nullptr;
      // Column 0 holds the text, and the call hands out a copy that is freed in the same round; -1
      // ends the list of column and address pairs. Position and spelling both count, so "2 ms/Div"
      // with a space and "1ms/Div" without are each expected as written.
      gtk_tree_model_get(model, &iter, 0, &text, -1);
      EXPECT_STREQ(text, list.texts[i]);
      g_free(text);
    }
  }
}

TEST(InitialState, DeviceListCannotBeEditedAndShowsNoCursor) {
  test::start_ondulo();
  GtkTextView* view = GTK_TEXT_VIEW(test::widget("TVAygitlar"));
  EXPECT_FALSE(gtk_text_view_get_editable(view));
  EXPECT_FALSE(gtk_text_view_get_cursor_visible(view));
  EXPECT_FALSE(gtk_text_view_get_accepts_tab(view));
  EXPECT_EQ(gtk_text_view_get_wrap_mode(view), GTK_WRAP_WORD);
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(gtk_text_view_get_buffer(view), &start, &end);
  gchar* text = gtk_text_iter_get_text(&start, &end);
  // rfind with start 0 can match at the very beginning only, so this tests for a prefix. What
  // follows depends on the sound cards of the machine running the test.
  EXPECT_EQ(std::string(text).rfind("Sound cards in this computer :\n", 0), 0u) << text;
  g_free(text);
  // A key typed into it changes nothing.
  gtk_text_buffer_get_end_iter(gtk_text_view_get_buffer(view), &end);
  // The interactive insert honours the editable flag it is given, here the view's own, and returns
  // FALSE when it inserts nothing. A plain gtk_text_buffer_insert would go through whatever the
  // view's setting.
  EXPECT_FALSE(gtk_text_buffer_insert_interactive(gtk_text_view_get_buffer(view), &end, "x", 1,
                                                  gtk_text_view_get_editable(view)));
}

TEST(InitialState, TooltipsAreOnTheWindowsTooltipsObject) {
  test::start_ondulo();
  struct Tip {
    GtkWidget* widget;
    const char* text;
  };
  const Tip tips[] = {
      {test::widget("CLRBk1"), "Kanal 1 için renk seçimi."},
      {test::widget("CLRBk2"), "Kanal 2 için renk seçimi."},
      {test::widget("CLRBkf"), "Fonksiyon Kanalı için renk seçimi."},
      {test::widget("BK1sol"), "Alt kılavuz çizgisine hizala."},
      {test::widget("BKFsol"), "Alt kılavuz çizgisine hizala."},
      {test::widget("BK1sifir"), "Göstergenin ortasına hizala."},
      {test::widget("BK2sifir"), "Gösterenin ortasına hizala."},
      {test::widget("BKFsifir"), "Göstergenin ortasına hizala."},
      {test::widget("BK2sag"), "Üst kılavuz çizgisine hizala."},
      {test::widget("RBTriggerUp"), "Tetikleme yükselen kenarda."},
      {test::widget("RBTriggerDown"), "Tetikleme düşen kenarda."},
      {test::widget("Bbasla"), "Gerçek zamanlı modda ölçüme başla."},
      // Controls whose face is a symbol or a number say what they do, and
      // their keys.
      {test::widget("TBK1ac"), "Channel 1 on or off (Ctrl+1)."},
      {test::widget("CBK2olcek"), "Volts per division of channel 2."},
      {test::widget("RBKfnokta"), "Draw the samples as points."},
      {test::widget("RBK1cizgi"), "Join the samples with lines."},
      {test::widget("HSK2ypoz"), "Move the trace up or down."},
      {test::widget("RBfonk4"), "Math channel: C1 inverted."},
      {test::widget("button8"), "Trigger level a step down, where the level can be set."},
      {test::widget("CBZolcek"), "Time per division (+ and - step it)."},
      {test::widget("Bdur"), "Stop the capture (Space starts and stops)."},
      {test::widget("BAcquireClear"), "Empty the average, the envelope or the persistence (Delete)."},
  };
  // tip_text also checks the tooltips object, and gives an empty string for a widget without a
  // tip, which matches no row.
  for (const Tip& t : tips) EXPECT_EQ(tip_text(t.widget), t.text);
  struct ToolTip {
    const char *name, *text;
  };
  for (const ToolTip& t :
       {ToolTip{"Tac", "Open Files Tab"}, ToolTip{"Tozellikler", "Open Settings Tab"},
        ToolTip{"Tpanel", "Hide Left Panel"}, ToolTip{"Tcik", "Quit"}, ToolTip{"thakkinda", "About Ondulo"}})
    EXPECT_EQ(tool_tip_text(t.name), t.text) << t.name;
}

// The lists, sliders and number fields whose faces show only a value, or a
// word that a newcomer cannot place, say what they are for.
TEST(InitialState, ControlsThatShowOnlyAValueHaveATooltip) {
  test::start_ondulo();
  for (const char* name :
       {"CBView", "CBSpectrumPoints", "CBSpectrumAveraging", "CBSpectrumWindow", "CBSpectrumAxis",
        "CBSpectrumTop", "CBCursorTrace", "CBTkip", "CBTkonum", "HSTseviye", "sbRefVolt", "CBZolcek",
        "CBK1olcek", "CBKFolcek", "HSK1ypoz", "SBdsayac", "CBornekhizi"})
    EXPECT_NE(tip_text(test::widget(name)), "") << name;
}

TEST(InitialState, ToolbarShowsIconsOnlyWhileTheStyleMenuHasIconAndLabelActive) {
  test::start_ondulo();
  GtkToolbar* toolbar = GTK_TOOLBAR(test::widget("toolbar1"));
  EXPECT_EQ(gtk_toolbar_get_style(toolbar), GTK_TOOLBAR_ICONS);
  EXPECT_EQ(gtk_toolbar_get_orientation(toolbar), GTK_ORIENTATION_VERTICAL);
  EXPECT_FALSE(gtk_toolbar_get_show_arrow(toolbar));
  struct Item {
    const char* name;
    bool active;
  };
  // TMikonyazi is marked although the style is icons only, so the marks do not tell the toolbar's
  // state until a choice is made in the menu. Choosing an item brings the two together.
  for (const Item& i :
       {Item{"TMikon", false}, Item{"TMyazi", false}, Item{"TMikonyazi", true}, Item{"TMcik", true}}) {
    EXPECT_EQ(
        gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(g_object_get_data(G_OBJECT(TContMenu), i.name))),
        i.active)
        << i.name;
  }
  EXPECT_TRUE(gtk_widget_get_visible(test::widget("Tcik")));
  EXPECT_FALSE(gtk_widget_get_visible(test::widget("Solnotebook")));
  EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(test::widget("Solnotebook"))), 0);
  EXPECT_FALSE(gtk_widget_get_visible(AboutWin));
  // Start-up hung the two menus under the "Görünüm" menu.
  EXPECT_EQ(gtk_menu_item_get_submenu(GTK_MENU_ITEM(test::widget("Maraccubugu"))), TContMenu);
  EXPECT_EQ(gtk_menu_item_get_submenu(GTK_MENU_ITEM(test::widget("Mgrafikgosterge"))), IContMenu);
}

TEST(InitialState, SideNotebookTabsShowARotatedTextAboveAnIcon) {
  test::start_ondulo();
  GtkNotebook* notebook = GTK_NOTEBOOK(test::widget("Solnotebook"));
  EXPECT_EQ(gtk_notebook_get_tab_pos(notebook), GTK_POS_LEFT);
  EXPECT_TRUE(gtk_notebook_get_scrollable(notebook));
  ASSERT_EQ(gtk_notebook_get_n_pages(notebook), 2);
  // Page numbers are used as constants elsewhere, such as 0 for Tac and 1 for Tozellikler in
  // events_test.cpp, so the order of the pages must not change unnoticed.
  EXPECT_EQ(gtk_notebook_get_nth_page(notebook, 0), test::widget("vbox3"));
  EXPECT_EQ(gtk_notebook_get_nth_page(notebook, 1), test::widget("vbox7"));
  EXPECT_EQ(gtk_notebook_get_tab_label(notebook, test::widget("vbox3")), test::widget("vbox5"));
  EXPECT_EQ(gtk_notebook_get_tab_label(notebook, test::widget("vbox7")), test::widget("vbox6"));
  // An angle of 90 makes the text read from bottom to top, which suits tabs on the left edge.
  EXPECT_DOUBLE_EQ(gtk_label_get_angle(GTK_LABEL(test::widget("label24"))), 90);
  EXPECT_DOUBLE_EQ(gtk_label_get_angle(GTK_LABEL(test::widget("label25"))), 90);
  EXPECT_EQ(label_text(MainWin, "label24"), "Files");
  EXPECT_EQ(label_text(MainWin, "label25"), "Settings");
  // Starts as TRUE, the opposite of what is expected, so a read that leaves it untouched fails the
  // test.
  gboolean local_only = TRUE;
  g_object_get(test::widget("filechooserwidget1"), "local-only", &local_only, nullptr);
  EXPECT_FALSE(local_only);
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(test::widget("filechooserwidget1"))),
            GTK_FILE_CHOOSER_ACTION_OPEN);
}

TEST(InitialState, CtrlPIsBoundToHideLeftPanelOnTheWindowsAcceleratorGroup) {
  test::start_ondulo();
  GtkWidget* item = test::widget("Myanpaneligizle");
  GList* closures = gtk_widget_list_accel_closures(item);
  // The first entry is taken without a further check, so the list must not be empty; exactly one
  // also means that no second accelerator is set on the item.
  ASSERT_EQ(g_list_length(closures), 1u);
  auto* closure = static_cast<GClosure*>(closures->data);
  // The list is the caller's to free, the closures in it are not; the pointer was taken out first
  // and stays good while the item keeps its accelerator.
  g_list_free(closures);
  GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
  ASSERT_NE(group, nullptr);
  GSList* groups = gtk_accel_groups_from_object(G_OBJECT(MainWin));
  EXPECT_NE(g_slist_find(groups, group), nullptr) << "the group is not attached to the window";

  guint n = 0;
  // Looks from the key's side: the group is asked what Ctrl+P triggers, and the one answer must be
  // the very closure found on the menu item. Two entries for the key would make it ambiguous. The
  // entries belong to the group and are not freed.
  GtkAccelGroupEntry* entries = gtk_accel_group_query(group, GDK_p, GDK_CONTROL_MASK, &n);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(entries[0].closure, closure);
  // The visible flag makes the menu show the shortcut beside the item's text.
  EXPECT_TRUE(entries[0].key.accel_flags & GTK_ACCEL_VISIBLE);
  // The stock items of the menu bar share the same group (Ctrl+Q is the
  // toolkit's accelerator of "gtk-quit").
  gtk_accel_group_query(group, GDK_q, GDK_CONTROL_MASK, &n);
  EXPECT_EQ(n, 1u);
}

}  // namespace
