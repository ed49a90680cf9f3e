#include "export/export.h"

#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/channel_table.h"
#include "core/hata.h"
#include "core/registry.h"
#include "core/state.h"
#include "display/cursors.h"
#include "display/measurements_window.h"
#include "display/refresh.h"
#include "display/screen_marks.h"
#include "display/screen_size.h"
#include "export/save_note.h"
#include "signal/filename.h"
#include "signal/geometry.h"
#include "signal/i18n.h"
#include "signal/safe_write.h"
#include "signal/taken_with.h"

namespace {

// The margin grey of the screen backgrounds, so the strip reads as part of
// the screen.
constexpr GdkColor kStripColour = {0, (kMarginGrey >> 16 & 0xFF) * 0x101, (kMarginGrey >> 8 & 0xFF) * 0x101,
                                   (kMarginGrey & 0xFF) * 0x101};

// The active entry text of a combo box, or an empty text (caller frees).
gchar* active_text(const char* name) {
  GtkWidget* combo = lookup_widget(MainWin, name);
  gchar* text = combo ? gtk_combo_box_get_active_text(GTK_COMBO_BOX(combo)) : nullptr;
  return text ? text : g_strdup("");
}

void draw_caption_text(GdkPixmap* strip, const std::string& text, int x, GdkGC* gc) {
  pango_layout_set_text(layout, text.c_str(), -1);
  gdk_draw_layout(strip, gc, x, kCaptionTextTop, layout);
}

// A fresh grey strip as wide as the screen `g` (321 x 20 at start-up) for
// the screen's drawable, with the picture's scale texts on it, their columns
// spread over its width (caller unrefs).
GdkPixmap* draw_caption_strip(const Picture& picture, const ScreenGeometry& g) {
  GtkWidget* image1 = lookup_widget(MainWin, "image1");
  GdkWindow* window = image1 ? gtk_widget_get_window(image1) : nullptr;
  // Before image1 is realized, Ipixmap (made for the same screen) gives the depth.
  GdkDrawable* like = window ? GDK_DRAWABLE(window) : GDK_DRAWABLE(Ipixmap);
  GdkPixmap* strip = gdk_pixmap_new(like, g.width(), kCaptionHeight, -1);

  // Filled through a context's colour, which the toolkit finds on a display
  // of any depth (its RGB picture drawing draws black at 30 bits).
  GdkGC* grey = gdk_gc_new(strip);
  gdk_gc_set_rgb_fg_color(grey, &kStripColour);
  gdk_draw_rectangle(strip, grey, TRUE, 0, 0, g.width(), kCaptionHeight);
  g_object_unref(grey);

  const char* prefix[kTraceCount];
  for (int t = 0; t < kTraceCount; ++t) prefix[t] = kChannels[t].caption;
  const CaptionTexts caption = caption_texts(picture, prefix);
  if (caption.spectrum) {
    // The scales of a spectrum picture, left to right from where the time
    // view's first text starts, in the fixed white: the texts name no trace.
    constexpr int kGap = 12;
    int x = g.caption_channel_left(kTraceC1);
    for (const std::string& text : caption.spectrum_texts) {
      draw_caption_text(strip, text, x, gcbeyaz);
      int width = 0, height = 0;
      pango_layout_get_pixel_size(layout, &width, &height);
      x += width + kGap;
    }
    return strip;
  }
  // The scale readings are symbols, the same in every language, so they are
  // not translated. The colours are looked at now: they may change at any time.
  for (int t = 0; t < kTraceCount; ++t)
    draw_caption_text(strip, caption.trace[t], g.caption_channel_left(t), *kChannels[t].gc);
  draw_caption_text(strip, caption.time, g.caption_time_left(), gcbeyaz);
  return strip;
}

// The screen with its caption strip as one RGB picture at the screen's size
// (321 x 321 at start-up; caller unrefs). The screen is up to date
// (picture_to_save).
GdkPixbuf* compose_picture(const Picture& shown) {
  const ScreenGeometry& g = screen_geometry();
  const int width = g.width(), height = g.height();
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, g.picture_height());
  if (cursor_mode() == CursorMode::Off && !screen_marks_shown()) {
    gdk_pixbuf_get_from_drawable(picture, Ipixmap, nullptr, 0, 0, 0, 0, width, height);
  } else {
    // The marks and the cursors go on a copy: Ipixmap holds only the picture.
    GdkPixmap* screen = gdk_pixmap_new(Ipixmap, width, height, -1);
    gdk_draw_drawable(screen, gck1, Ipixmap, 0, 0, 0, 0, width, height);
    draw_screen_marks(screen, 0, 0, nullptr);
    draw_cursors(screen, 0, 0, nullptr);
    gdk_pixbuf_get_from_drawable(picture, screen, nullptr, 0, 0, 0, 0, width, height);
    g_object_unref(screen);
  }
  GdkPixmap* strip = draw_caption_strip(shown, g);
  gdk_pixbuf_get_from_drawable(picture, strip, nullptr, 0, 0, 0, height, width, kCaptionHeight);
  g_object_unref(strip);
  return picture;
}

