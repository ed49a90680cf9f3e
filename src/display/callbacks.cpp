// Start-up and window-close steps of the display: the screen pixmap, the text
// layout and the release of every drawing resource. The graphics contexts are
// made in colours.cpp, the backgrounds in backgrounds.cpp, the scales in
// scales.cpp; the handlers live beside the module they drive.
#include "display/callbacks.h"

#include "display/backgrounds.h"
#include "display/widgets.h"
#include "shell/state.h"

// GTK main thread, start-up: Ipixmap holds a copy of APaktif and image1 shows it.
void create_screen_pixmap() {
  GtkWidget* image1 = main_widget("image1");
  if (!image1 || !image1->window || !APaktif) return;
  Ipixmap = gdk_pixmap_new(image1->window, kScreenWidth, kScreenHeight, -1);
  gdk_draw_drawable(Ipixmap, gck1, APaktif, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
  gtk_image_set_from_pixmap(GTK_IMAGE(image1), Ipixmap, nullptr);
}

// GTK main thread, start-up. The caption export replaces the text before use.
void create_text_layout() {
  GtkWidget* image1 = main_widget("image1");
  if (!image1) return;
  layout = gtk_widget_create_pango_layout(image1, "NULL");
}

namespace {
void drop(GdkPixmap** pixmap) {
  if (*pixmap) g_object_unref(*pixmap);
  *pixmap = nullptr;
}
void drop(GdkGC** gc) {
  if (*gc) g_object_unref(*gc);
  *gc = nullptr;
}
}  // namespace

// GTK main thread, window close: the 25 backgrounds, then Ipixmap, then the
// four contexts. image1 keeps its own reference to Ipixmap.
void release_drawing_resources() {
  for (int s = 0; s < kSchemes; ++s)
    for (int style = 0; style < kGridStyles; ++style) drop(background_slot(style, static_cast<Scheme>(s)));
  APaktif = nullptr;
  drop(&Ipixmap);
  drop(&gck1);
  drop(&gck2);
  drop(&gckf);
  drop(&gcbeyaz);
}
