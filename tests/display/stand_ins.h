// Display tests (and the display benchmark) run the program's real start-up.
// Any control the display reads that the main window does not (yet) provide
// is added here as a stand-in with the same name, kind, initial state and
// handler, in a window of its own; then the display's start-up steps are run
// again so that the screen, contexts and scales are made for them. With the
// complete main window nothing is added. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "display/callbacks.h"
#include "shell/state.h"
#include "ui/support.h"

namespace display_test {

class StandIns {
 public:
  // Returns true when something had to be added.
  bool ensure() {
    // Reset for each call: a later call that finds every control registered returns false and
    // leaves the drawing resources alone.
    added_ = false;
    single("image1", [] { return gtk_image_new(); });
    single("label15", [] { return gtk_label_new("label15"); });
    for (const char* name : {"CLRBk1", "CLRBk2", "CLRBkf"}) {
      if (missing(name)) {
        GtkWidget* b = add(gtk_color_button_new(), name);
        // The sixth character tells the three names apart: '1', '2' or, for the last handler, 'f'.
        g_signal_connect(b, "color_set",
                         name[5] == '1'   ? G_CALLBACK(on_CLRBk1_color_set)
                         : name[5] == '2' ? G_CALLBACK(on_CLRBk2_color_set)
                                          : G_CALLBACK(on_CLRBkf_color_set),
                         nullptr);
      }
    }
    radio_group({"RBizgarayok", "RBizgara1", "RBizgara2", "RBizgara3", "RBizgara4"}, 3,
                {G_CALLBACK(on_RBizgarayok_toggled), G_CALLBACK(on_RBizgara1_toggled),
                 G_CALLBACK(on_RBizgara2_toggled), G_CALLBACK(on_RBizgara3_toggled),
                 G_CALLBACK(on_RBizgara4_toggled)});
    radio_group(
        {"RBGyesil", "RBGturuncu", "RBGkirmizi", "RBGsari", "RBGgri"}, 0,
        {G_CALLBACK(on_RBGyesil_toggled), G_CALLBACK(on_RBGturuncu_toggled),
         G_CALLBACK(on_RBGkirmizi_toggled), G_CALLBACK(on_RBGsari_toggled), G_CALLBACK(on_RBGgri_toggled)});
    channel("1", "K1", "K1", G_CALLBACK(on_TBK1ac_toggled), G_CALLBACK(on_HSK1ypoz_value_changed),
            G_CALLBACK(on_BK1sol_clicked), G_CALLBACK(on_BK1sifir_clicked), G_CALLBACK(on_BK1sag_clicked));
    channel("2", "K2", "K2", G_CALLBACK(on_TBK2ac_toggled), G_CALLBACK(on_HSK2ypoz_value_changed),
            G_CALLBACK(on_BK2sol_clicked), G_CALLBACK(on_BK2sifir_clicked), G_CALLBACK(on_BK2sag_clicked));
    channel("3", "KF", "Kf", G_CALLBACK(on_TBK3ac_toggled), G_CALLBACK(on_HSKFypoz_value_changed),
            G_CALLBACK(on_BKFsol_clicked), G_CALLBACK(on_BKFsifir_clicked), G_CALLBACK(on_BKFsag_clicked));
    // An empty handler list connects nothing; these buttons only hold a state to be read.
    radio_group({"RBfonk1", "RBfonk2", "RBfonk3", "RBfonk4", "RBfonk5"}, 0, {});
    radio_group({"RBTriggerUp", "RBTriggerDown"}, 0, {});
    if (missing("CHBsifirisareti")) {
      GtkWidget* b = add(gtk_check_button_new_with_label("Point to zero."), "CHBsifirisareti");
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(b), TRUE);
    }
    single("CHBsifirekseni", [] { return gtk_check_button_new_with_label("Draw zero axis."); });
    if (missing("CBTkanal")) combo("CBTkanal", {"Channel 1", "Channel 2"}, nullptr);
    // The order of the entries matters, since a selection is known by its index: 7 is 1ms/Div and
    // 8 is 500us/Div.
    if (missing("CBZolcek"))
      combo("CBZolcek",
            {"50 ms/Div", "40 ms/Div", "30 ms/Div", "20 ms/Div", "10 ms/Div", "5 ms/Div", "2 ms/Div",
             "1ms/Div", "500us/Div", "300us/Div", "200us/Div", "100us/Div", "50us/Div"},
            G_CALLBACK(on_CBZolcek_changed));
    // Names and handlers are paired by position, so both arrays must keep the same order.
    const char* volts[] = {"CBK1olcek", "CBK2olcek", "CBKFolcek"};
    GCallback volts_handlers[] = {G_CALLBACK(on_CBK1olcek_changed), G_CALLBACK(on_CBK2olcek_changed),
                                  G_CALLBACK(on_CBKFolcek_changed)};
    for (int i = 0; i < 3; ++i)
      if (missing(volts[i]))
        combo(volts[i], {"20 V/Div", "10 V/Div", "5 V/Div", "2 V/Div", "1 V/Div"}, volts_handlers[i]);
    if (missing("sbRefVolt")) {
      // The last argument, the page size, is 0 because GTK limits the value to upper minus page
      // size; otherwise 50.0 could not be reached.
      GtkObject* adj = gtk_adjustment_new(3.0, 0.3, 50.0, 0.01, 0.1, 0);
      GtkWidget* sb = add(gtk_spin_button_new(GTK_ADJUSTMENT(adj), 1, 2), "sbRefVolt");
      g_signal_connect(sb, "value_changed", G_CALLBACK(on_sbRefVolt_value_changed), nullptr);
    }
    if (missing("HSTseviye")) {
      GtkObject* adj = gtk_adjustment_new(0, -25, 25, 0.01, 0.1, 0);
      GtkWidget* s = add(gtk_hscale_new(GTK_ADJUSTMENT(adj)), "HSTseviye");
      gtk_widget_set_sensitive(s, FALSE);
    }
    if (missing("BTSeviyesifir")) {
      GtkWidget* b = add(gtk_button_new_with_label("0"), "BTSeviyesifir");
      g_signal_connect(b, "clicked", G_CALLBACK(on_BTSeviyesifir_clicked), nullptr);
    }
    if (!added_) return false;
    gtk_widget_show_all(window_);
    for (const char* name : {"IK1bagli", "IK2bagli", "IKFbagli"})
      if (created(name)) gtk_widget_hide(GTK_WIDGET(g_object_get_data(G_OBJECT(MainWin), name)));
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    // The display's start-up steps again, now for the stand-ins.
    release_drawing_resources();
    // The release just before gives up the resources of the earlier start-up, so the objects made
    // here replace them instead of leaving them without an owner.
    create_graphics_contexts();
    create_background_pixmaps();
    create_screen_pixmap();
    create_text_layout();
    // A new text combo has no active entry (-1), so the first channel is chosen here.
    if (GtkWidget* w = GTK_WIDGET(g_object_get_data(G_OBJECT(MainWin), "CBTkanal")))
      gtk_combo_box_set_active(GTK_COMBO_BOX(w), 0);
    // Needs the scale selectors in place, since combo() leaves them without an active entry.
    set_initial_scales();
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    return true;
  }