// What the save controls hold now.
struct SaveControls {
  std::string base;
  bool numbered;
  int separator;
  int counter;
  std::string format;

  std::string name(int counter_value) const {
    return picture_file_name(base, numbered, separator, counter_value, format);
  }
};

// Reads the save controls. A counter the user typed but has not yet
// confirmed is committed first: Ctrl+S and the menu leave the focus in the
// spin button, so nothing else would.
SaveControls read_save_controls() {
  GtkWidget* entry = lookup_widget(MainWin, "Edosya");
  GtkWidget* numbering = lookup_widget(MainWin, "CHBsayieki");
  GtkWidget* separator = lookup_widget(MainWin, "CBarayakoy");
  GtkWidget* counter = lookup_widget(MainWin, "SBdsayac");
  if (counter) gtk_spin_button_update(GTK_SPIN_BUTTON(counter));
  gchar* format = active_text("CBbicim");
  SaveControls controls{entry ? gtk_entry_get_text(GTK_ENTRY(entry)) : "",
                        numbering && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(numbering)),
                        separator ? gtk_combo_box_get_active(GTK_COMBO_BOX(separator)) : -1,
                        counter ? gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(counter)) : kFirstCounter,
                        format};
  g_free(format);
  return controls;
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

// The -32 box with "<file>: <reason>" as its secondary text.
void report_failed_save(const gchar* folder, const std::string& name, const char* reason) {
  gchar* path = g_build_filename(folder, name.c_str(), nullptr);
  gchar* shown = g_filename_display_name(path);
  gchar* detail = g_strdup_printf("%s: %s", shown, reason);
  hata_detail(kErrSavePicture, detail);
  g_free(detail);
  g_free(shown);
  g_free(path);
}

// Writes the picture under the name the controls give. Numbered, it takes
// the first counter value from the counter on whose name nothing in the
// folder has, and never replaces anything, also when another program takes
// that name meanwhile. Tells the counter value used (for numbered saves)
// through `used`; false, after the box, when nothing was written.
bool write_picture(const gchar* folder, const SaveControls& controls, bool with_samples, const gchar* bytes,
                   gsize size, std::string* name, int* used) {
  if (!controls.numbered) {
    *name = controls.name(controls.counter);
    const WriteResult result = write_file_safely(folder, name->c_str(), bytes, size, ExistingName::kReplace);
    if (result.outcome == WriteOutcome::kWritten) return true;
    report_failed_save(folder, *name,
                       result.outcome == WriteOutcome::kNotRegularFile
                           ? _("duzenli bir dosya degil; oldugu gibi birakildi.")
                           : g_strerror(result.error));
    return false;
  }
  for (int from = controls.counter;;) {
    const int value = first_free_counter(from, [&](int v) {
      // With the samples beside it, both names must be free, so that the
      // pair carries one number.
      const std::string picture_name = controls.name(v);
      return !name_is_taken(folder, picture_name.c_str()) &&
             !(with_samples && name_is_taken(folder, samples_file_name(picture_name).c_str()));
    });
    if (value == 0) {
      hata_detail(kErrSavePicture, _("Bu ad icin 999'a kadar bos numara kalmadi."));
      return false;
    }
    *name = controls.name(value);
    const WriteResult result = write_file_safely(folder, name->c_str(), bytes, size, ExistingName::kKeep);
    if (result.outcome == WriteOutcome::kWritten) {
      *used = value;
      return true;
    }
    if (result.outcome != WriteOutcome::kNameTaken) {
      report_failed_save(folder, *name, g_strerror(result.error));
      return false;
    }
    from = value + 1;  // taken since it was looked at
  }
}

