/*
 * Maps key presses in the main window to actions and opens the user's help on F1. key_action turns
 * a key value and its modifiers into an action without touching any widget;
 * on_MainWin_key_press_event then decides from the focused widget whether the action may run.
 * Capture, time base, channel and Clear keys work through the window's own controls, looked up by
 * name, so a key has the same effect as using the control. Arrow and page keys go to the cursor
 * and look-back code, whose answer decides whether the key is consumed. open_manual prefers the
 * installed page and otherwise falls back to a guide window that is built on first use and then
 * kept.
 */
#include "ui/keys.h"

#include <gdk/gdkkeysyms.h>

#include "capture/capture.h"
#include "core/registry.h"
#include "core/state.h"
#include "display/cursors.h"
#include "display/look_back.h"
#include "signal/i18n.h"

namespace {

// Own copy of the path, replaced by set_manual_page; while it is null, open_manual goes straight
// to the guide window.
gchar* manual_page = nullptr;
GtkWidget* guide_window = nullptr;  // cleared by GTK when the window goes

// Widgets where a key types: the window's keys leave them alone.
bool types_keys(GtkWidget* focus) { return focus && (GTK_IS_EDITABLE(focus) || GTK_IS_TEXT_VIEW(focus)); }

// A button press through the widget, only while the user could press it
// (capture control holds Start and Stop insensitive while it waits).
void press(const char* name) {
  // The lookup runs on each press, so no widget pointer is held here that could outlive the
  // window. gtk_button_clicked emits "clicked", which runs the same handlers as a mouse click.
  GtkWidget* button = lookup_widget(MainWin, name);
  if (button && gtk_widget_is_sensitive(button)) gtk_button_clicked(GTK_BUTTON(button));
}

// Inverts the toggle's present state rather than keeping one here, so key and mouse cannot
// disagree. Setting the state emits "toggled", so the button's handlers run as for a click; an
// insensitive toggle keeps its state.
void flip(const char* name) {
  GtkWidget* toggle = lookup_widget(MainWin, name);
  if (toggle && gtk_widget_is_sensitive(toggle))
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(toggle),
                                 !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle)));
}

// The time base combo lists the longest time per division first.
void step_time_base(int step) {
  // A positive step moves down the list, towards shorter times.
  GtkWidget* combo = lookup_widget(MainWin, "CBZolcek");
  if (!combo || !gtk_widget_is_sensitive(combo)) return;
  const int entries = gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(combo)), nullptr);
  // With nothing selected the active index is -1: a step of 1 then picks entry 0, while a step of
  // -1 gives -2 and is refused below.
  const int next = gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) + step;
  // Stops at both ends instead of wrapping: with 10 entries and entry 9 active, a step of 1 gives
  // 10 and nothing changes. The lower bound also matters because an index of -1 would clear the
  // selection.
  if (next >= 0 && next < entries) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), next);
}

