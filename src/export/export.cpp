#include "export/export.h"

#include <glib/gstdio.h>

#include <string>

#include "core/geometry.h"
#include "core/hata.h"
#include "core/registry.h"
#include "core/state.h"
#include "export/filename.h"

namespace {

// The margin grey of the screen backgrounds, so the strip reads as part of
// the screen.
constexpr guint32 kStripColourRgba = (kMarginGrey << 8) | 0xff;
constexpr int kCaptionY = 3;

struct CaptionText {
  const char* prefix;
  const char* combo;
  int x;
  GdkGC** gc;  // looked at when drawing: the colours may change at any time
};

// The scale readings are symbols, the same in every language, so they are
// not translated.
const CaptionText kCaptionTexts[] = {
    {"K1:", "CBK1olcek", 23, &gck1},
    {"K2:", "CBK2olcek", 96, &gck2},
    {"Kf:", "CBKFolcek", 169, &gckf},
    {"Zmn:", "CBZolcek", 240, &gcbeyaz},
};

// The active entry text of a combo box, or an empty text (caller frees).
gchar* active_text(const char* name) {
  GtkWidget* combo = lookup_widget(MainWin, name);
  gchar* text = combo ? gtk_combo_box_get_active_text(GTK_COMBO_BOX(combo)) : nullptr;
  return text ? text : g_strdup("");
}

// A fresh 321 x 20 grey strip for the screen's drawable, with the four scale
// texts on it (caller unrefs).
GdkPixmap* draw_caption_strip() {
  GtkWidget* image1 = lookup_widget(MainWin, "image1");
  GdkWindow* window = image1 ? gtk_widget_get_window(image1) : nullptr;
  // Before image1 is realized, Ipixmap (made for the same screen) gives the depth.
  GdkDrawable* like = window ? GDK_DRAWABLE(window) : GDK_DRAWABLE(Ipixmap);
  GdkPixmap* strip = gdk_pixmap_new(like, kScreenWidth, kCaptionHeight, -1);

  GdkPixbuf* grey = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kScreenWidth, kCaptionHeight);
  gdk_pixbuf_fill(grey, kStripColourRgba);
  gdk_draw_pixbuf(strip, nullptr, grey, 0, 0, 0, 0, kScreenWidth, kCaptionHeight, GDK_RGB_DITHER_NONE, 0, 0);
  g_object_unref(grey);

  for (const CaptionText& caption : kCaptionTexts) {
    gchar* entry = active_text(caption.combo);
    gchar* text = g_strconcat(caption.prefix, entry, nullptr);
    pango_layout_set_text(layout, text, -1);
    gdk_draw_layout(strip, *caption.gc, caption.x, kCaptionY, layout);
    g_free(text);
    g_free(entry);
  }
  return strip;
}

// The screen with its caption strip as one 321 x 321 RGB picture (caller
// unrefs).
GdkPixbuf* compose_picture() {
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kScreenWidth, kPictureHeight);
  gdk_pixbuf_get_from_drawable(picture, Ipixmap, nullptr, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
  GdkPixmap* strip = draw_caption_strip();
  gdk_pixbuf_get_from_drawable(picture, strip, nullptr, 0, 0, 0, kScreenHeight, kScreenWidth, kCaptionHeight);
  g_object_unref(strip);
  return picture;
}

// The file name from the save controls, read now (the counter before the save
// moves it).
std::string file_name_from_controls(std::string* format) {
  GtkWidget* entry = lookup_widget(MainWin, "Edosya");
  GtkWidget* numbering = lookup_widget(MainWin, "CHBsayieki");
  GtkWidget* separator = lookup_widget(MainWin, "CBarayakoy");
  GtkWidget* counter = lookup_widget(MainWin, "SBdsayac");
  gchar* format_text = active_text("CBbicim");
  *format = format_text;
  g_free(format_text);
  return picture_file_name(entry ? gtk_entry_get_text(GTK_ENTRY(entry)) : "",
                           numbering && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(numbering)),
                           separator ? gtk_combo_box_get_active(GTK_COMBO_BOX(separator)) : -1,
                           counter ? gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(counter)) : 1, *format);
}

// A file written a moment ago is not yet in the chooser's list (the chooser
// learns of it from its folder monitor, on the main loop), and the chooser
// ignores a request to select a file it does not list. The save then asks
// again from here until the chooser lists it.
struct PendingSelection {
  GtkFileChooser* chooser;  // own reference while pending
  gchar* path;
  int tries_left;
  gulong destroy_handler;
};

// Asks the chooser to select `path` and tells whether it now has. While the
// chooser is still reading its folder it accepts the request for later but
// drops it when the file was written after the listing began.
bool select_now(GtkFileChooser* chooser, const gchar* path) {
  if (!gtk_file_chooser_select_filename(chooser, path)) return false;
  gchar* selected = gtk_file_chooser_get_filename(chooser);
  const bool done = g_strcmp0(selected, path) == 0;
  g_free(selected);
  return done;
}