// How the picture was taken, with the time of the save.
TakenWith taken_with_picture(const Picture& picture) {
  GDateTime* now = g_date_time_new_now_local();
  gchar* created = g_date_time_format(now, "%Y-%m-%dT%H:%M:%S%:z");
  TakenWith taken = picture_taken_with(picture, created ? created : "");
  if (measurements_shown()) taken.measurements = measurement_pairs(measurements_table());
  g_free(created);
  g_date_time_unref(now);
  return taken;
}

// The picture encoded in `format`; a PNG carries how it was taken as text
// chunks (caller frees *bytes).
gboolean encode_picture(GdkPixbuf* picture, const std::string& format, const TakenWith& taken, gchar** bytes,
                        gsize* size, GError** error) {
  if (format != "png") return gdk_pixbuf_save_to_buffer(picture, bytes, size, format.c_str(), error, nullptr);
  const TextPairs texts = picture_texts(taken);
  std::vector<std::string> keys;
  for (const auto& text : texts) keys.push_back("tEXt::" + text.first);
  std::vector<char*> key_list, value_list;
  for (size_t i = 0; i < texts.size(); ++i) {
    key_list.push_back(const_cast<char*>(keys[i].c_str()));
    value_list.push_back(const_cast<char*>(texts[i].second.c_str()));
  }
  key_list.push_back(nullptr);
  value_list.push_back(nullptr);
  return gdk_pixbuf_save_to_bufferv(picture, bytes, size, "png", key_list.data(), value_list.data(), error);
}

// Writes the samples file `name` into `folder` whole, through a temporary
// file and a rename (safe_write.h). A numbered save replaces nothing, as its
// picture does not; an unnumbered one replaces the last samples file as it
// replaces the last picture. False with *message set when nothing was
// written.
bool write_samples_file(const gchar* folder, const std::string& name, const std::string& text,
                        ExistingName existing, std::string* message) {
  const WriteResult result = write_file_safely(folder, name.c_str(), text.data(), text.size(), existing);
  if (result.outcome == WriteOutcome::kWritten) return true;
  *message =
      name + ": " +
      (result.outcome == WriteOutcome::kNotRegularFile ? _("duzenli bir dosya degil; oldugu gibi birakildi.")
       : result.outcome == WriteOutcome::kNameTaken    ? g_strerror(EEXIST)
                                                       : g_strerror(result.error));
  return false;
}

bool samples_wanted() {
  GtkWidget* check = lookup_widget(MainWin, "CHBornekkaydet");
  return check && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check));
}

}  // namespace

void on_Mkaydet_activate(GtkMenuItem*, gpointer) {
  if (!MainWin || !Ipixmap) return;  // the drawing resources go with the window
  GtkWidget* chooser = lookup_widget(MainWin, "filechooserwidget1");
  if (!chooser) return;

  const SaveControls controls = read_save_controls();
  // A location that is no local folder gives none: nothing to write to.
  gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
  if (!folder) {
    hata_detail(kErrSavePicture, _("Dosyalar sayfasinda yerel bir klasor acik degil."));
    return;
  }

  // Encoded in memory first: the file is then written in one go, and only
  // when the whole picture is there does it take the name.
  // The picture on the screen, its header and its rows: one frame.
  const Picture shown = picture_to_save();
  GdkPixbuf* picture = compose_picture(shown);
  gchar* bytes = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  std::string name;
  int used = controls.counter;
  const TakenWith taken = taken_with_picture(shown);
  const bool with_samples = samples_wanted();
  if (!encode_picture(picture, controls.format, taken, &bytes, &size, &error)) {
    hata_detail(kErrSavePicture, error ? error->message : nullptr);
    g_clear_error(&error);
  } else if (write_picture(folder, controls, with_samples, bytes, size, &name, &used)) {
    // The samples beside it; the picture stands even when they cannot be
    // written, and the box says why.
    std::string message;
    std::string samples_name;
    if (with_samples && taken.view == View::Spectrum) {
      if (!write_samples_file(folder, samples_file_name(name), spectrum_csv(taken, shown.spectrum),
                              controls.numbered ? ExistingName::kKeep : ExistingName::kReplace, &message))
        hata_detail(kErrSamplesNotSaved, message.c_str());
      else
        samples_name = samples_file_name(name);
    } else if (with_samples) {
      if (shown.lost)
        hata_detail(kErrSamplesNotSaved,
                    _("Goruntunun ornekleri artik bellekte degil; ornek dosyasi yazilmadi."));
      else if (!write_samples_file(folder, samples_file_name(name), samples_csv(taken, shown),
                                   controls.numbered ? ExistingName::kKeep : ExistingName::kReplace,
                                   &message))
        hata_detail(kErrSamplesNotSaved, message.c_str());
      else
        samples_name = samples_file_name(name);
    }
    show_saved_note(saved_note_text(name, samples_name));
    gchar* path = g_build_filename(folder, name.c_str(), nullptr);
    // Selecting it makes the preview show the picture just written.
    select_saved_file(chooser, path);
    g_free(path);
    GtkWidget* counter = lookup_widget(MainWin, "SBdsayac");
    if (controls.numbered && counter) {
      // On from the value used; at the top it stays there.
      gtk_spin_button_set_value(GTK_SPIN_BUTTON(counter), used);
      gtk_spin_button_spin(GTK_SPIN_BUTTON(counter), GTK_SPIN_STEP_FORWARD, 1);
    }
  }
  g_free(bytes);
  g_free(folder);
  g_object_unref(picture);
}

