// Start-up and window-close steps of the display: the screen pixmap, the text
// layout and the release of every drawing resource. The graphics contexts are
// made in colours.cpp, the backgrounds in backgrounds.cpp, the scales in
// scales.cpp; the handlers live beside the module they drive.
#include "display/screen.h"

#include <gtk/gtk.h>

#include <cmath>

#include "core/state.h"
#include "display/backgrounds.h"
#include "display/cursors.h"
#include "display/frame.h"
#include "display/screen_marks.h"
#include "display/screen_size.h"
#include "display/widgets.h"
#include "signal/geometry.h"

namespace {}  // namespace

// Where image1 puts Ipixmap inside its allocation: GtkImage's own placement
// (alignment, padding, mirrored for right-to-left).
GdkRectangle screen_picture_rect(GtkWidget* image) {
  gfloat xalign = 0.5f, yalign = 0.5f;
  gint xpad = 0, ypad = 0;
  gtk_misc_get_alignment(GTK_MISC(image), &xalign, &yalign);
  gtk_misc_get_padding(GTK_MISC(image), &xpad, &ypad);
  if (gtk_widget_get_direction(image) != GTK_TEXT_DIR_LTR) xalign = 1.0f - xalign;
  const GtkAllocation& a = image->allocation;
  GdkRectangle r;
  r.x = static_cast<gint>(std::floor(a.x + xpad + (a.width - image->requisition.width) * xalign));
  r.y = static_cast<gint>(std::floor(a.y + ypad + (a.height - image->requisition.height) * yalign));
  r.width = screen_geometry().width();
  r.height = screen_geometry().height();
  return r;
}

namespace {

// GTK main thread: expose of the screen's viewport. The viewport fills its
// background only where image1's picture does not cover it, then image1
// copies Ipixmap: every pixel is painted once, so without double buffering
// the background never shows through the picture for a moment.
gboolean paint_screen_once(GtkWidget* viewport, GdkEventExpose* event, gpointer) {
  if (event->window != GTK_VIEWPORT(viewport)->bin_window) return FALSE;
  // The window shows again what it showed before it was hidden: first the
  // picture that waited meanwhile.
  bring_screen_up_to_date();
  GtkWidget* image = gtk_bin_get_child(GTK_BIN(viewport));
  if (!image || !GTK_IS_IMAGE(image) || gtk_image_get_storage_type(GTK_IMAGE(image)) != GTK_IMAGE_PIXMAP)
    return FALSE;
  GdkPixmap* shown = nullptr;
  gtk_image_get_pixmap(GTK_IMAGE(image), &shown, nullptr);
  gint width = 0, height = 0;
  if (shown) gdk_drawable_get_size(shown, &width, &height);
  if (width != screen_geometry().width() || height != screen_geometry().height()) return FALSE;

  const GdkRectangle picture = screen_picture_rect(image);
  GdkRegion* margin = gdk_region_copy(event->region);
  GdkRegion* covered = gdk_region_rectangle(&picture);
  gdk_region_subtract(margin, covered);
  gdk_region_destroy(covered);
  GdkRectangle* pieces = nullptr;
  gint count = 0;
  gdk_region_get_rectangles(margin, &pieces, &count);
  for (gint i = 0; i < count; ++i)
    gtk_paint_flat_box(viewport->style, event->window, GTK_STATE_NORMAL, GTK_SHADOW_NONE, &pieces[i],
                       viewport, "viewportbin", 0, 0, -1, -1);
  g_free(pieces);
  gdk_region_destroy(margin);
  gtk_container_propagate_expose(GTK_CONTAINER(viewport), image, event);
  draw_screen_marks(event->window, picture.x, picture.y, &event->area);
  draw_cursors(event->window, picture.x, picture.y, &event->area);
  return TRUE;
}

}  // namespace