constexpr guint kSelectRetryMs = 20;
constexpr int kSelectTries = 250;  // five seconds; the monitor is far quicker
guint pending_selection_source = 0;

void drop_pending_selection(gpointer data) {
  auto* pending = static_cast<PendingSelection*>(data);
  g_signal_handler_disconnect(pending->chooser, pending->destroy_handler);
  g_object_unref(pending->chooser);
  g_free(pending->path);
  delete pending;
}

// GTK main thread (timeout).
gboolean retry_selection(gpointer data) {
  auto* pending = static_cast<PendingSelection*>(data);
  bool done = --pending->tries_left <= 0;
  if (!done) {
    // Once the user has gone to another folder the file is of no interest.
    gchar* folder = gtk_file_chooser_get_current_folder(pending->chooser);
    gchar* parent = g_path_get_dirname(pending->path);
    done = (folder && g_strcmp0(folder, parent) != 0) || select_now(pending->chooser, pending->path);
    g_free(parent);
    g_free(folder);
  }
  if (done) pending_selection_source = 0;
  return done ? FALSE : TRUE;
}

// GTK main thread ("destroy" of the chooser): a closing window ends the wait.
void cancel_pending_selection(GtkWidget*, gpointer) {
  if (!pending_selection_source) return;
  g_source_remove(pending_selection_source);
  pending_selection_source = 0;
}

// Selects `path` in the chooser now, or as soon as the chooser lists it. A
// later save replaces an earlier request that is still waiting.
void select_saved_file(GtkWidget* chooser, const gchar* path) {
  cancel_pending_selection(nullptr, nullptr);
  if (select_now(GTK_FILE_CHOOSER(chooser), path)) return;
  auto* pending =
      new PendingSelection{GTK_FILE_CHOOSER(g_object_ref(chooser)), g_strdup(path), kSelectTries, 0};
  pending->destroy_handler =
      g_signal_connect(chooser, "destroy", G_CALLBACK(cancel_pending_selection), nullptr);
  pending_selection_source = g_timeout_add_full(G_PRIORITY_DEFAULT, kSelectRetryMs, retry_selection, pending,
                                                drop_pending_selection);
}

bool path_exists(const gchar* path) {
  GStatBuf st;
  return g_lstat(path, &st) == 0;
}

}  // namespace

void on_Mkaydet_activate(GtkMenuItem*, gpointer) {
  if (!MainWin || !Ipixmap) return;  // the drawing resources go with the window
  GtkWidget* chooser = lookup_widget(MainWin, "filechooserwidget1");
  if (!chooser) return;

  GdkPixbuf* picture = compose_picture();
  std::string format;
  const std::string name = file_name_from_controls(&format);

  // A location that is no local folder gives none: nothing to write to.
  gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
  if (!folder) {
    g_object_unref(picture);
    return;
  }
  gchar* path = g_strconcat(folder, G_DIR_SEPARATOR_S, name.c_str(), nullptr);

  const bool existed = path_exists(path);
  GError* error = nullptr;
  if (gdk_pixbuf_save(picture, path, format.c_str(), &error, nullptr)) {
    // Selecting it makes the preview show the picture just written.
    select_saved_file(chooser, path);
    GtkWidget* numbering = lookup_widget(MainWin, "CHBsayieki");
    GtkWidget* counter = lookup_widget(MainWin, "SBdsayac");
    if (numbering && counter && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(numbering)))
      gtk_spin_button_spin(GTK_SPIN_BUTTON(counter), GTK_SPIN_STEP_FORWARD, 1);
  } else {
    // The library may leave an empty or cut-off file behind (a full disk
    // shows only when the file is closed). A file that was not there before
    // is ours and is no picture: remove it, so nobody mistakes it for one.
    // A file that was there before is left alone.
    if (!existed && path_exists(path)) g_unlink(path);
    hata_detail(kErrSavePicture, error ? error->message : nullptr);
    g_clear_error(&error);
  }

  g_free(path);
  g_free(folder);
  g_object_unref(picture);
}

void on_Bkaydet_clicked(GtkButton*, gpointer) { on_Mkaydet_activate(nullptr, nullptr); }

void on_filechooserwidget1_current_folder_changed(GtkFileChooser* filechooser, gpointer) {
  gchar* folder = gtk_file_chooser_get_current_folder(filechooser);
  if (!folder) return;
  if (GtkWidget* label = lookup_widget(MainWin, "Ldizin")) gtk_label_set_text(GTK_LABEL(label), folder);
  g_free(folder);
}

void on_filechooserwidget1_selection_changed(GtkFileChooser* filechooser, gpointer) {
  gchar* filename = gtk_file_chooser_get_filename(filechooser);
  if (!filename) return;
  // Folders and files that are no picture fail to load; the preview then
  // keeps what it showed.
  if (GdkPixbuf* picture = gdk_pixbuf_new_from_file(filename, nullptr)) {
    if (GtkWidget* image2 = lookup_widget(MainWin, "image2"))
      gtk_image_set_from_pixbuf(GTK_IMAGE(image2), picture);
    g_object_unref(picture);
  }
  g_free(filename);
}
