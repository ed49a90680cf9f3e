// Screen image export: saving what the screen shows as a picture file.
//
// A save copies Ipixmap (321 x 301, exactly as the last refresh left it) into
// a 321 x 321 RGB picture and adds a 321 x 20 caption strip below it that
// names the volts per division of the three channels and the time per
// division, each channel's text in the current foreground of its graphics
// context (gck1, gck2, gckf) and the time-base text in gcbeyaz. The picture
// goes into the current folder of filechooserwidget1 under the name that
// picture_file_name (export/filename.h) builds from Edosya, CHBsayieki,
// CBarayakoy, SBdsayac and CBbicim, in the format CBbicim names. The save
// commits a counter typed into SBdsayac before it reads it.
//
// The picture is encoded in memory and written with write_file_safely
// (export/safe_write.h): whole or not at all, never through a link, never
// into a FIFO or device. What the caller may assume after a save:
//   - the chooser had no current folder (a location that is no local
//     folder): the error box (code -32) said so; nothing was written;
//   - numbering on: the picture took the first counter value from SBdsayac
//     on whose name nothing in the folder has (an earlier run's pictures are
//     never replaced), and SBdsayac moved on from that value (it stops at
//     999). With every value up to 999 taken, the box said so and nothing
//     was written;
//   - numbering off: the file of that name, or a link there, was replaced as
//     a name; a folder, FIFO, device or socket of that name, or a file the
//     user may not write, is left alone and the box says so;
//   - written: the chooser selects the new file, so image2 previews it: at
//     once, or from a short timeout as soon as the chooser lists it;
//   - any failure (full disk, no permission, a folder that went away): the
//     box named the file and the reason, the old file of that name, if any,
//     is as it was, no temporary file is left, nothing was selected and the
//     counter did not move.
//
// Every function here: GTK main thread only, after start-up built MainWin,
// Ipixmap, the four graphics contexts and layout.
#pragma once

#include <gtk/gtk.h>

// GTK main thread. "activate" of Mkaydet: the whole save. Arguments ignored.
void on_Mkaydet_activate(GtkMenuItem* menuitem, gpointer user_data);
// GTK main thread. "clicked" of Bkaydet: the same save.
void on_Bkaydet_clicked(GtkButton* button, gpointer user_data);
// GTK main thread, once at start-up: gives filechooserwidget1 a real folder
// to start from (the folder the program was started in when it still exists
// and the user may write there, else the Pictures folder, else `home`, the
// user's home folder, null when there is none) and shows it in Ldizin, so
// that the first save has somewhere to go. With none of them usable the
// chooser keeps its own folder.
void choose_start_folder(const char* home);
// GTK main thread. Shows `folder` (file-name encoding) in Ldizin by its
// display name, also as its tooltip; the label ellipsizes it in the middle,
// so a long name never widens the window.
void show_target_folder(const gchar* folder);
// GTK main thread. "current_folder_changed" of filechooserwidget1: keeps
// Ldizin showing the chooser's folder; leaves it alone when there is none.
void on_filechooserwidget1_current_folder_changed(GtkFileChooser* filechooser, gpointer user_data);
// GTK main thread. "selection_changed" of filechooserwidget1: shows the
// selected file in image2 when it is a regular file that loads as a picture;
// anything else (a folder, a FIFO, a device, a file that is no picture) is
// not read and leaves image2 as it was.
void on_filechooserwidget1_selection_changed(GtkFileChooser* filechooser, gpointer user_data);
