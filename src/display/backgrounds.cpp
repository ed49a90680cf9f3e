#include "display/backgrounds.h"

#include <vector>

#include "core/state.h"
#include "display/frame.h"
#include "display/screen_size.h"
#include "display/widgets.h"

GdkPixmap** background_slot(int style, Scheme scheme) {
  static GdkPixmap** const kSlots[kGridStyles][kSchemes] = {
      {&API0kirmizi, &API0yesil, &API0sari, &API0gri, &API0turuncu},
      {&API1kirmizi, &API1yesil, &API1sari, &API1gri, &API1turuncu},
      {&API2kirmizi, &API2yesil, &API2sari, &API2gri, &API2turuncu},
      {&API3kirmizi, &API3yesil, &API3sari, &API3gri, &API3turuncu},
      {&API4kirmizi, &API4yesil, &API4sari, &API4gri, &API4turuncu},
  };
  return kSlots[style][static_cast<int>(scheme)];
}

namespace {

// A channel of 8 bits widened to `bits` by repeating its top bits, so that
// 0xFF stays full and reading back returns the same 8 bits.
guint32 widen(uint8_t c, int bits) {
  guint32 v = c;
  for (int have = 8; have < bits; have += 8) v = (v << 8) | c;
  const int extra = ((bits + 7) / 8) * 8 - bits;
  return v >> extra;
}

// GTK main thread. Draws an RGB picture of the screen's size into `pixmap`.
// GdkRGB converts to visuals of up to 8 bits a channel and draws black on
// deeper ones (a 30-bit display has 10); there each pixel is made from the
// visual's masks instead.
void draw_rgb_picture(GdkPixmap* pixmap, GdkGC* gc, const uint8_t* rgb, int rowstride, int width,
                      int height) {
  GdkVisual* visual = gdk_drawable_get_visual(GDK_DRAWABLE(pixmap));
  const bool deep = visual && visual->type == GDK_VISUAL_TRUE_COLOR &&
                    (visual->red_prec > 8 || visual->green_prec > 8 || visual->blue_prec > 8);
  if (!deep) {
    gdk_draw_rgb_image(pixmap, gc, 0, 0, width, height, GDK_RGB_DITHER_NONE, const_cast<uint8_t*>(rgb),
                       rowstride);
    return;
  }
  GdkImage* image = gdk_image_new(GDK_IMAGE_NORMAL, visual, width, height);
  if (!image) return;
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = rgb + static_cast<size_t>(y) * rowstride;
    for (int x = 0; x < width; ++x, p += 3)
      gdk_image_put_pixel(image, x, y,
                          widen(p[0], visual->red_prec) << visual->red_shift |
                              widen(p[1], visual->green_prec) << visual->green_shift |
                              widen(p[2], visual->blue_prec) << visual->blue_shift);
  }
  gdk_draw_image(pixmap, gc, image, 0, 0, 0, 0, width, height);
  g_object_unref(image);
}

// The background of another size than the 25 of start-up: the active
// choice's picture painted at that size when first asked for, kept until
// the choice or the size changes (one picture of the size a frame copies;
// 25 of them at 1000 x 1000 would hold 100 MiB in the X server).
GdkPixmap* sized = nullptr;
GdkPixmap* sized_for = nullptr;  // the start-up background it stands for
ScreenGeometry sized_at;

// The style and scheme of a start-up background.
bool choice_of(GdkPixmap* background, int* style, Scheme* scheme) {
  for (int s = 0; s < kSchemes; ++s)
    for (int g = 0; g < kGridStyles; ++g)
      if (background && *background_slot(g, static_cast<Scheme>(s)) == background) {
        *style = g;
        *scheme = static_cast<Scheme>(s);
        return true;
      }
  return false;
}

}  // namespace

// GTK main thread.
GdkPixmap* screen_background() {
  const ScreenGeometry& g = screen_geometry();
  if (g == kStartScreen || !APaktif) return APaktif;
  if (sized && sized_for == APaktif && sized_at == g) return sized;
  int style = 0;
  Scheme scheme = Scheme::yesil;
  if (!choice_of(APaktif, &style, &scheme)) return APaktif;
  release_screen_background();
  const int rowstride = 3 * g.width();
  std::vector<uint8_t> rgb(static_cast<size_t>(rowstride) * g.height());
  fill_background_rgb(style, scheme, rgb.data(), rowstride, g);
  sized = gdk_pixmap_new(APaktif, g.width(), g.height(), -1);
  GdkGC* gc = gdk_gc_new(sized);
  draw_rgb_picture(sized, gc, rgb.data(), rowstride, g.width(), g.height());
  g_object_unref(gc);
  sized_for = APaktif;
  sized_at = g;
  return sized;
}

// GTK main thread.
void release_screen_background() {
  if (sized) g_object_unref(sized);
  sized = nullptr;
  sized_for = nullptr;
}

// GTK main thread.
Scheme active_scheme() {
  int style = 0;
  Scheme scheme = Scheme::yesil;
  choice_of(APaktif, &style, &scheme);
  return scheme;
}

