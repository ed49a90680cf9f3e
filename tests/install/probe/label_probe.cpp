// GTK module loaded into the installed program by the installed-tree tests.
//
// GTK calls gtk_module_init from gtk_init (start-up step 3); the probe then
// waits for the main loop, which runs only after start-up has built every
// window. It writes one line per shown text to the file named by
// ONDULO_PROBE_REPORT:
//
//   label <text>      the label text as set (markup and mnemonics kept)
//   title <text>      a window title
//   combo <text>      an entry of a text combo box
//   tooltip <text>    a tooltip
//   filter <text>     the name of a file-chooser filter
//   dialog <text>     the title of a colour button's dialog
//   machine <text>    a text start-up takes from the machine (folder, device)
//   wmclass <text>    the class part of the main window's WM_CLASS property
//   <phase>.<Name> <text>   the text of a named control at a phase:
//                     initial, running (after Start), stopped (after Stop)
//
// Field separator is a tab; newlines in texts are written as "\n". Texts
// that come from the toolkit itself (stock items, the file chooser's own
// widgets) are left out. After the report it ends the main loop, so the
// program's own shut-down runs.
//
// Everything here runs on the GTK main thread.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

FILE* report = nullptr;
GtkWidget* main_window = nullptr;
int ticks = 0;

void write_line(const char* key, const char* text) {
  if (!report || !text) return;
  std::string escaped;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n')
      escaped += "\\n";
    else if (*p == '\t')
      escaped += "\\t";
    else if (*p == '\\')
      escaped += "\\\\";
    else
      escaped += *p;
  }
  std::fprintf(report, "%s\t%s\n", key, escaped.c_str());
}

bool from_stock(GtkWidget* w) {
  if (GTK_IS_BUTTON(w) && gtk_button_get_use_stock(GTK_BUTTON(w))) return true;
  if (GTK_IS_IMAGE_MENU_ITEM(w)) {
    gboolean use_stock = FALSE;
    g_object_get(w, "use-stock", &use_stock, nullptr);
    if (use_stock) return true;
  }
  if (GTK_IS_TOOL_BUTTON(w) && gtk_tool_button_get_stock_id(GTK_TOOL_BUTTON(w))) return true;
  return false;
}

void dump_combo(GtkComboBox* combo) {
  GtkTreeModel* model = gtk_combo_box_get_model(combo);
  if (!model || gtk_tree_model_get_n_columns(model) < 1 ||
      gtk_tree_model_get_column_type(model, 0) != G_TYPE_STRING)
    return;
  GtkTreeIter iter;
  for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok;
       ok = gtk_tree_model_iter_next(model, &iter)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &iter, 0, &text, -1);
    write_line("combo", text);
    g_free(text);
  }
}

void dump_widget(GtkWidget* w, gpointer);
GtkWidget* named(const char* name);

// Controls whose texts start-up takes from the machine: the chooser's
// folder, the device names, the rates the device takes.
bool shows_machine_texts(GtkWidget* w) {
  return w == named("Ldizin") || w == named("Laygit") || w == named("CBAygitlar") ||
         w == named("CBornekhizi");
}

void dump_children(GtkWidget* w) {
  if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), dump_widget, nullptr);
  // Submenus hang off their items, outside the container tree.
  if (GTK_IS_MENU_ITEM(w)) {
    if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(w))) dump_widget(sub, nullptr);
  }
}

void dump_widget(GtkWidget* w, gpointer) {
  // Their texts (and tooltips: the folder's full name) are not the program's.
  if (shows_machine_texts(w)) {
    if (GTK_IS_LABEL(w)) write_line("machine", gtk_label_get_label(GTK_LABEL(w)));
    return;
  }
  // Tooltips set through GtkTooltips, and those a tool item puts on its
  // button with the newer tooltip property.
  GtkTooltipsData* tip = gtk_tooltips_data_get(w);
  if (tip && tip->tip_text) write_line("tooltip", tip->tip_text);
  if (gchar* text = gtk_widget_get_tooltip_text(w)) {
    write_line("tooltip", text);
    g_free(text);
  }
  // A stock tool button's own button is not visited below.
  if (GTK_IS_TOOL_ITEM(w) && gtk_bin_get_child(GTK_BIN(w))) {
    if (gchar* text = gtk_widget_get_tooltip_text(gtk_bin_get_child(GTK_BIN(w)))) {
      write_line("tooltip", text);
      g_free(text);
    }
  }
  if (GTK_IS_FILE_CHOOSER(w)) {
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(w));
    for (GSList* f = filters; f; f = f->next)
      write_line("filter", gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
    g_slist_free(filters);
    return;  // its own widgets carry the toolkit's texts
  }
  if (from_stock(w)) return;
  if (GTK_IS_LABEL(w)) write_line("label", gtk_label_get_label(GTK_LABEL(w)));
  if (GTK_IS_TOOL_BUTTON(w)) write_line("label", gtk_tool_button_get_label(GTK_TOOL_BUTTON(w)));
  if (GTK_IS_WINDOW(w)) write_line("title", gtk_window_get_title(GTK_WINDOW(w)));
  if (GTK_IS_COLOR_BUTTON(w)) write_line("dialog", gtk_color_button_get_title(GTK_COLOR_BUTTON(w)));
  if (GTK_IS_COMBO_BOX(w)) dump_combo(GTK_COMBO_BOX(w));
  if (GTK_IS_NOTEBOOK(w)) {
    GtkNotebook* nb = GTK_NOTEBOOK(w);
    for (int i = 0; i < gtk_notebook_get_n_pages(nb); ++i)
      if (GtkWidget* tab = gtk_notebook_get_tab_label(nb, gtk_notebook_get_nth_page(nb, i)))
        dump_widget(tab, nullptr);
  }
  dump_children(w);
}

