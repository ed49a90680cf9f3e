// Every registered name of the four top levels, with its widget type, found
// on its own top level and on no other.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/registry.h"
#include "support/gtk_support.h"
#include "ui/interface.h"

namespace {

using TypeGetter = GType (*)();

// One expected entry of a top level: the name to look up and the type the widget found must have.
// The tables below are walked by the first test, so a new widget is covered only once it has a
// line here.
struct NamedWidget {
  const char* name;
  // A getter rather than a type id, because GTK assigns its ids at run time, when a getter is
  // first called. The tables can thus be plain constants, and the getter runs only at the
  // comparison, after GTK has been initialised.
  TypeGetter type;
};

// Order and grouping are for the reader only, as each name is looked up by itself. Menus and their
// items stand here beside the window's other widgets because they must be found from the main
// window too. The type has to be the widget's own and not a base class: "Mac" is a
// GtkImageMenuItem, and listing it as a GtkMenuItem would fail.
const NamedWidget kMainWin[] = {
    // window frame
    {"MainWin", gtk_window_get_type},
    {"vbox1", gtk_vbox_get_type},
    {"hbox2", gtk_hbox_get_type},
    {"menubar1", gtk_menu_bar_get_type},
    {"hbox3", gtk_hbox_get_type},
    {"toolbar1", gtk_toolbar_get_type},
    {"vseparator3", gtk_vseparator_get_type},
    {"Solnotebook", gtk_notebook_get_type},
    {"vbox2", gtk_vbox_get_type},
    {"vbox9", gtk_vbox_get_type},
    {"hseparator1", gtk_hseparator_get_type},
    {"hbox6", gtk_hbox_get_type},
    // menu bar
    {"Mdosya", gtk_menu_item_get_type},
    {"Mdosya_menu", gtk_menu_get_type},
    {"Mac", gtk_image_menu_item_get_type},
    {"Mkaydet", gtk_image_menu_item_get_type},
    {"Mozellikler", gtk_image_menu_item_get_type},
    {"MSaveSetup", gtk_menu_item_get_type},
    {"MOpenSetup", gtk_menu_item_get_type},
    {"separatormenuitem1", gtk_separator_menu_item_get_type},
    {"Mcik1", gtk_image_menu_item_get_type},
    {"Mgorunum", gtk_menu_item_get_type},
    {"Mgorunum_menu", gtk_menu_get_type},
    {"Myanpaneligizle", gtk_image_menu_item_get_type},
    {"image20", gtk_image_get_type},
    {"Maraccubugu", gtk_menu_item_get_type},
    {"Mgrafikgosterge", gtk_menu_item_get_type},
    {"Myardim", gtk_image_menu_item_get_type},
    {"Myardim_menu", gtk_menu_get_type},
    {"Mhakkinda1", gtk_image_menu_item_get_type},
    // toolbar
    {"Tac", gtk_tool_button_get_type},
    {"Tozellikler", gtk_tool_button_get_type},
    {"Tpanel", gtk_tool_button_get_type},
    {"Tcik", gtk_tool_button_get_type},
    {"separatortoolitem1", gtk_separator_tool_item_get_type},
    {"thakkinda", gtk_tool_button_get_type},
    // screen column
    {"eventbox1", gtk_event_box_get_type},
    {"scrolledwindow2", gtk_scrolled_window_get_type},
    {"viewport2", gtk_viewport_get_type},
    {"image1", gtk_image_get_type},
    {"frame8", gtk_frame_get_type},
    {"label31", gtk_label_get_type},
    {"alignment9", gtk_alignment_get_type},
    {"table7", gtk_table_get_type},
    {"label7", gtk_label_get_type},
    {"Edosya", gtk_entry_get_type},
    {"Bkaydet", gtk_button_get_type},
    {"alignment25", gtk_alignment_get_type},
    {"hbox32", gtk_hbox_get_type},
    {"image18", gtk_image_get_type},
    {"label97", gtk_label_get_type},
    // looking back: the View menu's item and the row under the read-out
    {"MLookBack", gtk_check_menu_item_get_type},
    {"tableLookBack", gtk_table_get_type},
    {"labelHistory", gtk_label_get_type},
    {"BHistoryOlder", gtk_button_get_type},
    {"LHistory", gtk_label_get_type},
    {"BHistoryNewer", gtk_button_get_type},
    {"CHBOverlay", gtk_check_button_get_type},
    {"labelPosition", gtk_label_get_type},
    {"HSPosition", gtk_hscale_get_type},
    {"Ldizin", gtk_label_get_type},
    {"label48", gtk_label_get_type},
    {"SBdsayac", gtk_spin_button_get_type},
    // status bar
    {"label15", gtk_label_get_type},
    {"Ldurum", gtk_label_get_type},
    {"vseparator2", gtk_vseparator_get_type},
    {"label93", gtk_label_get_type},
    {"Lkanal", gtk_label_get_type},
    {"vseparator5", gtk_vseparator_get_type},
    {"label95", gtk_label_get_type},
    {"Lornekleme", gtk_label_get_type},
    {"vseparator4", gtk_vseparator_get_type},
    {"label17", gtk_label_get_type},
    {"Laygit", gtk_label_get_type},
    // side notebook, page 0
    {"vbox3", gtk_vbox_get_type},
    {"scrolledwindow1", gtk_scrolled_window_get_type},
    {"viewport1", gtk_viewport_get_type},
    {"image2", gtk_image_get_type},
    {"filechooserwidget1", gtk_file_chooser_widget_get_type},
    {"vbox5", gtk_vbox_get_type},
    {"label24", gtk_label_get_type},
    {"image6", gtk_image_get_type},
    // side notebook, page 1
    {"vbox7", gtk_vbox_get_type},
    {"frame12", gtk_frame_get_type},
    {"label46", gtk_label_get_type},
    {"alignment13", gtk_alignment_get_type},
    {"vbox13", gtk_vbox_get_type},
    {"scrolledwindow3", gtk_scrolled_window_get_type},
    {"TVAygitlar", gtk_text_view_get_type},
    {"hbox26", gtk_hbox_get_type},
    {"label92", gtk_label_get_type},
    {"CBAygitlar", gtk_combo_box_get_type},
    {"frame14", gtk_frame_get_type},
    {"label60", gtk_label_get_type},
    {"alignment15", gtk_alignment_get_type},
    {"table11", gtk_table_get_type},
    {"CHBsifirisareti", gtk_check_button_get_type},
    {"CHBsifirekseni", gtk_check_button_get_type},
    {"RBizgara1", gtk_radio_button_get_type},
    {"RBizgara2", gtk_radio_button_get_type},
    {"RBizgara3", gtk_radio_button_get_type},
    {"RBizgara4", gtk_radio_button_get_type},
    {"RBizgarayok", gtk_radio_button_get_type},
    {"label65", gtk_label_get_type},
    {"label64", gtk_label_get_type},
    {"RBGyesil", gtk_radio_button_get_type},
    {"RBGturuncu", gtk_radio_button_get_type},
    {"RBGkirmizi", gtk_radio_button_get_type},
    {"RBGsari", gtk_radio_button_get_type},
    {"RBGgri", gtk_radio_button_get_type},
    {"frame5", gtk_frame_get_type},
    {"label26", gtk_label_get_type},
    {"alignment6", gtk_alignment_get_type},
    {"vbox8", gtk_vbox_get_type},
    {"hbox13", gtk_hbox_get_type},
    {"label27", gtk_label_get_type},
    {"CBbicim", gtk_combo_box_get_type},
    {"label28", gtk_label_get_type},
    {"CHBsayieki", gtk_check_button_get_type},
    {"hbox14", gtk_hbox_get_type},
    {"label32", gtk_label_get_type},
    {"CBarayakoy", gtk_combo_box_get_type},
    {"CHBRemember", gtk_check_button_get_type},
    {"vbox6", gtk_vbox_get_type},
    {"label25", gtk_label_get_type},
    {"image7", gtk_image_get_type},
    // control panel frames
    {"frame1", gtk_frame_get_type},
    {"label9", gtk_label_get_type},
    {"alignment2", gtk_alignment_get_type},
    {"table1", gtk_table_get_type},
    {"frame6", gtk_frame_get_type},
    {"label29", gtk_label_get_type},
    {"alignment7", gtk_alignment_get_type},
    {"table3", gtk_table_get_type},
    {"frame9", gtk_frame_get_type},
    {"label33", gtk_label_get_type},
    {"alignment10", gtk_alignment_get_type},
    {"table6", gtk_table_get_type},
    // channels
    {"TBK1ac", gtk_toggle_button_get_type},
    {"TBK2ac", gtk_toggle_button_get_type},
    {"TBK3ac", gtk_toggle_button_get_type},
    {"alignment18", gtk_alignment_get_type},
    {"alignment19", gtk_alignment_get_type},
    {"alignment20", gtk_alignment_get_type},
    {"vbox10", gtk_vbox_get_type},
    {"vbox11", gtk_vbox_get_type},
    {"vbox12", gtk_vbox_get_type},
    {"IK1baglidegil", gtk_image_get_type},
    {"IK2baglidegil", gtk_image_get_type},
    {"IKFbaglidegil", gtk_image_get_type},
    {"IK1bagli", gtk_image_get_type},
    {"IK2bagli", gtk_image_get_type},
    {"IKFbagli", gtk_image_get_type},
    {"label71", gtk_label_get_type},
    {"label72", gtk_label_get_type},
    {"label73", gtk_label_get_type},
    {"CLRBk1", gtk_color_button_get_type},
    {"CLRBk2", gtk_color_button_get_type},
    {"CLRBkf", gtk_color_button_get_type},
    {"CBK1olcek", gtk_combo_box_get_type},
    {"CBK2olcek", gtk_combo_box_get_type},
    {"CBKFolcek", gtk_combo_box_get_type},
    {"hbox27", gtk_hbox_get_type},
    {"hbox28", gtk_hbox_get_type},
    {"hbox29", gtk_hbox_get_type},
    {"RBK1nokta", gtk_radio_button_get_type},
    {"RBK2nokta", gtk_radio_button_get_type},
    {"RBKfnokta", gtk_radio_button_get_type},
    {"RBK1cizgi", gtk_radio_button_get_type},
    {"RBK2cizgi", gtk_radio_button_get_type},
    {"RBKfcizgi", gtk_radio_button_get_type},
    {"HSK1ypoz", gtk_hscale_get_type},
    {"HSK2ypoz", gtk_hscale_get_type},
    {"HSKFypoz", gtk_hscale_get_type},
    {"BK1sol", gtk_button_get_type},
    {"BK2sol", gtk_button_get_type},
    {"BKFsol", gtk_button_get_type},
    {"BK1sifir", gtk_button_get_type},
    {"BK2sifir", gtk_button_get_type},
    {"BKFsifir", gtk_button_get_type},
    {"BK1sag", gtk_button_get_type},
    {"BK2sag", gtk_button_get_type},
    {"BKFsag", gtk_button_get_type},
    {"hseparator3", gtk_hseparator_get_type},
    {"hseparator2", gtk_hseparator_get_type},
    {"hbox16", gtk_hbox_get_type},
    {"RBfonk1", gtk_radio_button_get_type},
    {"RBfonk2", gtk_radio_button_get_type},
    {"RBfonk3", gtk_radio_button_get_type},
    {"RBfonk4", gtk_radio_button_get_type},
    {"RBfonk5", gtk_radio_button_get_type},
    // trigger
    {"label35", gtk_label_get_type},
    {"label79", gtk_label_get_type},
    {"CBTkanal", gtk_combo_box_get_type},
    {"button8", gtk_button_get_type},
    {"BTSeviyesifir", gtk_button_get_type},
    {"button9", gtk_button_get_type},
    {"label36", gtk_label_get_type},
    {"label80", gtk_label_get_type},
    {"HSTseviye", gtk_hscale_get_type},
    {"label81", gtk_label_get_type},
    {"label82", gtk_label_get_type},
    {"hbox19", gtk_hbox_get_type},
    {"RBTriggerUp", gtk_radio_button_get_type},
    {"image11", gtk_image_get_type},
    {"LTkip", gtk_label_get_type},
    {"LTkipiki", gtk_label_get_type},
    {"hboxTkip", gtk_hbox_get_type},
    {"CBTkip", gtk_combo_box_get_type},
    {"CBTkonum", gtk_combo_box_get_type},
    {"RBTriggerDown", gtk_radio_button_get_type},
    {"image12", gtk_image_get_type},
    // run mode
    {"label59", gtk_label_get_type},
    {"label74", gtk_label_get_type},
    {"sbRefVolt", gtk_spin_button_get_type},
    {"label13", gtk_label_get_type},
    {"label75", gtk_label_get_type},
    {"CBZolcek", gtk_combo_box_get_type},
    {"hbox31", gtk_hbox_get_type},
    {"Bbasla", gtk_button_get_type},
    {"alignment26", gtk_alignment_get_type},
    {"hbox33", gtk_hbox_get_type},
    {"image19", gtk_image_get_type},
    {"label98", gtk_label_get_type},
    {"Bdur", gtk_button_get_type},
    {"alignment22", gtk_alignment_get_type},
    {"hbox23", gtk_hbox_get_type},
    {"image14", gtk_image_get_type},
    {"label84", gtk_label_get_type},
    {"CBAcquire", gtk_combo_box_get_type},
    {"BAcquireClear", gtk_button_get_type},
};

// Exact types matter here: a radio item is also a check item in GTK's class tree, so a looser test
// would accept "TMcik" as either kind.
const NamedWidget kTContMenu[] = {
    {"TContMenu", gtk_menu_get_type},
    {"TMikon", gtk_radio_menu_item_get_type},
    {"TMyazi", gtk_radio_menu_item_get_type},
    {"TMikonyazi", gtk_radio_menu_item_get_type},
    {"separator1", gtk_separator_menu_item_get_type},
    {"TMcik", gtk_check_menu_item_get_type},
};

// Submenus and their items are listed flat with the menu that holds them, since a lookup from the
// top menu must reach every depth. The same colour returns in several submenus, so the names carry
// a part that keeps them apart, as in "ICMyesil", "ICMk1yesil" and "ICMk2yesil".
const NamedWidget kIContMenu[] = {
    {"IContMenu", gtk_menu_get_type},         {"ICMarkaplan", gtk_menu_item_get_type},
    {"ICMarkaplan_menu", gtk_menu_get_type},  {"ICMyesil", gtk_menu_item_get_type},
    {"ICMturuncu", gtk_menu_item_get_type},   {"ICMkirmizi", gtk_menu_item_get_type},
    {"ICMgri", gtk_menu_item_get_type},       {"ICMsari", gtk_menu_item_get_type},
    {"izgara", gtk_menu_item_get_type},       {"izgara_menu", gtk_menu_get_type},
    {"ICMizgara1", gtk_menu_item_get_type},   {"ICMizgara2", gtk_menu_item_get_type},
    {"ICMizgara3", gtk_menu_item_get_type},   {"ICMizgarayok", gtk_menu_item_get_type},
    {"ICMkanal1", gtk_menu_item_get_type},    {"ICMkanal1_menu", gtk_menu_get_type},
    {"ICMk1yesil", gtk_menu_item_get_type},   {"ICMk1turuncu", gtk_menu_item_get_type},
    {"ICMk1kirmizi", gtk_menu_item_get_type}, {"ICMk1sari", gtk_menu_item_get_type},
    {"ICMk1beyaz", gtk_menu_item_get_type},   {"ICMkanal2", gtk_menu_item_get_type},
    {"ICMkanal2_menu", gtk_menu_get_type},    {"ICMk2yesil", gtk_menu_item_get_type},
    {"ICMk2turuncu", gtk_menu_item_get_type}, {"ICMk2kirmizi", gtk_menu_item_get_type},
    {"ICMk2sari", gtk_menu_item_get_type},    {"ICMk2beyaz", gtk_menu_item_get_type},
    {"ICMkanalf", gtk_menu_item_get_type},    {"ICMkanalf_menu", gtk_menu_get_type},
    {"ICMkfyesil", gtk_menu_item_get_type},   {"ICMkfturuncu", gtk_menu_item_get_type},
    {"ICMkfkirmizi", gtk_menu_item_get_type}, {"ICMkfsari", gtk_menu_item_get_type},
    {"ICMkfbeyaz", gtk_menu_item_get_type},
};

// "vbox1" is also in the main window's table, the only name two tables share. Each window must
// answer with a box of its own, and the second half of the test leaves this name out.
const NamedWidget kAboutWin[] = {
    {"AboutWin", gtk_window_get_type}, {"vbox1", gtk_vbox_get_type},
    {"image17", gtk_image_get_type},   {"hseparator4", gtk_hseparator_get_type},
    {"AWlisans", gtk_label_get_type},  {"AWtamam", gtk_button_get_type},
};

// Joins a built top level to its table. The tables have different lengths, so their entries are
// copied into a vector and all four can go through the same loops.
struct TopLevel {
  const char* name;
  GtkWidget* widget;
  std::vector<NamedWidget> names;
};

// Works in two passes over the same four top levels. The first looks up each name where it belongs
// and checks what is found; the second looks it up on the three others and expects a null result
// with one warning. A fatal failure in the first pass ends the test, so the second runs only when
// all names were found.
TEST(WidgetNames, EveryNameIsOnItsOwnTopLevelWithItsTypeAndOnNoOther) {
  // Only the toolkit is started, not the whole program, because the test builds its own top
  // levels. This must come before the create functions, which make widgets.
  test::init_gtk();
  // Freshly built and not attached to the menu bar, so that a lookup from a
  // menu stays on that menu's own registry.
  std::vector<TopLevel> tops = {
      {"MainWin", create_MainWin(), {std::begin(kMainWin), std::end(kMainWin)}},
      {"TContMenu", create_TContMenu(), {std::begin(kTContMenu), std::end(kTContMenu)}},
      {"IContMenu", create_IContMenu(), {std::begin(kIContMenu), std::end(kIContMenu)}},
      {"AboutWin", create_AboutWin(), {std::begin(kAboutWin), std::end(kAboutWin)}},
  };

  for (const TopLevel& top : tops) {
    // Started anew for each top level: a name may not repeat within one table, but may appear in
    // two.
    std::set<std::string> seen;
    for (const NamedWidget& entry : top.names) {
      SCOPED_TRACE(std::string(top.name) + ": " + entry.name);
      // insert() reports false in `second` when the name was there already. A repeated line would
      // look up the same name again and prove nothing new, and often means that a neighbouring
      // name was intended.
      EXPECT_TRUE(seen.insert(entry.name).second) << "listed twice";
      GtkWidget* found = lookup_widget(top.widget, entry.name);
      // Fatal, because the lines below read the type out of the widget and cannot do so from a
      // null pointer.
      ASSERT_NE(found, nullptr);
      // Compares the type id of the object itself, with no allowance for derived classes. The
      // message gives both type names, as the bare ids would tell a reader nothing.
      EXPECT_EQ(G_OBJECT_TYPE(found), entry.type())
          << "is a " << G_OBJECT_TYPE_NAME(found) << ", not a " << g_type_name(entry.type());
      // Each table starts with the name of its top level. Looked up from that widget, the name
      // must lead back to the very same object; the type alone would not show this, since another
      // window has the same type.
      if (std::string(entry.name) == top.name) {
        EXPECT_EQ(found, top.widget);
      }
    }
  }

  // Takes the pairs in both directions, 4 * 3 = 12 in all, since finding nothing of A on B does
  // not show that nothing of B is on A.
  for (const TopLevel& top : tops) {
    for (const TopLevel& other : tops) {
      // Comparing addresses works because both loops go over the same vector by reference; with
      // copies the two would never be equal and a top level would be tested against itself.
      if (&other == &top) continue;
      // Collected once for each pair, so that a shared name is skipped by a set lookup rather than
      // by another walk through the table.
      std::set<std::string> others_names;
      for (const NamedWidget& entry : other.names) others_names.insert(entry.name);
      for (const NamedWidget& entry : top.names) {
        if (others_names.count(entry.name)) continue;  // "vbox1" lives on two windows
        SCOPED_TRACE(std::string(entry.name) + " looked up on " + other.name);
        // A new catcher for each lookup, so the count below belongs to this name alone. One kept
        // across the loop would hold two messages by the second name.
        test::WarningCatcher warnings;
        EXPECT_EQ(lookup_widget(other.widget, entry.name), nullptr);
        // Fatal, as the next line reads the first message and an empty vector has none. Exactly
        // one also rules out a lookup that warns twice for a single miss.
        ASSERT_EQ(warnings.messages().size(), 1u);
        EXPECT_EQ(warnings.messages()[0], std::string("Widget not found: ") + entry.name);
      }
    }
  }
}

// Covers what the tables leave out: a registered object that is no widget, and names that are not
// registered at all.
TEST(WidgetNames, TooltipsResolveToTheOneTooltipsObjectAndUnknownNamesWarn) {
  test::init_gtk();
  GtkWidget* window = create_MainWin();
  // lookup_widget returns a GtkWidget pointer whatever is stored, but GtkTooltips is not a widget
  // class. The plain cast avoids GTK's checked widget macros, which would complain about the type;
  // the real check is GTK_IS_TOOLTIPS below.
  auto* tooltips = reinterpret_cast<GObject*>(lookup_widget(window, "tooltips"));
  ASSERT_NE(tooltips, nullptr);
  EXPECT_TRUE(GTK_IS_TOOLTIPS(tooltips));

  // Made after the tooltips lookup, so it holds the messages of the two failed lookups only.
  test::WarningCatcher warnings;
  EXPECT_EQ(lookup_widget(window, "NoSuchWidget"), nullptr);
  EXPECT_EQ(lookup_widget(window, "mainwin"), nullptr);  // names are case-sensitive
  // Both misses go to one catcher here, so the messages also show the order: one for each lookup,
  // with the name spelt exactly as it was asked for.
  ASSERT_EQ(warnings.messages().size(), 2u);
  EXPECT_EQ(warnings.messages()[0], "Widget not found: NoSuchWidget");
  EXPECT_EQ(warnings.messages()[1], "Widget not found: mainwin");
}

}  // namespace