// GTK main thread.
void create_background_pixmaps() {
  GtkWidget* image1 = main_widget("image1");
  if (!image1 || !image1->window) return;
  const int rowstride = 3 * kScreenWidth;
  std::vector<uint8_t> rgb(static_cast<size_t>(rowstride) * kScreenHeight);
  GdkGC* gc = nullptr;
  // Start-up order: colour by colour, grid styles 0..4 within each.
  for (int s = 0; s < kSchemes; ++s) {
    for (int style = 0; style < kGridStyles; ++style) {
      Scheme scheme = static_cast<Scheme>(s);
      GdkPixmap* pixmap = gdk_pixmap_new(image1->window, kScreenWidth, kScreenHeight, -1);
      if (!gc) gc = gdk_gc_new(pixmap);
      fill_background_rgb(style, scheme, rgb.data(), rowstride);
      draw_rgb_picture(pixmap, gc, rgb.data(), rowstride, kScreenWidth, kScreenHeight);
      *background_slot(style, scheme) = pixmap;
    }
  }
  if (gc) g_object_unref(gc);
  APaktif = API3yesil;
}

// GTK main thread.
void show_background(GdkPixmap* background) {
  if (!background) return;
  APaktif = background;
  const ScreenGeometry& g = screen_geometry();
  if (Ipixmap && gck1)
    gdk_draw_drawable(Ipixmap, gck1, screen_background(), 0, 0, 0, 0, g.width(), g.height());
  mark_screen_stale();
  if (GtkWidget* image1 = main_widget("image1")) gtk_widget_queue_draw(image1);
}

namespace {

const char* const kGridButtons[kGridStyles] = {"RBizgarayok", "RBizgara1", "RBizgara2", "RBizgara3",
                                               "RBizgara4"};
// Tested in this order by the grid handlers.
const char* const kSchemeButtons[kSchemes] = {"RBGyesil", "RBGturuncu", "RBGkirmizi", "RBGsari", "RBGgri"};
const Scheme kSchemeButtonSchemes[kSchemes] = {Scheme::yesil, Scheme::turuncu, Scheme::kirmizi, Scheme::sari,
                                               Scheme::gri};

// GTK main thread. A radio group emits "toggled" for the button that goes
// off as well; only the one switched on chooses.
void scheme_chosen(GtkToggleButton* button, Scheme scheme) {
  if (!gtk_toggle_button_get_active(button)) return;
  for (int style = 0; style < kGridStyles; ++style) {
    if (toggle_active(kGridButtons[style])) {
      show_background(*background_slot(style, scheme));
      return;
    }
  }
  show_background(APaktif);
}

void grid_chosen(GtkToggleButton* button, int style) {
  if (!gtk_toggle_button_get_active(button)) return;
  for (int i = 0; i < kSchemes; ++i) {
    if (toggle_active(kSchemeButtons[i])) {
      show_background(*background_slot(style, kSchemeButtonSchemes[i]));
      return;
    }
  }
  show_background(APaktif);
}

// GTK main thread: switching an active radio button on again emits nothing.
void switch_on(const char* name) {
  if (GtkWidget* w = main_widget(name)) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), TRUE);
}

}  // namespace

// All handlers below: GTK main thread.
void on_RBizgarayok_toggled(GtkToggleButton* b, gpointer) { grid_chosen(b, 0); }
void on_RBizgara1_toggled(GtkToggleButton* b, gpointer) { grid_chosen(b, 1); }
void on_RBizgara2_toggled(GtkToggleButton* b, gpointer) { grid_chosen(b, 2); }
void on_RBizgara3_toggled(GtkToggleButton* b, gpointer) { grid_chosen(b, 3); }
void on_RBizgara4_toggled(GtkToggleButton* b, gpointer) { grid_chosen(b, 4); }
void on_RBGyesil_toggled(GtkToggleButton* b, gpointer) { scheme_chosen(b, Scheme::yesil); }
void on_RBGturuncu_toggled(GtkToggleButton* b, gpointer) { scheme_chosen(b, Scheme::turuncu); }
void on_RBGkirmizi_toggled(GtkToggleButton* b, gpointer) { scheme_chosen(b, Scheme::kirmizi); }
void on_RBGsari_toggled(GtkToggleButton* b, gpointer) { scheme_chosen(b, Scheme::sari); }
void on_RBGgri_toggled(GtkToggleButton* b, gpointer) { scheme_chosen(b, Scheme::gri); }

void on_ICMyesil_activate(GtkMenuItem*, gpointer) { switch_on("RBGyesil"); }
void on_ICMturuncu_activate(GtkMenuItem*, gpointer) { switch_on("RBGturuncu"); }
void on_ICMkirmizi_activate(GtkMenuItem*, gpointer) { switch_on("RBGkirmizi"); }
void on_ICMgri_activate(GtkMenuItem*, gpointer) { switch_on("RBGgri"); }
void on_ICMsari_activate(GtkMenuItem*, gpointer) { switch_on("RBGsari"); }
void on_ICMizgara1_activate(GtkMenuItem*, gpointer) { switch_on("RBizgara1"); }
void on_ICMizgara2_activate(GtkMenuItem*, gpointer) { switch_on("RBizgara2"); }
void on_ICMizgara3_activate(GtkMenuItem*, gpointer) { switch_on("RBizgara3"); }
void on_ICMizgarayok_activate(GtkMenuItem*, gpointer) { switch_on("RBizgarayok"); }
