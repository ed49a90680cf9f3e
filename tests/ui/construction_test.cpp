// The builders' signal connections: every handler on its widget and signal
// exactly once, and none of them run while the windows are being built.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "core/registry.h"
#include "display/acquire.h"
#include "display/backgrounds.h"
#include "display/colours.h"
#include "display/controls.h"
#include "display/scales.h"
#include "export/export.h"
#include "shell/startup.h"
#include "support/gtk_support.h"
#include "ui/interface.h"
#include "ui/keys.h"
#include "ui/setups.h"
#include "ui/ui_callbacks.h"

namespace {

// Checks how the four top levels are wired by comparing the built widgets with one table of
// expected connections. Each row leads through its top level and widget name to a live widget,
// where one test counts how often the row's handler is connected. The other test installs emission
// hooks first, then builds the windows, and looks up the table's handlers on each object that
// emits a hooked signal. Both tests share the table and the build step, so a connection added to a
// builder is checked only once it has a row here.
enum Top { kMain, kToolbarMenu, kScreenMenu, kAbout };

// One expected connection. The same widget and signal may stand in several rows with different
// handlers, as CBK1olcek "changed" does, so a row is identified by all four fields together.
struct Connection {
  Top top;
  const char* widget;
  // GLib treats '-' and '_' in signal names as the same, so "format-value" and "value_changed" are
  // both found by lookup.
  const char* signal;
  GCallback handler;
};

// The handlers have different signatures; the cast to GCallback lets them share one field. They
// are only compared by address here, never called through it.
#define H(f) G_CALLBACK(f)
const Connection kConnections[] = {
    {kMain, "MainWin", "delete_event", H(on_MainWin_delete_event)},
    {kMain, "MainWin", "key_press_event", H(on_MainWin_key_press_event)},
    {kMain, "Mac", "activate", H(on_Mac_activate)},
    {kMain, "Mkaydet", "activate", H(on_Mkaydet_activate)},
    {kMain, "Mozellikler", "activate", H(on_Mozellikler_activate)},
    {kMain, "Mcik1", "activate", H(on_Mcik1_activate)},
    {kMain, "MSaveSetup", "activate", H(on_MSaveSetup_activate)},
    {kMain, "MOpenSetup", "activate", H(on_MOpenSetup_activate)},
    {kMain, "CHBRemember", "toggled", H(on_CHBRemember_toggled)},
    {kMain, "Myanpaneligizle", "activate", H(on_Myanpaneligizle_activate)},
    {kMain, "Mhakkinda1", "activate", H(on_Mhakkinda1_activate)},
    {kMain, "MGuide", "activate", H(on_MGuide_activate)},
    {kMain, "Tac", "clicked", H(on_Tac_clicked)},
    {kMain, "Tozellikler", "clicked", H(on_Tozellikler_clicked)},
    {kMain, "Tpanel", "clicked", H(on_Tpanel_clicked)},
    {kMain, "Tcik", "clicked", H(on_Tcik_clicked)},
    {kMain, "thakkinda", "clicked", H(on_thakkinda_clicked)},
    {kMain, "eventbox1", "button_press_event", H(on_eventbox1_button_press_event)},
    {kMain, "Bkaydet", "clicked", H(on_Bkaydet_clicked)},
    {kMain, "filechooserwidget1", "current_folder_changed", H(on_filechooserwidget1_current_folder_changed)},
    {kMain, "filechooserwidget1", "selection_changed", H(on_filechooserwidget1_selection_changed)},
    {kMain, "CBAygitlar", "changed", H(on_CBAygitlar_changed)},
    {kMain, "RBizgara1", "toggled", H(on_RBizgara1_toggled)},
    {kMain, "RBizgara2", "toggled", H(on_RBizgara2_toggled)},
    {kMain, "RBizgara3", "toggled", H(on_RBizgara3_toggled)},
    {kMain, "RBizgara4", "toggled", H(on_RBizgara4_toggled)},
    {kMain, "RBizgarayok", "toggled", H(on_RBizgarayok_toggled)},
    {kMain, "RBGyesil", "toggled", H(on_RBGyesil_toggled)},
    {kMain, "RBGturuncu", "toggled", H(on_RBGturuncu_toggled)},
    {kMain, "RBGkirmizi", "toggled", H(on_RBGkirmizi_toggled)},
    {kMain, "RBGsari", "toggled", H(on_RBGsari_toggled)},
    {kMain, "RBGgri", "toggled", H(on_RBGgri_toggled)},
    {kMain, "TBK1ac", "toggled", H(on_TBK1ac_toggled)},
    {kMain, "CLRBk1", "color_set", H(on_CLRBk1_color_set)},
    {kMain, "BK1sol", "clicked", H(on_BK1sol_clicked)},
    {kMain, "BK1sifir", "clicked", H(on_BK1sifir_clicked)},
    {kMain, "BK1sag", "clicked", H(on_BK1sag_clicked)},
    {kMain, "CBK1olcek", "changed", H(on_CBK1olcek_changed)},
    {kMain, "HSK1ypoz", "value_changed", H(on_HSK1ypoz_value_changed)},
    {kMain, "TBK2ac", "toggled", H(on_TBK2ac_toggled)},
    {kMain, "CLRBk2", "color_set", H(on_CLRBk2_color_set)},
    {kMain, "BK2sag", "clicked", H(on_BK2sag_clicked)},
    {kMain, "BK2sifir", "clicked", H(on_BK2sifir_clicked)},
    {kMain, "BK2sol", "clicked", H(on_BK2sol_clicked)},
    {kMain, "CBK2olcek", "changed", H(on_CBK2olcek_changed)},
    {kMain, "HSK2ypoz", "value_changed", H(on_HSK2ypoz_value_changed)},
    {kMain, "CLRBkf", "color_set", H(on_CLRBkf_color_set)},
    {kMain, "TBK3ac", "toggled", H(on_TBK3ac_toggled)},
    {kMain, "BKFsol", "clicked", H(on_BKFsol_clicked)},
    {kMain, "BKFsifir", "clicked", H(on_BKFsifir_clicked)},
    {kMain, "BKFsag", "clicked", H(on_BKFsag_clicked)},
    {kMain, "CBKFolcek", "changed", H(on_CBKFolcek_changed)},
    {kMain, "HSKFypoz", "value_changed", H(on_HSKFypoz_value_changed)},
    {kMain, "BTSeviyesifir", "clicked", H(on_BTSeviyesifir_clicked)},
    {kMain, "button8", "clicked", H(on_button8_clicked)},
    {kMain, "button9", "clicked", H(on_button9_clicked)},
    {kMain, "CBTkip", "changed", H(on_CBTkip_changed)},
    {kMain, "CBTkanal", "changed", H(on_level_scale_changed)},
    {kMain, "CBK1olcek", "changed", H(on_level_scale_changed)},
    {kMain, "CBK2olcek", "changed", H(on_level_scale_changed)},
    {kMain, "HSK1ypoz", "value_changed", H(on_level_scale_changed)},
    {kMain, "HSK2ypoz", "value_changed", H(on_level_scale_changed)},
    {kMain, "HSTseviye", "format-value", H(on_HSTseviye_format_value)},
    {kMain, "sbRefVolt", "value_changed", H(on_sbRefVolt_value_changed)},
    {kMain, "CBZolcek", "changed", H(on_CBZolcek_changed)},
    {kMain, "Bbasla", "clicked", H(on_Bbasla_clicked)},
    {kMain, "Bdur", "clicked", H(on_Bdur_clicked)},
    {kMain, "CBAcquire", "changed", H(on_CBAcquire_changed)},
    {kMain, "BAcquireClear", "clicked", H(on_BAcquireClear_clicked)},
    {kToolbarMenu, "TMikon", "activate", H(on_TMikon_activate)},
    {kToolbarMenu, "TMyazi", "activate", H(on_TMyazi_activate)},
    {kToolbarMenu, "TMikonyazi", "activate", H(on_TMikonyazi_activate)},
    {kToolbarMenu, "TMcik", "activate", H(on_TMcik_activate)},
    {kScreenMenu, "ICMyesil", "activate", H(on_ICMyesil_activate)},
    {kScreenMenu, "ICMturuncu", "activate", H(on_ICMturuncu_activate)},
    {kScreenMenu, "ICMkirmizi", "activate", H(on_ICMkirmizi_activate)},
    {kScreenMenu, "ICMgri", "activate", H(on_ICMgri_activate)},
    {kScreenMenu, "ICMsari", "activate", H(on_ICMsari_activate)},
    {kScreenMenu, "ICMizgara1", "activate", H(on_ICMizgara1_activate)},
    {kScreenMenu, "ICMizgara2", "activate", H(on_ICMizgara2_activate)},
    {kScreenMenu, "ICMizgara3", "activate", H(on_ICMizgara3_activate)},
    {kScreenMenu, "ICMizgarayok", "activate", H(on_ICMizgarayok_activate)},
    {kScreenMenu, "ICMk1yesil", "activate", H(on_ICMk1yesil_activate)},
    {kScreenMenu, "ICMk1turuncu", "activate", H(on_ICMk1turuncu_activate)},
    {kScreenMenu, "ICMk1kirmizi", "activate", H(on_ICMk1kirmizi_activate)},
    {kScreenMenu, "ICMk1sari", "activate", H(on_ICMk1sari_activate)},
    {kScreenMenu, "ICMk1beyaz", "activate", H(on_ICMk1beyaz_activate)},
    {kScreenMenu, "ICMk2yesil", "activate", H(on_ICMk2yesil_activate)},
    {kScreenMenu, "ICMk2turuncu", "activate", H(on_ICMk2turuncu_activate)},
    {kScreenMenu, "ICMk2kirmizi", "activate", H(on_ICMk2kirmizi_activate)},
    {kScreenMenu, "ICMk2sari", "activate", H(on_ICMk2sari_activate)},
    {kScreenMenu, "ICMk2beyaz", "activate", H(on_ICMk2beyaz_activate)},
    {kScreenMenu, "ICMkfyesil", "activate", H(on_ICMkfyesil_activate)},
    {kScreenMenu, "ICMkfturuncu", "activate", H(on_ICMkfturuncu_activate)},
    {kScreenMenu, "ICMkfkirmizi", "activate", H(on_ICMkfkirmizi_activate)},
    {kScreenMenu, "ICMkfsari", "activate", H(on_ICMkfsari_activate)},
    {kScreenMenu, "ICMkfbeyaz", "activate", H(on_ICMkfbeyaz_activate)},
    {kAbout, "AboutWin", "delete_event", H(on_AboutWin_delete_event)},
    {kAbout, "AWtamam", "clicked", H(on_AWtamam_clicked)},
};
#undef H

// The four top levels of one build, indexed by Top.
struct Windows {
  // The order must be that of the enumerators in Top, since find() uses the enumerator as the
  // index.
  GtkWidget* tops[4];
  // Searches only the row's own top level. The result can be null for an unknown name, so callers
  // check it before use.
  GtkWidget* find(const Connection& c) const { return lookup_widget(tops[c.top], c.widget); }
};

// The inner braces fill tops in the order of Top: main window, toolbar menu, screen menu, about
// window. Swapping two calls would send lookups to the wrong top level.
Windows build_all() {
  return {{create_MainWin(), create_TContMenu(), create_IContMenu(), create_AboutWin()}};
}

// Looks the signal up on the widget's actual type, which also finds signals inherited from parent
// types and interfaces. Returns 0 when the type has no such signal; the widget must not be null.
guint signal_of(GtkWidget* widget, const char* signal) {
  return g_signal_lookup(signal, G_OBJECT_TYPE(widget));
}

// How many times `handler` is connected to `signal` of `widget`.
guint connections(GtkWidget* widget, const char* signal, GCallback handler) {
  // Only the signal id and the function are compared. The detail, closure and data arguments in
  // the calls below are therefore ignored, and a handler counts whatever user data it was
  // connected with.
  auto match = static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_FUNC);
  guint id = signal_of(widget, signal);
  // Blocking is used as a counter: the call returns how many handlers matched. A handler connected
  // twice gives 2, a missing one 0.
  guint n = g_signal_handlers_block_matched(widget, match, id, 0, nullptr,
                                            reinterpret_cast<gpointer>(handler), nullptr);
  // The same mask and arguments as above, so that each block is undone and the widget is left as
  // it was found.
  g_signal_handlers_unblock_matched(widget, match, id, 0, nullptr, reinterpret_cast<gpointer>(handler),
                                    nullptr);
  return n;
}

