// The window driven by input sent through the private X server: the screen's
// context menu, the side panel, the toolbar style menu, the about window,
// saving and quitting.
#include <gdk/gdkkeysyms.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/registry.h"
#include "core/state.h"
#include "shell/startup.h"
#include "support/gtk_support.h"
#include "ui/x_events.h"

namespace {

// Popup items are stored as object data on their menu under the item's name, so the lookup starts
// from the menu. An unknown name gives null.
GtkWidget* on_menu(GtkWidget* menu, const char* name) {
  return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(menu), name));
}

// Reads the widget's own visible flag, which stays set while a parent is hidden. Tests that need a
// widget to be really on the screen ask gtk_widget_get_mapped instead.
bool visible(const char* name) { return gtk_widget_get_visible(test::widget(name)); }

int notebook_page() { return gtk_notebook_get_current_page(GTK_NOTEBOOK(test::widget("Solnotebook"))); }

// Counts the emissions of one signal on one widget, after the program's own
// handler has run.
struct SignalCounter {
  int count = 0;
  std::vector<guint> buttons;
  SignalCounter(GtkWidget* widget, const char* signal) {
    if (std::string(signal) == "button-press-event")
      g_signal_connect_after(widget, signal, G_CALLBACK(on_press), this);
    else
      g_signal_connect_after(widget, signal, G_CALLBACK(on_signal), this);
  }
  static void on_signal(GtkWidget*, gpointer self) { ++static_cast<SignalCounter*>(self)->count; }
  static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* counter = static_cast<SignalCounter*>(self);
    ++counter->count;
    counter->buttons.push_back(event->button);
    // FALSE lets the emission go on, so counting a press does not change what happens to it. GTK
    // stops a button press at the first handler that returns TRUE, and for that reason a count
    // that stays at 0 tells that an earlier handler consumed the press.
    return FALSE;
  }
};

TEST(ScreenMenu, RightClickOnTheScreenPopsTheContextMenuUpAtThePointer) {
  test::start_ondulo();
  SignalCounter later_handlers(test::widget("eventbox1"), "button-press-event");
  GtkWidget* screen = test::widget("viewport2");
  ASSERT_TRUE(ui_test::press_until_open(screen, 3, IContMenu, on_menu(IContMenu, "ICMarkaplan")));
  // The press was handled: nothing after the program's handler saw it.
  EXPECT_EQ(later_handlers.count, 0);
  // It opened at the pointer (which these tests never move).
  gint menu_x = 0, menu_y = 0, pointer_x = 0, pointer_y = 0;
  // GTK puts a menu into a popup window of its own. Its origin and the pointer are both measured
  // from the root window's corner, so they can be compared directly; the window has to exist,
  // hence the ASSERT on opening above.
  gdk_window_get_origin(gtk_widget_get_toplevel(IContMenu)->window, &menu_x, &menu_y);
  gdk_display_get_pointer(gdk_display_get_default(), nullptr, &pointer_x, &pointer_y, nullptr);
  GtkRequisition size;
  gtk_widget_size_request(IContMenu, &size);
  // The toolkit keeps the menu on the screen and may shift it a little.
  EXPECT_LE(std::abs(menu_x - pointer_x), size.width);
  // One menu size of slack each way: for a menu 120 wide and 200 high with the pointer at 500,
  // 400, an origin from 380 to 620 across and from 200 to 600 down passes.
  EXPECT_LE(std::abs(menu_y - pointer_y), size.height);
  gtk_menu_popdown(GTK_MENU(IContMenu));
}

TEST(ScreenMenu, LeftAndMiddleClicksLeaveTheMenuClosedAndPassThePressOn) {
  test::start_ondulo();
  SignalCounter later_handlers(test::widget("eventbox1"), "button-press-event");
  for (guint button : {1u, 2u}) {
    SCOPED_TRACE(button);
    int before = later_handlers.count;
    ui_test::click(test::widget("viewport2"), button);
    // Waiting for the count also makes sure the press has been handled before the menu is checked;
    // a menu looked at too early would seem closed in any case.
    ASSERT_TRUE(test::pump_until([&] { return later_handlers.count == before + 1; }));
    EXPECT_EQ(later_handlers.buttons.back(), button);
    EXPECT_FALSE(gtk_widget_get_mapped(IContMenu));
  }
}