// The guide: every control of the window, in short.
const char kGuide[] =
    N_("Using Ondulo\n"
       "\n"
       "Input voltages: a sound card's line input takes about 1 V peak, a microphone input far less. "
       "Feed anything larger through a voltage divider or a proper probe made for the input, and never "
       "connect the input to mains or to anything tied to mains.\n"
       "\n"
       "Getting a picture\n"
       "1. Open the Settings page (the tool button \"Open Settings Tab\" or File, Properties) and pick "
       "your sound card under \"Use this card :\". \"Sample rate\" below it sets the rate of the next "
       "Start; on a sound server (PulseAudio, PipeWire) the server's own rate, usually 48000, gives "
       "samples that were not resampled.\n"
       "2. Switch the channels on with their buttons C1, C2 and Cf and press Start. Stop keeps the last "
       "picture.\n"
       "3. Set Time/Div and each channel's volts per division.\n"
       "\n"
       "Channels\n"
       "C1 and C2 are the card's two inputs; Cf is the math channel, computed from both by the button "
       "chosen under them (C1+C2, C1-C2, C2-C1, - C1, - C2). Each has a colour button, a volts per "
       "division list, \".\" (draw the samples as points) and \"/\" (join them with lines), and a "
       "position slider with \"<\", \"0\" and \">\": a division down, the centre, a division up.\n"
       "Reference (V): the voltage that a full-scale sample stands for. Feed a voltage you know and change "
       "it until the read-out shows that voltage.\n"
       "\n"
       "Trigger\n"
       "Channel: the trigger channel; the arrows: the rising or the falling edge. Mode: \"Zero crossing\" "
       "(at start) starts the picture where the channel passes a narrow band around zero; \"Normal\" where "
       "it crosses the level; \"Auto\" as Normal, but shows the signal untriggered while nothing "
       "triggers; \"Single\" keeps the first triggered picture and stops until the next Start. In these "
       "three the level slider sets the level, with its unit, over the screen's height, \"<\" and \">\" "
       "beside the channel list move it a tenth of a division, \"0\" sets it to zero, and the list after "
       "\"at\" puts the trigger point at the left edge or a tenth, half or nine tenths of the way across. "
       "Small marks show the trigger "
       "point (top) and the level (right edge).\n"
       "\n"
       "Read-out\n"
       "Under the screen: frequency, peak-to-peak, RMS and mean of each trace that is on (\"—\" where a "
       "value cannot be measured), and the trigger's state: \"Waiting for trigger\", \"Auto\", "
       "\"Captured\".\n"
       "\n"
       "Views (the list at the right end of the menu bar, or the View menu)\n"
       "Time: the traces over time. X-Y: channel 1 across against channel 2 up, for Lissajous figures; no "
       "trigger is needed, and a one-channel card cannot show it. Spectrum: each trace's frequencies in "
       "dBV, 10 dB per division; its frame sets the points of the transform, the window, the axis, the "
       "average of the last spectra and the top line, and the read-out shows each trace's highest peak "
       "(\"—\" when none stands out of the noise).\n"
       "\n"
       "Cursors (View, Cursors)\n"
       "Time, Level or Both put two lines A and B of each kind on the screen. The left button moves the "
       "nearer cursor there; the arrow keys move the cursor last touched (Shift: ten pixels). Their values "
       "show under the read-out: times from the trigger point, the difference and its inverse, levels in "
       "volts on the trace chosen there. In the spectrum they read frequency and dBV, in X-Y volts.\n"
       "\n"
       "Saving\n"
       "Save (Ctrl+S) writes the screen with a caption strip into the folder shown under \"Target "
       "Folder :\" (chosen on the Files page), numbered OND-001.png, OND-002.png and so on, never over "
       "an earlier picture; the status bar names what was written. The Settings page sets the format, the "
       "numbering and \"Also save the samples (CSV)\", which writes the picture's samples beside it. The "
       "Settings page also sets the screen's background, grid and colours.\n"
       "\n"
       "Keys (Space, + and -, Ctrl+1 to Ctrl+3 and the arrows not while a text field or a number field "
       "has the focus):\n"
       "Space: Start or Stop\n"
       "+ and -: a shorter or a longer time per division\n"
       "Ctrl+1, Ctrl+2, Ctrl+3: C1, C2 or Cf on or off\n"
       "Ctrl+S: Save\n"
       "Ctrl+P: hide the left panel\n"
       "F1 (Help, Guide): this guide, or the manual page (man ondulo) when it is installed\n"
       "Arrow keys (Shift: ten pixels): the cursor last touched, while cursors are on\n"
       "Delete: Clear, which empties the average, the envelope or the persistence");