GtkWidget* find_toplevel(const char* name) {
  GtkWidget* found = nullptr;
  GList* tops = gtk_window_list_toplevels();
  for (GList* t = tops; t; t = t->next) {
    if (g_object_get_data(G_OBJECT(t->data), name) == t->data) found = GTK_WIDGET(t->data);
  }
  g_list_free(tops);
  return found;
}

GtkWidget* named(const char* name) {
  return main_window ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(main_window), name)) : nullptr;
}

void write_named(const char* phase, const char* name) {
  GtkWidget* w = named(name);
  if (!w) return;
  std::string key = std::string(phase) + "." + name;
  if (GTK_IS_LABEL(w)) {
    write_line(key.c_str(), gtk_label_get_label(GTK_LABEL(w)));
  } else if (GTK_IS_BIN(w) && GTK_IS_LABEL(gtk_bin_get_child(GTK_BIN(w)))) {
    write_line(key.c_str(), gtk_label_get_label(GTK_LABEL(gtk_bin_get_child(GTK_BIN(w)))));
  }
}

void write_named_controls(const char* phase) {
  for (const char* name : {"Ldurum", "Lkanal", "Lornekleme", "Laygit", "Ldizin", "Mdosya", "Mgorunum",
                           "Myardim", "Mkaydet", "Mac", "Mcik1"})
    write_named(phase, name);
}

// WM_CLASS holds two texts, the instance then the class, each ending in a
// null character.
void write_window_class() {
  GdkWindow* window = gtk_widget_get_window(main_window);
  if (!window) return;
  GdkAtom type;
  gint format = 0, length = 0;
  guchar* data = nullptr;
  if (gdk_property_get(window, gdk_atom_intern_static_string("WM_CLASS"), GDK_TARGET_STRING, 0, 1024, FALSE,
                       &type, &format, &length, &data)) {
    std::string both(reinterpret_cast<const char*>(data), length);
    size_t end = both.find('\0');
    if (end != std::string::npos) write_line("wmclass", both.substr(end + 1).c_str());
    g_free(data);
  }
}

void click(const char* name) {
  if (GtkWidget* w = named(name)) gtk_button_clicked(GTK_BUTTON(w));
}

// Start and Stop show their outcome once their sound call returns; until
// then Start is insensitive.
bool capture_settled() {
  GtkWidget* start = named("Bbasla");
  return start && gtk_widget_get_sensitive(start);
}

// GTK main thread: the probe's steps, 100 ms apart, while the program's own
// timers keep running.
gboolean step(gpointer) {
  ++ticks;
  if (!main_window) {
    main_window = find_toplevel("MainWin");
    if (!main_window && ticks > 300) {
      write_line("error", "no main window");
      gtk_main_quit();
      return FALSE;
    }
    if (main_window) ticks = 0;
    return TRUE;
  }
  if (ticks == 1) {
    // The stand-alone menus are reached through the menu bar (their items'
    // submenus); the about window is a separate top level.
    dump_widget(main_window, nullptr);
    if (GtkWidget* about = find_toplevel("AboutWin")) dump_widget(about, nullptr);
    write_named_controls("initial");
    write_window_class();
    click("Bbasla");
  } else if (ticks == 15) {
    if (!capture_settled()) {
      --ticks;
      return TRUE;
    }
    write_named_controls("running");
    click("Bdur");
  } else if (ticks >= 20 && capture_settled()) {
    write_named_controls("stopped");
    write_line("done", "1");
    std::fclose(report);
    report = nullptr;
    gtk_main_quit();
    return FALSE;
  }
  return TRUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
  const char* path = std::getenv("ONDULO_PROBE_REPORT");
  if (!path || !(report = std::fopen(path, "w"))) return;
  g_timeout_add(100, step, nullptr);
}