// Walks the table over a single build. A missing widget or signal ends the test, because the count
// needs both; a wrong count is only recorded, so one run reports all the miscounted rows it
// reaches.
TEST(Construction, EveryHandlerIsConnectedOnceToItsWidgetAndSignal) {
  test::init_gtk();
  Windows windows = build_all();
  for (const Connection& c : kConnections) {
    // Every row fails on the same source line, so the trace is what tells which widget and signal
    // was meant.
    SCOPED_TRACE(std::string(c.widget) + " " + c.signal);
    GtkWidget* widget = windows.find(c);
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(signal_of(widget, c.signal), 0u);
    EXPECT_EQ(connections(widget, c.signal, c.handler), 1u);
  }
  // Controls the refresh reads from their widgets have no handler at all.
  for (const char* name : {"RBfonk1", "RBTriggerUp", "RBK1nokta", "RBK1cizgi", "CHBsifirisareti", "CBbicim",
                           "CBTkonum", "Maraccubugu", "Mgrafikgosterge"}) {
    GtkWidget* widget = lookup_widget(windows.tops[kMain], name);
    // The mask holds only the data, which is null here, so a handler of any signal matches if it
    // was connected with null user data. Connections that carry other data are not matched.
    EXPECT_EQ(g_signal_handler_find(widget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, nullptr), 0u)
        << name;
  }
}