// Call only while guide_window is null, as open_manual does; a second call would overwrite the
// pointer to a window that still exists. The window is left hidden for the caller to present.
void build_guide_window() {
  guide_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // GTK writes null through this address when the window is destroyed, so the next F1 builds a new
  // one instead of using a dead pointer.
  g_object_add_weak_pointer(G_OBJECT(guide_window), reinterpret_cast<gpointer*>(&guide_window));
  gtk_window_set_title(GTK_WINDOW(guide_window), _("Ondulo: Using it"));
  // Being transient for the main window lets the window manager keep the guide above it.
  if (MainWin) gtk_window_set_transient_for(GTK_WINDOW(guide_window), GTK_WINDOW(MainWin));
  gtk_window_set_default_size(GTK_WINDOW(guide_window), 520, 460);
  gtk_container_set_border_width(GTK_CONTAINER(guide_window), 6);
  GtkWidget* box = gtk_vbox_new(FALSE, 6);
  gtk_container_add(GTK_CONTAINER(guide_window), box);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  // No horizontal scrolling: the text wraps at words to the window's width, so only the height
  // needs a scroll bar.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);
  GtkWidget* text = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(text), FALSE);
  gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(text), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(text), GTK_WRAP_WORD);
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(text), 6);
  gtk_text_view_set_right_margin(GTK_TEXT_VIEW(text), 6);
  // The text is translated here, when the window is built; the N_ around kGuide only marks it for
  // the translators. The -1 says that the string ends at its null byte.
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(text)), _(kGuide), -1);
  gtk_container_add(GTK_CONTAINER(scrolled), text);
  GtkWidget* close = gtk_button_new_from_stock(GTK_STOCK_CLOSE);
  gtk_box_pack_start(GTK_BOX(box), close, FALSE, FALSE, 0);
  // Swapped, so that gtk_widget_hide receives the window; connected plainly, it would hide the
  // button itself.
  g_signal_connect_swapped(close, "clicked", G_CALLBACK(gtk_widget_hide), guide_window);
  // The window manager's close button also only hides the window: the handler returns TRUE, which
  // stops GTK from destroying it, and the next F1 shows the same window again.
  g_signal_connect(guide_window, "delete_event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
  gtk_widget_show_all(box);
  register_toplevel(guide_window, "GuideWin");
  register_widget(guide_window, text, "TVkilavuz");
  register_widget(guide_window, close, "BKkapat");
}

}  // namespace

KeyAction key_action(guint keyval, guint modifiers) {
  // Keeps only the modifiers that matter, so that lock bits cannot spoil the exact comparisons
  // below: Ctrl+1 with Num Lock on still leaves just the Control bit.
  const guint held = modifiers & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);
  // Control and nothing else: Ctrl+Shift+1 is not a match and gives kNone.
  const bool ctrl = held == GDK_CONTROL_MASK;
  // Shift may be needed to type "+" at all, so it does not count there.
  const bool plain = (held & ~GDK_SHIFT_MASK) == 0;
  switch (keyval) {
    case GDK_space:
      return held == 0 ? KeyAction::kStartStop : KeyAction::kNone;
    case GDK_plus:
    case GDK_KP_Add:
      return plain ? KeyAction::kShorterTime : KeyAction::kNone;
    case GDK_minus:
    case GDK_KP_Subtract:
      return plain ? KeyAction::kLongerTime : KeyAction::kNone;
    case GDK_1:
    case GDK_KP_1:
      return ctrl ? KeyAction::kSwitchC1 : KeyAction::kNone;
    case GDK_2:
    case GDK_KP_2:
      return ctrl ? KeyAction::kSwitchC2 : KeyAction::kNone;
    case GDK_3:
    case GDK_KP_3:
      return ctrl ? KeyAction::kSwitchCf : KeyAction::kNone;
    case GDK_F1:
      return held == 0 ? KeyAction::kManual : KeyAction::kNone;
    case GDK_Left:
    case GDK_KP_Left:
      // Shift+Left is still a cursor move, since Shift only changes the distance; Ctrl+Left pans.
      // Ctrl+Shift+Left is neither plain nor ctrl and gives kNone.
      return plain ? KeyAction::kCursorLeft : ctrl ? KeyAction::kSpanEarlier : KeyAction::kNone;
    case GDK_Right:
    case GDK_KP_Right:
      return plain ? KeyAction::kCursorRight : ctrl ? KeyAction::kSpanLater : KeyAction::kNone;
    case GDK_Page_Up:
    case GDK_KP_Page_Up:
      return held == 0 ? KeyAction::kHistoryOlder : KeyAction::kNone;
    case GDK_Page_Down:
    case GDK_KP_Page_Down:
      return held == 0 ? KeyAction::kHistoryNewer : KeyAction::kNone;
    case GDK_Up:
    case GDK_KP_Up:
      return plain ? KeyAction::kCursorUp : KeyAction::kNone;
    case GDK_Down:
    case GDK_KP_Down:
      return plain ? KeyAction::kCursorDown : KeyAction::kNone;
    case GDK_Delete:
    case GDK_KP_Delete:
      return held == 0 ? KeyAction::kClearAcquisition : KeyAction::kNone;
    default:
      return KeyAction::kNone;
  }
}

// Looks at the Shift bit alone, whatever else is held; key_action has already refused arrows with
// other modifiers as cursor keys.
int cursor_key_pixels(guint modifiers) { return modifiers & GDK_SHIFT_MASK ? 10 : 1; }

