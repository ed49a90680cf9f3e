#include "ui/screen_choice.h"

#include "core/registry.h"
#include "core/state.h"
#include "display/screen.h"
#include "display/screen_size.h"
#include "signal/geometry.h"

namespace {

bool fitting = false;

GtkWidget* widget(const char* name) { return MainWin ? lookup_widget(MainWin, name) : nullptr; }

// How a child lies in its box.
struct Packing {
  const char* box;
  const char* child;
  gboolean expand, fill;
  guint padding;
  GtkPackType pack;
};

// The boxes whose children share the window's room: at start-up the status
// bar's row takes the height a larger window gives, and the separator
// beside the toolbar and the control column its width. Fitting gives both
// to the screen's column.
struct Room {
  const char* box;
  const char* child;
  gboolean expand_when_fitting;
};
constexpr Room kRoom[] = {
    {"vbox1", "hbox3", TRUE}, {"vbox1", "hbox6", FALSE}, {"hbox3", "vseparator3", FALSE},
    {"hbox3", "vbox2", TRUE}, {"hbox3", "vbox9", FALSE}, {"vbox2", "eventbox1", TRUE},
};
constexpr int kRoomCount = sizeof kRoom / sizeof kRoom[0];
// The packing as built, to go back to.
Packing built[kRoomCount];
bool built_known = false;

void remember_built_packing() {
  if (built_known) return;
  for (int i = 0; i < kRoomCount; ++i) {
    Packing& p = built[i];
    p = Packing{kRoom[i].box, kRoom[i].child, FALSE, FALSE, 0, GTK_PACK_START};
    GtkWidget* box = widget(p.box);
    GtkWidget* child = widget(p.child);
    if (box && child)
      gtk_box_query_child_packing(GTK_BOX(box), child, &p.expand, &p.fill, &p.padding, &p.pack);
  }
  built_known = true;
}

void set_packing(bool fit) {
  remember_built_packing();
  for (int i = 0; i < kRoomCount; ++i) {
    const Packing& p = built[i];
    GtkWidget* box = widget(p.box);
    GtkWidget* child = widget(p.child);
    if (!box || !child) continue;
    const gboolean expand = fit ? kRoom[i].expand_when_fitting : p.expand;
    gtk_box_set_child_packing(GTK_BOX(box), child, expand, fit ? expand : p.fill, p.padding, p.pack);
  }
  // The screen's horizontal scroll bar, shown at start-up, would only take
  // room from a screen that fits.
  if (GtkWidget* scrolled = widget("scrolledwindow2"))
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), fit ? GTK_POLICY_NEVER : GTK_POLICY_ALWAYS,
                                   GTK_POLICY_NEVER);
}

// The read-out and the "Save Display" frame stand under the screen; fitting,
// they go to the foot of the control column instead, so that the screen's
// column gives the screen all its height (a maximised window on a 1080-row
// display would otherwise leave it under 800 rows).
constexpr const char* kUnderScreen[] = {"eventbox2", "frame8"};

void move_under_screen(bool fit) {
  GtkWidget* column = widget("vbox2");
  GtkWidget* controls = widget("vbox9");
  if (!column || !controls) return;
  int position = 1;  // after eventbox1, the screen
  for (const char* name : kUnderScreen) {
    GtkWidget* child = widget(name);
    if (!child) continue;
    GtkWidget* to = fit ? controls : column;
    if (gtk_widget_get_parent(child) != to) {
      gtk_widget_reparent(child, to);
      gtk_box_set_child_packing(GTK_BOX(to), child, FALSE, FALSE, 0, GTK_PACK_START);
    }
    if (!fit) gtk_box_reorder_child(GTK_BOX(column), child, position++);
  }
}

// The screen `g` in a window that fits around it (not resizable), or with
// `fit`, in a resizable window whose room the viewport reports.
void choose(const ScreenGeometry& g, bool fit) {
  GtkWidget* viewport = widget("viewport2");
  GtkWidget* window = MainWin;
  if (!viewport || !window) return;
  fitting = fit;
  set_packing(fit);
  move_under_screen(fit);
  // Fitting, the screen asks for no more than at start-up, so the window can
  // be made smaller again down to its start-up size.
  const ScreenGeometry asked = fit ? kStartScreen : g;
  gtk_widget_set_size_request(viewport, asked.width(), asked.height());
  gtk_window_set_resizable(GTK_WINDOW(window), fit ? TRUE : FALSE);
  if (!fit)
    change_screen_size(g);
  else if (viewport->allocation.width > 1)
    change_screen_size(screen_fitting(viewport->allocation.width, viewport->allocation.height));
}

}  // namespace

// GTK main thread.
void on_screen_size_menu_item_toggled(GtkCheckMenuItem* item, gpointer) {
  if (!gtk_check_menu_item_get_active(item)) return;
  for (const ScreenSizeChoice& choice : kScreenSizeChoices) {
    if (widget(choice.menu_item) != GTK_WIDGET(item)) continue;
    const bool fit = choice.trace_pixels == 0;
    choose(fit ? kStartScreen : screen_for_trace_size(choice.trace_pixels), fit);
  }
}

// GTK main thread.
void on_MScales_toggled(GtkCheckMenuItem* item, gpointer) {
  set_scales_on_screen_value(gtk_check_menu_item_get_active(item));
  // The scales are drawn over the picture, never into it: the screen's
  // expose (and every frame's copy) writes them.
  if (GtkWidget* image1 = widget("image1")) gtk_widget_queue_draw(image1);
}

// GTK main thread.
void on_viewport2_size_allocate(GtkWidget*, GtkAllocation* allocation, gpointer) {
  if (!fitting) return;
  change_screen_size(screen_fitting(allocation->width, allocation->height));
}
