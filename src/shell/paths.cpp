#include "shell/paths.h"

#ifdef G_OS_WIN32
#include <windows.h>
#endif

gchar* package_prefix = nullptr;
gchar* package_data_dir = nullptr;
gchar* package_locale_dir = nullptr;

gchar* installation_dir_for(const gchar* exe_path) {
  gchar* bin_dir = g_path_get_dirname(exe_path);
  gchar* prefix = g_path_get_dirname(bin_dir);
  g_free(bin_dir);
  return prefix;
}

gchar* find_installation_directory() {
#ifdef G_OS_WIN32
  return g_win32_get_package_installation_directory_of_module(nullptr);
#else
  // GLib derives the installation directory only on Windows; elsewhere the
  // running program's own path says where its tree lives.
  gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  if (exe == nullptr) return g_get_current_dir();
  gchar* prefix = installation_dir_for(exe);
  g_free(exe);
  return prefix;
#endif
}