TEST(ScreenMenu, TheViewMenuOpensBothMenusAndTheirItemsFindTheMainWindow) {
  test::start_ondulo();
  // The same menu hangs under "Görünüm" > "Graphic Display".
  ui_test::choose_from_menu_bar(test::widget("Mgorunum"), test::widget("Mgrafikgosterge"));
  EXPECT_TRUE(test::pump_until([] { return gtk_widget_get_mapped(IContMenu); }));
  EXPECT_EQ(gtk_menu_get_attach_widget(GTK_MENU(IContMenu)), test::widget("Mgrafikgosterge"));
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(test::widget("menubar1")));
  // The popup has a toplevel of its own, so a lookup that begins at one of its items has to cross
  // the menu's attachment, checked above, to get to a widget of the main window.
  EXPECT_EQ(lookup_widget(on_menu(IContMenu, "ICMk2beyaz"), "Mgrafikgosterge"),
            test::widget("Mgrafikgosterge"));
  // And "Toolbar" opens the toolbar style menu.
  ui_test::choose_from_menu_bar(test::widget("Mgorunum"), test::widget("Maraccubugu"));
  EXPECT_TRUE(test::pump_until([] { return gtk_widget_get_mapped(TContMenu); }));
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(test::widget("menubar1")));
}

struct Opener {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything. They look their
  // widgets up when called, because the table is built before start_ondulo has made a window.
  void (*open)();
  int page;
};

const Opener kOpeners[] = {
    {"Tac", [] { ui_test::click(test::widget("Tac")); }, 0},
    {"Tozellikler", [] { ui_test::click(test::widget("Tozellikler")); }, 1},
    {"Mac", [] { ui_test::choose_from_menu_bar(test::widget("Mdosya"), test::widget("Mac")); }, 0},
    {"Mozellikler",
     [] { ui_test::choose_from_menu_bar(test::widget("Mdosya"), test::widget("Mozellikler")); }, 1},
};

TEST(SidePanel, OpenCommandsShowTheNotebookOnTheirPageAndPanelHidesIt) {
  test::start_ondulo();
  for (const Opener& opener : kOpeners) {
    SCOPED_TRACE(opener.what);
    // Holds at the start of each round: the notebook is hidden after start-up, and the Tpanel
    // click at the end of a round hides it again. Without this the next opener could pass without
    // having opened anything.
    ASSERT_FALSE(visible("Solnotebook"));
    opener.open();
    // Page and visibility are awaited together, since one can be right without the other: page 0
    // is already current at start-up, while the notebook is still hidden.
    ASSERT_TRUE(test::pump_until([&] { return visible("Solnotebook") && notebook_page() == opener.page; }));
    EXPECT_TRUE(gtk_widget_get_mapped(test::widget(opener.page == 0 ? "filechooserwidget1" : "CBAygitlar")));
    ui_test::click(test::widget("Tpanel"));
    ASSERT_TRUE(test::pump_until([] { return !visible("Solnotebook"); }));
  }
}

TEST(SidePanel, AnOpenCommandOnTheShownNotebookOnlySwitchesThePage) {
  test::start_ondulo();
  // Page 1 comes first because page 0 is the start-up page; opening page 0 first would leave no
  // switch to see.
  ui_test::click(test::widget("Tozellikler"));
  ASSERT_TRUE(test::pump_until([] { return visible("Solnotebook") && notebook_page() == 1; }));
  ui_test::click(test::widget("Tac"));
  ASSERT_TRUE(test::pump_until([] { return notebook_page() == 0; }));
  EXPECT_TRUE(visible("Solnotebook"));
}

