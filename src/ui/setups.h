// Setups: every control a user sets, saved to a file and opened again
// (File menu: "Save Setup..." MSaveSetup, "Open Setup..." MOpenSetup), and
// kept between runs while "Remember the settings between runs"
// (CHBRemember, Settings page) is on.
//
// The controls a setup holds are one table here, found by name on MainWin;
// the file's text and its checks are signal/setup_file.h. Opening checks the
// whole file against the controls' own ranges before it sets any control,
// then sets each as the user would (its handler runs); a file wrong anywhere
// gets a box naming it and its first line at fault, and no control changes.
// While capture runs it is stopped first and the controls are set once it
// has stopped; the status bar's state then says so. A device the setup names
// that is not here leaves the current one, and the status bar names it.
//
// "Open Setup..." also takes a picture Ondulo saved: the settings its text
// chunks name (time base, scales, reference, math, trigger, view, traces on).
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include <string>

// The setup's text as the controls stand now.
std::string current_setup_text();

// Opens the setup file, or the Ondulo picture, at `path` (file-name
// encoding). False, after a box that names the file and what is wrong with
// it, when nothing was changed.
bool open_setup(const char* path);

// Writes the controls into `path` (file-name encoding) with the safe write:
// a failed write leaves an older file of that name whole. False after a box.
bool save_setup(const char* path);

// Where the remembered setup lives: "ondulo/remembered.setup" in the user's
// configuration folder (XDG_CONFIG_HOME).
std::string remembered_setup_path();
// Start-up, once the window and the device list stand: opens the remembered
// setup if there is one, with "remember" on.
void open_remembered_setup();
// Quit and window close, while the controls still exist: writes the
// remembered setup when "remember" is on.
void remember_setup_at_quit();

void on_MSaveSetup_activate(GtkMenuItem* menuitem, gpointer user_data);
void on_MOpenSetup_activate(GtkMenuItem* menuitem, gpointer user_data);
// Off deletes the remembered setup, so the next start-up is the plain one.
void on_CHBRemember_toggled(GtkToggleButton* button, gpointer user_data);