// While installed, notes every emission of the program's signals on an
// object that already had one of the program's handlers for it.
struct EmissionWatch {
  // Removing an emission hook takes both the signal id and the hook id, so the two are kept
  // together.
  struct Hook {
    guint signal;
    gulong id;
  };
  // Holds one entry per signal id; the destructor goes through it to take the hooks out again.
  std::vector<Hook> hooks;
  std::vector<std::string> handled;  // emissions that reached a program handler
  // Plain addresses without a reference, repeated when an object emits again. They serve for
  // comparison only and must not be dereferenced.
  std::vector<gpointer> emitters;    // every object that emitted one of them

  // GLib calls this for each emission of a hooked signal on any object in the process, so the
  // object is recorded first and the table is consulted afterwards.
  static gboolean on_emission(GSignalInvocationHint* hint, guint, const GValue* params, gpointer data) {
    auto* self = static_cast<EmissionWatch*>(data);
    // The first parameter of an emission is the emitting object itself; the signal's own arguments
    // follow it.
    GObject* instance = G_OBJECT(g_value_get_object(&params[0]));
    self->emitters.push_back(instance);
    // Rows are matched by handler and emitted signal, not by widget name. An emission of "changed"
    // on a CBK1olcek that has both its handlers would add six entries: one for its own handler and
    // one for each of the five rows that share on_level_scale_changed. The first name in a failure
    // message may thus be another widget's.
    for (const Connection& c : kConnections) {
      auto match = static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_FUNC);
      if (g_signal_handler_find(instance, match, hint->signal_id, 0, nullptr,
                                reinterpret_cast<gpointer>(c.handler), nullptr))
        self->handled.push_back(std::string(c.widget) + " " + c.signal);
    }
    // TRUE keeps the hook installed; FALSE would remove it after the first emission.
    return TRUE;
  }

  // Hooks `signal` as seen from `type`, which covers derived types too. The assertion returns from
  // this method only, so after a failure the calling test goes on.
  void watch(GType type, const char* signal) {
    // Signals are registered when a class is initialised. No widget of the type need exist yet, so
    // the class is referenced once to make the lookup work.
    g_type_class_unref(g_type_class_ref(type));
    guint id = g_signal_lookup(signal, type);
    ASSERT_NE(id, 0u) << signal;
    // Two types can lead to the same inherited signal id. A second hook on it would record each
    // emission twice.
    for (const Hook& h : hooks)
      if (h.signal == id) return;
    // Detail 0 means no restriction by detail. GLib keeps the pointer to this object, so the watch
    // must stay at its address while the hooks are in place.
    hooks.push_back({id, g_signal_add_emission_hook(id, 0, on_emission, this, nullptr)});
  }

  // Without this the hooks would outlive the watch and later emissions, in other tests too, would
  // write through a dangling pointer.
  ~EmissionWatch() {
    for (const Hook& h : hooks) g_signal_remove_emission_hook(h.signal, h.id);
  }
};