TEST(SidePanel, CtrlPHidesThePanelAndASecondCtrlPChangesNothing) {
  test::start_ondulo();
  // The second Ctrl+P leaves the window as it was, so the count of activations is what shows that
  // the key arrived and was handled.
  SignalCounter hides(test::widget("Myanpaneligizle"), "activate");
  ui_test::click(test::widget("Tozellikler"));
  ASSERT_TRUE(test::pump_until([] { return visible("Solnotebook"); }));
  ui_test::press_key(MainWin, GDK_p, GDK_CONTROL_MASK);
  ASSERT_TRUE(test::pump_until([&] { return hides.count == 1; }));
  EXPECT_FALSE(visible("Solnotebook"));
  ui_test::press_key(MainWin, GDK_p, GDK_CONTROL_MASK);
  ASSERT_TRUE(test::pump_until([&] { return hides.count == 2; }));
  EXPECT_FALSE(visible("Solnotebook"));
  EXPECT_EQ(notebook_page(), 1);  // the page is kept for the next opening
  // A plain P is no accelerator.
  ui_test::press_key(MainWin, GDK_p, 0);
  // No event announces that nothing happened, so the loop runs for a fixed while before the count
  // is read again.
  test::pump(100);
  EXPECT_EQ(hides.count, 2);
}

// Whether the tool button shows a label with this text, and an image.
struct ToolContent {
  bool label = false;
  bool image = false;
};

// Walks the tree below a widget and sets flags that are not cleared on the way, so one visible
// label or image at any depth is enough. gtk_container_forall is used since it visits internal
// children too, which gtk_container_foreach passes over.
void find_content(GtkWidget* widget, gpointer data) {
  auto* content = static_cast<ToolContent*>(data);
  if (GTK_IS_LABEL(widget) && gtk_widget_get_visible(widget)) content->label = true;
  if (GTK_IS_IMAGE(widget) && gtk_widget_get_visible(widget)) content->image = true;
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), find_content, data);
}

ToolContent tool_content(const char* name) {
  ToolContent content;
  gtk_container_forall(GTK_CONTAINER(test::widget(name)), find_content, &content);
  return content;
}

TEST(ToolbarStyle, TheStyleMenuSwitchesBetweenIconsTextAndBoth) {
  test::start_ondulo();
  // Icons only at start: "Panel" shows its arrow and no text.
  ToolContent panel = tool_content("Tpanel");
  EXPECT_TRUE(panel.image);
  EXPECT_FALSE(panel.label);
  struct Choice {
    const char* item;
    GtkToolbarStyle style;
    bool label, image;
  };
  // At start-up the menu marks TMikonyazi although the toolbar shows icons only, so the first row
  // picks another item. From there each row changes both the mark and the style, and the repeated
  // TMyazi shows that a style can be left and chosen again.
  const Choice choices[] = {
      {"TMyazi", GTK_TOOLBAR_TEXT, true, false},
      {"TMikonyazi", GTK_TOOLBAR_BOTH, true, true},
      {"TMikon", GTK_TOOLBAR_ICONS, false, true},
      {"TMyazi", GTK_TOOLBAR_TEXT, true, false},
  };
  GtkToolbar* toolbar = GTK_TOOLBAR(test::widget("toolbar1"));
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.item);
    ui_test::choose_from_popup(TContMenu, on_menu(TContMenu, c.item));
    ASSERT_TRUE(test::pump_until([&] { return gtk_toolbar_get_style(toolbar) == c.style; }));
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(on_menu(TContMenu, c.item))));
    for (const char* name : {"Tpanel", "Tac", "Tcik"}) {
      ToolContent content = tool_content(name);
      EXPECT_EQ(content.label, c.label) << name;
      EXPECT_EQ(content.image, c.image) << name;
    }
    ASSERT_TRUE(test::pump_until([] { return !gtk_widget_get_mapped(TContMenu); }));
  }
}

TEST(ToolbarStyle, UncheckingQuitButtonHidesTheQuitToolButtonOnly) {
  test::start_ondulo();
  GtkWidget* check = on_menu(TContMenu, "TMcik");
  ui_test::choose_from_popup(TContMenu, check);
  ASSERT_TRUE(test::pump_until([] { return !visible("Tcik"); }));
  EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(check)));
  EXPECT_TRUE(visible("Mcik1"));
  EXPECT_TRUE(gtk_widget_is_sensitive(test::widget("Mcik1")));
  ASSERT_TRUE(test::pump_until([] { return !gtk_widget_get_mapped(TContMenu); }));
  ui_test::choose_from_popup(TContMenu, check);
  ASSERT_TRUE(test::pump_until([] { return visible("Tcik"); }));
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(check)));
}