bool screen_pixel_at(double x_root, double y_root, int* x, int* y) {
  GtkWidget* image = main_widget("image1");
  GtkWidget* viewport = image ? gtk_widget_get_parent(image) : nullptr;
  if (!viewport || !GTK_IS_VIEWPORT(viewport) || !gtk_widget_get_realized(viewport)) return false;
  gint origin_x = 0, origin_y = 0;
  gdk_window_get_origin(GTK_VIEWPORT(viewport)->bin_window, &origin_x, &origin_y);
  const GdkRectangle picture = screen_picture_rect(image);
  *x = static_cast<int>(std::floor(x_root)) - origin_x - picture.x;
  *y = static_cast<int>(std::floor(y_root)) - origin_y - picture.y;
  return true;
}

// GTK main thread, start-up: Ipixmap holds a copy of APaktif and image1 shows it.
void create_screen_pixmap() {
  GtkWidget* image1 = main_widget("image1");
  if (!image1 || !image1->window || !APaktif) return;
  Ipixmap = gdk_pixmap_new(image1->window, kScreenWidth, kScreenHeight, -1);
  gdk_draw_drawable(Ipixmap, gck1, APaktif, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
  gtk_image_set_from_pixmap(GTK_IMAGE(image1), Ipixmap, nullptr);
  g_object_set_data(G_OBJECT(image1), "pictures-shown", const_cast<unsigned long*>(&pictures_shown()));
  // The tick composes every frame off screen in Ipixmap and copies it onto
  // the window itself, the one copy of the frame; GTK repaints only what
  // other windows uncovered. Double buffering those repaints again would
  // cost a pixmap and two more full-size copies in the X server.
  gtk_widget_set_double_buffered(image1, FALSE);
  GtkWidget* viewport = gtk_widget_get_parent(image1);
  if (viewport && GTK_IS_VIEWPORT(viewport)) {
    gtk_widget_set_double_buffered(viewport, FALSE);
    g_signal_connect(viewport, "expose-event", G_CALLBACK(paint_screen_once), nullptr);
  }
}

// GTK main thread.
void change_screen_size(const ScreenGeometry& g) {
  const ScreenGeometry old = screen_geometry();
  if (g == old) return;
  set_screen_geometry_value(g);
  cursors_change_screen(old, g);
  GtkWidget* image1 = main_widget("image1");
  if (!image1 || !image1->window || !Ipixmap) return;
  GdkPixmap* pixmap = gdk_pixmap_new(image1->window, g.width(), g.height(), -1);
  if (GdkPixmap* background = screen_background())
    gdk_draw_drawable(pixmap, gck1, background, 0, 0, 0, 0, g.width(), g.height());
  // image1 holds its own reference to the pixmap it shows, and drops it here.
  gtk_image_set_from_pixmap(GTK_IMAGE(image1), pixmap, nullptr);
  g_object_unref(Ipixmap);
  Ipixmap = pixmap;
  // The views draw the picture again at the new size: at the next tick, or
  // now while capture is stopped.
  screen_needs_redrawing();
  gtk_widget_queue_draw(image1);
}

// GTK main thread, start-up. The caption export replaces the text before use.
// Small enough that "K1:20 V/Div" fits its 73-pixel slot and
// "Zmn:500us/Div" the 81 pixels left of the picture's edge.
const char kCaptionFont[] = "Sans 7";

void create_text_layout() {
  GtkWidget* image1 = main_widget("image1");
  if (!image1) return;
  // The caption of a saved picture writes its four scale texts 73 pixels
  // apart with the screen widget's font; the usual desktop default (10 pt)
  // runs them into each other and cuts off the last, so the screen widget,
  // which shows no text of its own, gets a small one.
  PangoFontDescription* caption_font = pango_font_description_from_string(kCaptionFont);
  gtk_widget_modify_font(image1, caption_font);
  pango_font_description_free(caption_font);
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
  release_screen_background();
  APaktif = nullptr;
  drop(&Ipixmap);
  drop(&gck1);
  drop(&gck2);
  drop(&gckf);
  drop(&gcbeyaz);
}
