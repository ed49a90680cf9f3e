#include "shell/startup.h"

#include <malloc.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture/capture.h"
#include "capture/ring.h"
#include "core/hata.h"
#include "core/registry.h"
#include "core/state.h"
#include "display/backgrounds.h"
#include "display/colours.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "display/scales.h"
#include "display/screen.h"
#include "export/export.h"
#include "shell/command_line.h"
#include "shell/home_folder.h"
#include "shell/languages.h"
#include "shell/paths.h"
#include "signal/geometry.h"
#include "signal/i18n.h"
#include "ui/about_picture.h"
#include "ui/interface.h"
#include "ui/keys.h"
#include "ui/measurements_window.h"
#include "ui/pointer_query.h"
#include "ui/setups.h"

// Start recomputes the time base from the selector as it stands.
static void recompute_time_base_from_combo() {
  // A missing combo box is already a warning from lookup_widget; the handler
  // is not run without its widget.
  if (GtkWidget* combo = lookup_widget(MainWin, "CBZolcek"))
    on_CBZolcek_changed(GTK_COMBO_BOX(combo), nullptr);
}

static void hide_named(const gchar* name) {
  if (GtkWidget* w = lookup_widget(MainWin, name)) gtk_widget_hide(w);
}

static void select_first_entry(const gchar* name) {
  if (GtkWidget* w = lookup_widget(MainWin, name)) gtk_combo_box_set_active(GTK_COMBO_BOX(w), 0);
}

// The user's own home folder, "" when there is none (settle_home_folder).
static std::string users_home;

static void add_file_filters() {
  GtkWidget* chooser = lookup_widget(MainWin, "filechooserwidget1");
  if (!chooser) return;
  struct PictureFilter {
    const char* name;
    const char* patterns[4];
  };
  static const PictureFilter kFilters[] = {
      {N_("Tum Bicimler (PNG,JPEG,BMP)"), {"*.png", "*.jpeg", "*.bmp", nullptr}},
      {N_("PNG Dosyalar(*.png)"), {"*.png", nullptr}},
      {N_("JPEG Dosyalar(*.jpeg)"), {"*.jpeg", nullptr}},
      {N_("BMP Dosyalar(*.bmp)"), {"*.bmp", nullptr}},
  };
  for (const PictureFilter& wanted : kFilters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, _(wanted.name));
    for (const char* const* p = wanted.patterns; *p; ++p) gtk_file_filter_add_pattern(filter, *p);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  }
  // A real folder from the start, which Ldizin shows: the chooser itself
  // reports none until it has been browsed.
  choose_start_folder(users_home.empty() ? nullptr : users_home.c_str());
}

static void place_about_picture() {
  GtkWidget* image1 = lookup_widget(MainWin, "image1");
  GtkWidget* image17 = lookup_widget(AboutWin, "image17");
  if (!image1 || !image17 || !image1->window) return;
  Ihakkinda1 = create_about_pixmap(image1->window);
  Ihakkinda2 = gdk_pixmap_new(image1->window, kAboutWidth, kAboutHeight, -1);
  gdk_draw_drawable(Ihakkinda2, gck1, Ihakkinda1, 0, 0, 0, 0, kAboutWidth, kAboutHeight);
  gtk_image_set_from_pixmap(GTK_IMAGE(image17), Ihakkinda2, nullptr);
  g_object_unref(Ihakkinda1);
  g_object_unref(Ihakkinda2);
  Ihakkinda1 = nullptr;
  Ihakkinda2 = nullptr;
}