// Gives the caller a pixbuf to release with g_object_unref, or null when the image holds no
// pixmap. The pixmap itself still belongs to the image and must not be released here.
GdkPixbuf* about_picture() {
  GdkPixmap* pixmap = nullptr;
  gtk_image_get_pixmap(GTK_IMAGE(test::widget_on(AboutWin, "image17")), &pixmap, nullptr);
  if (!pixmap) return nullptr;
  return test::read_back(pixmap, 470, 200);
}

bool same_pictures(GdkPixbuf* a, GdkPixbuf* b) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 470; ++x)
      if (test::pixel(a, x, y) != test::pixel(b, x, y)) return false;
  return true;
}

TEST(AboutWindow, ShowsItsPictureAndTheCloseRequestOnlyHidesIt) {
  test::start_ondulo();
  GdkPixmap* pixmap = nullptr;
  gtk_image_get_pixmap(GTK_IMAGE(test::widget_on(AboutWin, "image17")), &pixmap, nullptr);
  ASSERT_NE(pixmap, nullptr);
  gint width = 0, height = 0;
  gdk_drawable_get_size(pixmap, &width, &height);
  EXPECT_EQ(width, 470);
  EXPECT_EQ(height, 200);
  GdkPixbuf* before = about_picture();
  ASSERT_NE(before, nullptr);
  // Not a blank picture: large letters and notes make many distinct colours.
  std::vector<unsigned> colours;
  for (int y = 0; y < 200; y += 2)
    for (int x = 0; x < 470; x += 2) {
      unsigned p = test::pixel(before, x, y);
      if (std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
    }
  EXPECT_GT(colours.size(), 20u);

  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(AboutWin)), "Ondulo v.1.0.0 Hakkında");
  EXPECT_FALSE(gtk_widget_get_visible(AboutWin));
  ui_test::click(test::widget("thakkinda"));
  ASSERT_TRUE(test::pump_until([] { return gtk_widget_get_mapped(AboutWin); }));
  GtkWidget* licence = test::widget_on(AboutWin, "AWlisans");
  EXPECT_TRUE(gtk_widget_get_mapped(licence));
  EXPECT_THAT(gtk_label_get_text(GTK_LABEL(licence)),
              ::testing::HasSubstr("GNU General Public License, version 3 or later"));

  ui_test::send_close_request(AboutWin);
  ASSERT_TRUE(test::pump_until([] { return !gtk_widget_get_visible(AboutWin); }));
  // GTK destroys a window whose close request no handler takes. AboutWin must still be a window
  // here, as the next opening shows the same one.
  ASSERT_TRUE(GTK_IS_WINDOW(AboutWin));

  ui_test::choose_from_menu_bar(test::widget("Myardim"), test::widget("Mhakkinda1"));
  ASSERT_TRUE(test::pump_until([] { return gtk_widget_get_mapped(AboutWin); }));
  GdkPixmap* shown_again = nullptr;
  gtk_image_get_pixmap(GTK_IMAGE(test::widget_on(AboutWin, "image17")), &shown_again, nullptr);
  EXPECT_EQ(shown_again, pixmap);
  GdkPixbuf* after = about_picture();
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(same_pictures(before, after));
  g_object_unref(before);
  g_object_unref(after);

  // About on a shown window changes nothing; OK hides it.
  ui_test::click(test::widget("thakkinda"));
  test::pump(50);
  EXPECT_TRUE(gtk_widget_get_visible(AboutWin));
  ui_test::click(test::widget_on(AboutWin, "AWtamam"));
  ASSERT_TRUE(test::pump_until([] { return !gtk_widget_get_visible(AboutWin); }));
}