 private:
  static bool missing(const char* name) { return g_object_get_data(G_OBJECT(MainWin), name) == nullptr; }
  bool created(const char* name) {
    return g_object_get_data(G_OBJECT(MainWin), name) &&
           g_object_get_data(G_OBJECT(g_object_get_data(G_OBJECT(MainWin), name)), "display-stand-in");
  }

  // Makes the window and its box on first use, so a complete main window never causes an extra
  // one. Packing sinks the widget's floating reference, which leaves the box as its owner; callers
  // do not unref. The widget is registered with MainWin although it sits in another window,
  // because lookups by name go there.
  GtkWidget* add(GtkWidget* w, const char* name) {
    if (!window_) {
      window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      gtk_window_set_title(GTK_WINDOW(window_), "display stand-ins");
      box_root_ = gtk_vbox_new(FALSE, 0);
      gtk_container_add(GTK_CONTAINER(window_), box_root_);
    }
    gtk_box_pack_start(GTK_BOX(box_root_), w, FALSE, FALSE, 0);
    g_object_set_data(G_OBJECT(w), "display-stand-in", GINT_TO_POINTER(1));
    register_widget(MainWin, w, name);
    if (g_getenv("ONDULO_SHOW_STAND_INS")) g_printerr("display stand-in: %s\n", name);
    added_ = true;
    return w;
  }

