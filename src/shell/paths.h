// The data paths: where the program's installation tree is, and the folders
// under it that start-up binds (message catalogue) and searches (pixmaps).
#pragma once

#include <glib.h>

// Owned, set by start-up, freed after the main loop.
extern gchar* package_prefix;
extern gchar* package_data_dir;
extern gchar* package_locale_dir;

// The installation directory for a program at `exe_path`: the parent of the
// folder that holds it. Newly allocated.
gchar* installation_dir_for(const gchar* exe_path);
// The installation directory of the running process. Newly allocated.
gchar* find_installation_directory();