// Runs the real main loop and, once it is running, quits through `quit`.
// Returns false when the loop had to be ended by the safety timeout.
bool main_loop_ends_through(void (*quit)()) {
  // Both sources get the address of this local object. That holds because the function stays in
  // gtk_main while they can fire, and the guard is spent or removed before it returns.
  struct Run {
    void (*quit)();
    bool timed_out = false;
  } run{quit};
  // An idle callback runs from inside the loop, so the quit command finds a loop to end; sent
  // before gtk_main, it would have none.
  g_idle_add(
      [](gpointer data) -> gboolean {
        static_cast<Run*>(data)->quit();
        return FALSE;
      },
      &run);
  guint guard = g_timeout_add_seconds(
      60,
      [](gpointer data) -> gboolean {
        static_cast<Run*>(data)->timed_out = true;
        gtk_main_quit();
        return FALSE;
      },
      &run);
  gtk_main();
  // A guard that fired returned FALSE and its source is already gone. One still waiting has to be
  // removed, or it would later write into the dead run object and end some other loop.
  if (!run.timed_out) g_source_remove(guard);
  return !run.timed_out;
}

TEST(Quit, TheQuitToolButtonEndsTheMainLoopAndShutDownRuns) {
  test::start_ondulo();
  SignalCounter closes(MainWin, "delete-event");
  EXPECT_TRUE(main_loop_ends_through([] { ui_test::click(test::widget("Tcik")); }));
  EXPECT_EQ(closes.count, 0);  // the window-close handler is not on this path
  EXPECT_TRUE(GTK_IS_WINDOW(MainWin));
  ondulo_shutdown();
  EXPECT_EQ(pfInput1, nullptr);
  EXPECT_EQ(pfInput2, nullptr);
}

TEST(Quit, TheQuitMenuItemEndsTheMainLoopEvenWithTheQuitButtonHidden) {
  test::start_ondulo();
  ui_test::choose_from_popup(TContMenu, on_menu(TContMenu, "TMcik"));
  ASSERT_TRUE(test::pump_until([] { return !visible("Tcik"); }));
  SignalCounter closes(MainWin, "delete-event");
  EXPECT_TRUE(main_loop_ends_through(
      [] { ui_test::choose_from_menu_bar(test::widget("Mdosya"), test::widget("Mcik1")); }));
  EXPECT_EQ(closes.count, 0);
  ondulo_shutdown();
  EXPECT_EQ(pfInput1, nullptr);
}

}  // namespace

// A counter typed into SBdsayac and saved from the keyboard or the menu
// without leaving the field: the typed value is the one used.
TEST(SaveCommands, UseTheCounterTypedIntoTheField) {
  const std::string folder = test::make_temp_folder("ondulo-ui-save");
  ASSERT_FALSE(folder.empty());
  ASSERT_EQ(chdir(folder.c_str()), 0);  // where the pictures go
  test::start_ondulo();
  GtkWidget* counter = test::widget("SBdsayac");
  const auto exists = [&](const char* name) {
    return g_file_test((folder + "/" + name).c_str(), G_FILE_TEST_EXISTS);
  };

  gtk_widget_grab_focus(counter);  // selects the text, as a click into it does
  ui_test::press_key(MainWin, GDK_4, 0);
  ui_test::press_key(MainWin, GDK_2, 0);
  ASSERT_STREQ(gtk_entry_get_text(GTK_ENTRY(counter)), "42");
  // At this point the text says 42 while the spin button's value can still be the old one: GTK
  // takes typed text over on Enter, on loss of focus or on an update call. The save has to see to
  // that itself, then write number 42 padded to three digits and step the counter to 43.
  ui_test::press_key(MainWin, GDK_s, GDK_CONTROL_MASK);
  EXPECT_TRUE(test::pump_until([&] { return exists("OND-042.png"); }));
  EXPECT_EQ(gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(counter)), 43);

  gtk_widget_grab_focus(counter);
  ui_test::press_key(MainWin, GDK_7, 0);
  gtk_menu_item_activate(GTK_MENU_ITEM(test::widget("Mkaydet")));
  EXPECT_TRUE(test::pump_until([&] { return exists("OND-007.png"); }));
  EXPECT_FALSE(exists("OND-043.png"));

  // The working directory belongs to the whole process, so it is moved away before the folder is
  // deleted.
  ASSERT_EQ(chdir("/"), 0);
  test::remove_tree(folder);
}
