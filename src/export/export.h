// Screen image export: saving what the screen shows as a picture file.
//
// A save copies Ipixmap (321 x 301, exactly as the last refresh left it) into
// a 321 x 321 RGB picture and adds a 321 x 20 caption strip below it that
// names the volts per division of the three channels and the time per
// division, each channel's text in the current foreground of its graphics
// context (gck1, gck2, gckf) and the time-base text in gcbeyaz. The picture
// goes into the current folder of filechooserwidget1 under the name that
// picture_file_name (export/filename.h) builds from Edosya, CHBsayieki,
// CBarayakoy, SBdsayac and CBbicim, in the format CBbicim names.
//
// What the caller may assume after a save:
//   - the chooser had no current folder: nothing was written, nothing moved;
//   - the picture library wrote the file: an older file of that name is
//     replaced, SBdsayac has stepped forward with numbering on (it stops at
//     999), and the chooser selects the new file, so image2 previews it: at
//     once, or from a short timeout as soon as the chooser lists the file;
//   - the picture library failed: the error box (code -32) showed the
//     library's own message, no file of that name was left behind unless one
//     was there before, nothing was selected and the counter did not move.
//
// Every function here: GTK main thread only, after start-up built MainWin,
// Ipixmap, the four graphics contexts and layout.
#pragma once

#include <gtk/gtk.h>

// GTK main thread. "activate" of Mkaydet: the whole save. Arguments ignored.
void on_Mkaydet_activate(GtkMenuItem* menuitem, gpointer user_data);
// GTK main thread. "clicked" of Bkaydet: the same save.
void on_Bkaydet_clicked(GtkButton* button, gpointer user_data);
// GTK main thread. "current_folder_changed" of filechooserwidget1: keeps
// Ldizin showing the chooser's folder; leaves it alone when there is none.
void on_filechooserwidget1_current_folder_changed(GtkFileChooser* filechooser, gpointer user_data);
// GTK main thread. "selection_changed" of filechooserwidget1: shows the
// selected file in image2 when it loads as a picture; a folder or a file that
// is no picture leaves image2 as it was.
void on_filechooserwidget1_selection_changed(GtkFileChooser* filechooser, gpointer user_data);