// GTK main thread.
gboolean on_MainWin_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer) {
  const KeyAction action = key_action(event->keyval, event->state);
  // FALSE lets GTK carry on with the key, so accelerators and the focused widget still get it.
  if (action == KeyAction::kNone) return FALSE;
  // Comes before any action runs, so that "+" typed into a spin button does not also change the
  // time base. A spin button counts as editable because it derives from GtkEntry.
  if (types_keys(gtk_window_get_focus(GTK_WINDOW(widget)))) return FALSE;
  const int step = cursor_key_pixels(event->state);
  // Not looking back, or a slider has the focus: the keys go on to it.
  const bool slider = GTK_IS_RANGE(gtk_window_get_focus(GTK_WINDOW(widget)));
  switch (action) {
    case KeyAction::kSpanEarlier:
      // For panning, negative is earlier and positive later. The result goes back to GTK, so a pan
      // that reports FALSE leaves the key to the focused widget.
      return !slider && look_back_pan(-1);
    case KeyAction::kSpanLater:
      return !slider && look_back_pan(1);
    case KeyAction::kHistoryOlder:
      // The sign runs the other way from panning: a positive step goes to an older picture, a
      // negative one to a newer.
      return !slider && look_back_step(1);
    case KeyAction::kHistoryNewer:
      return !slider && look_back_step(-1);
    // Without cursors of that kind on the screen the arrows go on to the
    // focused widget as usual.
    case KeyAction::kCursorLeft:
      // Left and up are negative: Shift+Up calls cursor_step(0, -10). The slider test is not
      // applied to the arrows, so with a slider focused cursor_step alone decides whether the
      // slider gets the key.
      return cursor_step(-step, 0);
    case KeyAction::kCursorRight:
      return cursor_step(step, 0);
    case KeyAction::kCursorUp:
      return cursor_step(0, -step);
    case KeyAction::kCursorDown:
      return cursor_step(0, step);
    case KeyAction::kStartStop:
      // The running state picks which of the two buttons Space stands for. If that button is
      // insensitive at the moment, the press does nothing.
      press(capture_is_running() ? "Bdur" : "Bbasla");
      break;
    case KeyAction::kShorterTime:
      step_time_base(1);
      break;
    case KeyAction::kLongerTime:
      step_time_base(-1);
      break;
    case KeyAction::kSwitchC1:
      flip("TBK1ac");
      break;
    case KeyAction::kSwitchC2:
      flip("TBK2ac");
      break;
    case KeyAction::kSwitchCf:
      flip("TBK3ac");
      break;
    case KeyAction::kManual:
      open_manual();
      break;
    case KeyAction::kClearAcquisition:
      press("BAcquireClear");
      break;
    case KeyAction::kNone:
      break;
  }
  // The key ends here even if the control was missing or insensitive. Otherwise Space would go on
  // to the focused widget and could activate a button there as well.
  return TRUE;
}

void set_manual_page(const gchar* path) {
  // The old copy is freed first; g_free and g_strdup both accept null, so the first call works and
  // a null path switches F1 to the guide window.
  g_free(manual_page);
  manual_page = g_strdup(path);
}

// GTK main thread.
void open_manual() {
  // The path only proves that the page is installed; yelp is given the page's name, not this file.
  if (manual_page && g_file_test(manual_page, G_FILE_TEST_IS_REGULAR)) {
    if (gchar* yelp = g_find_program_in_path("yelp")) {
      gchar* argv[] = {yelp, const_cast<gchar*>("man:ondulo"), nullptr};
      // Returns without waiting for yelp. No error is collected: if the program cannot be started,
      // the result is FALSE and control falls through to the guide window.
      const gboolean started = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                                             nullptr, nullptr, nullptr);
      // g_find_program_in_path returns a new string, which argv borrows, so it is freed only after
      // the spawn, on success and failure alike.
      g_free(yelp);
      if (started) return;
    }
  }
  if (!guide_window) build_guide_window();
  // Shows the window if it is hidden and brings it to the front if it is already open, so repeated
  // F1 presses never open a second guide.
  gtk_window_present(GTK_WINDOW(guide_window));
}

// GTK main thread.
void on_MGuide_activate(GtkMenuItem*, gpointer) { open_manual(); }

// Callers only borrow the pointer: it turns null again if the window is destroyed, so ask anew
// rather than keeping it.
GtkWidget* manual_guide_window() { return guide_window; }