// The watch is set up before the build, since emissions made earlier would go unseen.
TEST(Construction, BuildingTheWindowsRunsNoHandler) {
  test::init_gtk();
  EmissionWatch watch;
  watch.watch(GTK_TYPE_WIDGET, "delete_event");
  watch.watch(GTK_TYPE_WIDGET, "button_press_event");
  watch.watch(GTK_TYPE_MENU_ITEM, "activate");
  watch.watch(GTK_TYPE_TOOL_BUTTON, "clicked");
  watch.watch(GTK_TYPE_BUTTON, "clicked");
  watch.watch(GTK_TYPE_TOGGLE_BUTTON, "toggled");
  watch.watch(GTK_TYPE_COLOR_BUTTON, "color_set");
  watch.watch(GTK_TYPE_COMBO_BOX, "changed");
  watch.watch(GTK_TYPE_RANGE, "value_changed");
  watch.watch(GTK_TYPE_SPIN_BUTTON, "value_changed");
  watch.watch(GTK_TYPE_FILE_CHOOSER_WIDGET, "current_folder_changed");
  watch.watch(GTK_TYPE_FILE_CHOOSER_WIDGET, "selection_changed");

  Windows windows = build_all();
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(watch.handled.empty()) << "first: " << watch.handled.front();
  // The watch did see the emissions that setting the initial states makes.
  for (auto [top, name] :
       {std::pair{kMain, "RBizgara3"}, std::pair{kMain, "RBizgara1"}, std::pair{kMain, "RBK1cizgi"},
        std::pair{kToolbarMenu, "TMikonyazi"}, std::pair{kToolbarMenu, "TMcik"}}) {
    // An empty `handled` proves something only if the hooks worked. These widgets must therefore
    // be among the emitters, each at least once.
    gpointer widget = lookup_widget(windows.tops[top], name);
    EXPECT_NE(std::find(watch.emitters.begin(), watch.emitters.end(), widget), watch.emitters.end()) << name;
  }
}

}  // namespace