  // Takes a function rather than a widget, so nothing is created when the name is already
  // registered.
  template <class Make>
  void single(const char* name, Make make) {
    if (missing(name)) add(make(), name);
  }

  // Only the first name is looked up: the group is taken as wholly present or wholly absent.
  // active must be a valid index into names, and handlers pair with the buttons by position, so
  // there may be fewer of them but not more.
  void radio_group(std::initializer_list<const char*> names, int active,
                   std::initializer_list<GCallback> handlers) {
    if (!missing(*names.begin())) return;
    GSList* group = nullptr;
    std::vector<GtkWidget*> buttons;
    for (const char* name : names) {
      GtkWidget* b = gtk_radio_button_new_with_label(group, name);
      // GTK puts each new button at the head of the group's list, so the head must be fetched
      // again before the next button joins.
      group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(b));
      buttons.push_back(add(b, name));
    }
    // Done before the handlers are connected, so choosing the initial button runs none of them.
    // GTK starts with the first button active.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(buttons[active]), TRUE);
    size_t i = 0;
    for (GCallback h : handlers) g_signal_connect(buttons[i++], "toggled", h, nullptr);
  }

  // Builds one channel's names from three spellings, because they differ for the third channel:
  // "3", "KF" and "Kf" give TBK3ac, HSKFypoz and RBKfnokta. Each control is tested separately,
  // except the points and lines pair, which radio_group treats as one.
  void channel(const char* n, const char* stem, const char* radio_stem, GCallback toggled, GCallback moved,
               GCallback sol, GCallback sifir, GCallback sag) {
    std::string tb = std::string("TBK") + n + "ac";
    if (missing(tb.c_str())) {
      GtkWidget* t = add(gtk_toggle_button_new(), tb.c_str());
      g_signal_connect(t, "toggled", toggled, nullptr);
    }
    // The images use F where the toggle uses 3, so channel 3 gets IKFbagli beside TBK3ac.
    std::string on = std::string("IK") + (n[0] == '3' ? "F" : n) + "bagli";
    std::string off = on + "degil";
    if (missing(on.c_str())) add(gtk_image_new_from_stock("gtk-yes", GTK_ICON_SIZE_BUTTON), on.c_str());
    if (missing(off.c_str())) add(gtk_image_new_from_stock("gtk-no", GTK_ICON_SIZE_BUTTON), off.c_str());
    std::string points = std::string("RB") + radio_stem + "nokta";
    std::string lines = std::string("RB") + radio_stem + "cizgi";
    // The strings are locals that outlive the call, so their c_str() pointers stay valid; index 1
    // starts the channel with lines.
    radio_group({points.c_str(), lines.c_str()}, 1, {});
    std::string hs = std::string("HS") + stem + "ypoz";
    if (missing(hs.c_str())) {
      GtkObject* adj = gtk_adjustment_new(0, -150, 150, 1, 10, 0);
      GtkWidget* s = add(gtk_hscale_new(GTK_ADJUSTMENT(adj)), hs.c_str());
      gtk_scale_set_draw_value(GTK_SCALE(s), FALSE);
      g_signal_connect(s, "value_changed", moved, nullptr);
    }
    const std::pair<const char*, GCallback> buttons[] = {{"sol", sol}, {"sifir", sifir}, {"sag", sag}};
    for (const auto& b : buttons) {
      // The same short text serves as button label and name ending: stem "K1" with "sol" gives
      // BK1sol.
      std::string name = std::string("B") + stem + b.first;
      if (missing(name.c_str())) {
        GtkWidget* w = add(gtk_button_new_with_label(b.first), name.c_str());
        g_signal_connect(w, "clicked", b.second, nullptr);
      }
    }
  }

  // Leaves the combo with no active entry, so the handler first runs when an entry is chosen
  // later. The caller must have checked that the name is missing; a null handler connects nothing.
  void combo(const char* name, std::initializer_list<const char*> entries, GCallback changed) {
    GtkWidget* c = gtk_combo_box_new_text();
    for (const char* e : entries) gtk_combo_box_append_text(GTK_COMBO_BOX(c), e);
    add(c, name);
    if (changed) g_signal_connect(c, "changed", changed, nullptr);
  }

  GtkWidget* window_ = nullptr;
  GtkWidget* box_root_ = nullptr;
  bool added_ = false;
};

}  // namespace display_test