void on_Bkaydet_clicked(GtkButton*, gpointer) { on_Mkaydet_activate(nullptr, nullptr); }

void show_target_folder(const gchar* folder) {
  GtkWidget* label = lookup_widget(MainWin, "Ldizin");
  if (!label) return;
  // Any file-name encoding: the display name is valid UTF-8.
  gchar* shown = g_filename_display_name(folder);
  gtk_label_set_text(GTK_LABEL(label), shown);
  gtk_widget_set_tooltip_text(label, shown);
  g_free(shown);
}

void choose_start_folder(const char* home) {
  GtkWidget* chooser = lookup_widget(MainWin, "filechooserwidget1");
  if (!chooser) return;
  // Not g_get_current_dir: for a working folder that was removed it gives
  // "/", which is no place for pictures.
  char* started_in = getcwd(nullptr, 0);
  const std::string folder = start_folder(
      started_in, g_get_user_special_dir(G_USER_DIRECTORY_PICTURES), home, [](const char* candidate) {
        return g_file_test(candidate, G_FILE_TEST_IS_DIR) && g_access(candidate, W_OK | X_OK) == 0;
      });
  free(started_in);
  // A folder that does not exist would make the chooser put up a box.
  if (folder.empty()) return;
  // The chooser takes the folder on from the main loop; the label shows it
  // now, and again when the chooser reports it.
  if (gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder.c_str()))
    show_target_folder(folder.c_str());
}

void on_filechooserwidget1_current_folder_changed(GtkFileChooser* filechooser, gpointer) {
  gchar* folder = gtk_file_chooser_get_current_folder(filechooser);
  if (!folder) return;
  show_target_folder(folder);
  g_free(folder);
}

namespace {

// The picture in the regular file `path`, or null (caller unrefs). Anything
// that is not a regular file (a folder, a FIFO, a device) is not opened, so
// selecting one can neither block nor read without end.
GdkPixbuf* load_regular_picture(const gchar* path) {
  const int fd = open_regular_file(path);
  if (fd < 0) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool read_all = false;
  bool refused = false;  // the loader closes itself when it refuses data
  guchar buffer[16 * 1024];
  while (!refused) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      read_all = got == 0;
      break;
    }
    refused = !gdk_pixbuf_loader_write(loader, buffer, static_cast<gsize>(got), nullptr);
  }
  close(fd);
  // Closed in any case, so that the loader lets go of what it holds.
  const bool loaded = !refused && gdk_pixbuf_loader_close(loader, nullptr) && read_all;
  GdkPixbuf* picture = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (picture) g_object_ref(picture);
  g_object_unref(loader);
  return picture;
}

}  // namespace

void on_filechooserwidget1_selection_changed(GtkFileChooser* filechooser, gpointer) {
  gchar* filename = gtk_file_chooser_get_filename(filechooser);
  if (!filename) return;
  // What is no picture fails to load; the preview then keeps what it showed.
  if (GdkPixbuf* picture = load_regular_picture(filename)) {
    if (GtkWidget* image2 = lookup_widget(MainWin, "image2"))
      gtk_image_set_from_pixbuf(GTK_IMAGE(image2), picture);
    g_object_unref(picture);
  }
  g_free(filename);
}