void ondulo_startup(int* argc, char*** argv) {
  // 0. A home folder, before anything asks GLib for it.
  users_home = settle_home_folder();

  // 1. Installation paths.
  package_prefix = find_installation_directory();
  package_data_dir = g_build_filename(package_prefix, "share", nullptr);
  package_locale_dir = g_build_filename(package_prefix, "share", "locale", nullptr);

  // 2. Message catalogue.
  bindtextdomain(ONDULO_TEXT_DOMAIN, package_locale_dir);
  bind_textdomain_codeset(ONDULO_TEXT_DOMAIN, "UTF-8");
  textdomain(ONDULO_TEXT_DOMAIN);

  // 3. Locale, the interface language, the command line and the toolkit.
  adopt_user_language(package_locale_dir);
  gtk_disable_setlocale();  // set above, with its fallback for a missing locale
  answer_command_line(*argc, *argv);
  init_toolkit_or_exit(argc, argv);
  guard_pointer_queries(gdk_display_get_default());

  // 4. Pixmap search path.
  gchar* pixmaps = g_build_filename(package_data_dir, "wavepkg", "pixmaps", nullptr);
  add_pixmap_directory(pixmaps);
  g_free(pixmaps);
  // The manual page that F1 shows, where the install tree puts it.
  gchar* manual = g_build_filename(package_data_dir, "man", "man1", "ondulo.1.gz", nullptr);
  set_manual_page(manual);
  g_free(manual);

  // 5. Sample rings, and capture's links to the display above it.
  if (!allocate_rings()) exit_out_of_memory();
  set_default_display_links({recompute_time_base_from_combo, start_refresh_timer});

  // 6. Main window. Its file chooser records recently used files in the
  // user's data folder and warns at exit when a fresh account has none yet;
  // such a folder is to be created when missing, with owner-only rights.
  g_mkdir_with_parents(g_get_user_data_dir(), 0700);
  MainWin = create_MainWin();
  keep_readout_columns_steady();
  hide_named("Solnotebook");
  hide_named("IK1bagli");
  hide_named("IK2bagli");
  hide_named("IKFbagli");
  g_signal_connect(MainWin, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show(MainWin);

  // 7 to 10. Graphics contexts, backgrounds, screen pixmap, text layout.
  create_graphics_contexts();
  create_background_pixmaps();
  create_screen_pixmap();
  create_text_layout();

  // 11. First entries of the format, separator and trigger-channel lists.
  select_first_entry("CBbicim");
  select_first_entry("CBarayakoy");
  select_first_entry("CBTkanal");

  // 12. File filters and the target folder label.
  add_file_filters();

  // 13. About window and its picture.
  AboutWin = create_AboutWin();
  place_about_picture();
  connect_measurements_item();  // its window is built when it first opens

  // 14. Context menus, also reachable from the "Görünüm" menu.
  TContMenu = create_TContMenu();
  IContMenu = create_IContMenu();
  if (GtkWidget* item = lookup_widget(MainWin, "Maraccubugu"))
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), TContMenu);
  if (GtkWidget* item = lookup_widget(MainWin, "Mgrafikgosterge"))
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), IContMenu);

  // 15. Sound devices.
  build_device_catalogue();

  // 16. Scales.
  set_initial_scales();

  // The setup of the last run, when the user asked for it to be remembered.
  open_remembered_setup();
}

bool ondulo_shutdown() {
  close_stream_at_exit();
  const bool library_done = shutdown_sound_library();
  free_device_catalogue();
  // A stream whose stop never returned may still run its callback: the rings
  // then stay for the rest of the process.
  if (library_done) free_rings();
  clear_pixmap_directories();
  remove_stand_in_home();
  g_free(package_prefix);
  g_free(package_data_dir);
  g_free(package_locale_dir);
  package_prefix = package_data_dir = package_locale_dir = nullptr;
  return library_done;
}

int ondulo_main(int argc, char** argv) {
  // One malloc arena for every thread. The sound library's threads (its own
  // and the sound server client's) allocate little and seldom, yet each would
  // otherwise get an arena of its own whose touched pages stay resident.
  mallopt(M_ARENA_MAX, 1);
  ondulo_startup(&argc, &argv);
  gtk_main();
  if (!ondulo_shutdown()) {
    // A call into the sound library does not return (its server hangs). The
    // process ends now, without the exit handlers, which could wait on it.
    std::fflush(nullptr);
    _exit(0);
  }
  return 0;
}
