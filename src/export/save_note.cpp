#include "export/save_note.h"

#include <gtk/gtk.h>

#include "core/registry.h"
#include "core/state.h"
#include "signal/i18n.h"

namespace {

// The label the note is on; cleared by GTK when the window goes.
GtkWidget* note_label = nullptr;
guint note_timer = 0;
std::string note_shown;
std::string state_text;

bool label_shows(GtkWidget* label, const std::string& text) {
  return text == gtk_label_get_text(GTK_LABEL(label));
}

// GTK main thread: the note's time is up.
gboolean end_note(gpointer) {
  note_timer = 0;
  if (note_label && label_shows(note_label, note_shown))
    gtk_label_set_text(GTK_LABEL(note_label), state_text.c_str());
  return G_SOURCE_REMOVE;
}

}  // namespace

std::string saved_note_text(const std::string& picture, const std::string& samples) {
  gchar* text = samples.empty() ? g_strdup_printf(_("Saved %s"), picture.c_str())
                                : g_strdup_printf(_("Saved %s and %s"), picture.c_str(), samples.c_str());
  std::string result = text;
  g_free(text);
  return result;
}

// GTK main thread.
void show_saved_note(const std::string& text) {
  GtkWidget* label = lookup_widget(MainWin, "Ldurum");
  if (!label) return;
  // A note still on show covers the state text that the new one must put back.
  const bool note_on_show = note_timer != 0 && note_label == label && label_shows(label, note_shown);
  if (!note_on_show) state_text = gtk_label_get_text(GTK_LABEL(label));
  if (note_timer != 0) g_source_remove(note_timer);
  if (note_label != label) {
    if (note_label)
      g_object_remove_weak_pointer(G_OBJECT(note_label), reinterpret_cast<gpointer*>(&note_label));
    note_label = label;
    g_object_add_weak_pointer(G_OBJECT(note_label), reinterpret_cast<gpointer*>(&note_label));
  }
  note_shown = text;
  gtk_label_set_text(GTK_LABEL(label), text.c_str());
  note_timer = g_timeout_add(kSavedNoteMs, end_note, nullptr);
}
