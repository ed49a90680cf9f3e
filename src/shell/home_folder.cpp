#include "shell/home_folder.h"

#include <glib.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string stand_in;  // the folder made for this run, "" when none

// The folder GLib takes as home: HOME when absolute, else the account's.
std::string named_home() {
  const char* home = std::getenv("HOME");
  if (home && g_path_is_absolute(home)) return home;
  const passwd* account = getpwuid(getuid());
  return account && account->pw_dir ? account->pw_dir : "";
}

}  // namespace

std::string settle_home_folder() {
  const std::string home = named_home();
  if (!home.empty() && g_file_test(home.c_str(), G_FILE_TEST_IS_DIR)) return home;
  GError* error = nullptr;
  gchar* made = g_dir_make_tmp("ondulo-home-XXXXXX", &error);
  if (!made) {
    g_clear_error(&error);
    return "";
  }
  stand_in = made;
  g_free(made);
  setenv("HOME", stand_in.c_str(), 1);
  return "";
}

void remove_stand_in_home() {
  if (stand_in.empty()) return;
  // What the toolkit keeps there goes; anything the user saved there keeps
  // the folder.
  std::error_code ignored;
  for (const char* kept_by_toolkit : {".local", ".config", ".cache", ".gtk-bookmarks", ".recently-used.xbel"})
    std::filesystem::remove_all(std::filesystem::path(stand_in) / kept_by_toolkit, ignored);
  std::filesystem::remove(stand_in, ignored);
  stand_in.clear();
}
