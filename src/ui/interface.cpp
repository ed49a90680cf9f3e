// Window construction. Each builder first builds its whole tree (setting the
// initial states as it goes), then connects the handlers, then registers the
// names. Connecting only after the tree is complete is what keeps the initial
// states (active radios, combo entries, texts) from running any handler.
// GTK main thread only.
#include "ui/interface.h"

#include <gdk/gdkkeysyms.h>

#include <iterator>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "core/channel_table.h"
#include "core/registry.h"
#include "display/acquire.h"
#include "display/backgrounds.h"
#include "display/colours.h"
#include "display/controls.h"
#include "display/cursors.h"
#include "display/frequency_view.h"
#include "display/look_back.h"
#include "display/readout.h"
#include "display/scales.h"
#include "display/view_choice.h"
#include "export/export.h"
#include "signal/acquisition.h"
#include "signal/cursors.h"
#include "signal/geometry.h"
#include "signal/i18n.h"
#include "signal/math_function.h"
#include "signal/measurement_table.h"
#include "signal/traces.h"
#include "signal/view.h"
#include "ui/keys.h"
#include "ui/screen_choice.h"
#include "ui/setups.h"
#include "ui/ui_callbacks.h"

namespace {

// The named widgets of one top level in the order they were built, so that
// all of them can be registered in one pass once the tree is finished.
class NameList {
 public:
  // Records the widget under its name and hands it back, so that the call can be nested inside
  // pack, attach or add. Only the two pointers are kept: the name's characters must stay valid
  // until register_on has run, which string literals do by themselves and the joined names in
  // create_IContMenu do by being freed last. The entry holds no reference; the widget belongs to
  // the container it is packed into.
  GtkWidget* add(GtkWidget* widget, const char* name) {
    entries_.push_back({widget, name});
    return widget;
  }
  // A widget added earlier, for the few settings made after a whole group
  // is built.
  GtkWidget* find(const char* name) const {
    // Searches from the front, so with a repeated name the first widget added wins. An unknown
    // name gives null, and GLib then logs a critical message and connects nothing, so a name in
    // one of the tables below has to match the name passed to add letter by letter.
    for (const Entry& e : entries_)
      if (g_strcmp0(e.name, name) == 0) return e.widget;
    return nullptr;
  }
  // Hands over the entries in build order, all with the same top level. Each top level has a list
  // of its own, which is why the main window and the about window can both have a vbox1.
  void register_on(GtkWidget* top) const {
    for (const Entry& e : entries_) register_widget(top, e.widget, e.name);
  }

 private:
  struct Entry {
    GtkWidget* widget;
    const char* name;
  };
  std::vector<Entry> entries_;
};

// No option at all: the child keeps the size it asks for and its cell claims no spare room. C++
// does not turn 0 into an enum value by itself, hence the cast.
constexpr GtkAttachOptions kNone = static_cast<GtkAttachOptions>(0);
constexpr GtkAttachOptions kFill = GTK_FILL;
// The OR of two enum values is a plain integer in C++, so it has to be cast back.
constexpr GtkAttachOptions kExpandFill = static_cast<GtkAttachOptions>(GTK_EXPAND | GTK_FILL);

// Everything but the top levels and the menus is visible from the start.
GtkWidget* shown(GtkWidget* widget) {
  // GTK widgets start hidden. Besides the menus, two tables are built without this call and stay
  // hidden until something shows them: tableCursors and tableLookBack.
  gtk_widget_show(widget);
  return widget;
}

void pack(GtkWidget* box, GtkWidget* child, gboolean expand, gboolean fill, guint padding) {
  gtk_box_pack_start(GTK_BOX(box), child, expand, fill, padding);
}

// The four numbers are cell edges, not cells: left 2 and right 6 cover columns 2 to 5. The child
// gets no padding, so gaps come only from the table's own spacings.
void attach(GtkWidget* table, GtkWidget* child, guint left, guint right, guint top, guint bottom,
            GtkAttachOptions x, GtkAttachOptions y) {
  gtk_table_attach(GTK_TABLE(table), child, left, right, top, bottom, x, y, 0, 0);
}

// A new widget carries a floating reference, which the container takes over, here as in pack and
// attach. The builders therefore unref no child.
void add(GtkWidget* container, GtkWidget* child) { gtk_container_add(GTK_CONTAINER(container), child); }

// Translates its text itself, so callers pass the untranslated N_() string; a text already run
// through _() would be looked up twice. The other label helpers are built on this one and follow
// the same rule.
GtkWidget* plain_label(const char* text) { return shown(gtk_label_new(_(text))); }

GtkWidget* left_label(const char* text) {
  GtkWidget* label = plain_label(text);
  // The alignment counts only where the cell is wider than the text, as in a table column whose
  // width another row sets: 0 puts the text at the left edge, 0.5 centres it in the height.
  gtk_misc_set_alignment(GTK_MISC(label), 0, 0.5);
  return label;
}

GtkWidget* markup_label(const char* text) {
  GtkWidget* label = plain_label(text);
  // The label now parses the string it already holds as Pango markup. A translation must therefore
  // keep its tags balanced, and a bare ampersand in it would spoil the label.
  gtk_label_set_use_markup(GTK_LABEL(label), TRUE);
  return label;
}

GtkWidget* padded_alignment(guint top, guint bottom, guint left, guint right) {
  // The last two arguments scale the child to the whole inner area, so a frame's content stretches
  // with its column. Where the content should keep its own size, as inside the buttons, the
  // builders call gtk_alignment_new with 0 and 0 instead.
  GtkWidget* alignment = shown(gtk_alignment_new(0.5, 0.5, 1, 1));
  gtk_alignment_set_padding(GTK_ALIGNMENT(alignment), top, bottom, left, right);
  return alignment;
}

// Fills the list in array order, so an entry's index in the array is the index the combo box
// reports. Nothing is selected here: until somebody sets an active entry, GTK reports -1. The
// builders leave the volts, time base, trigger channel, image format and separator lists in that
// state.
GtkWidget* text_combo(const char* const* entries, size_t count) {
  GtkWidget* combo = shown(gtk_combo_box_new_text());
  for (size_t i = 0; i < count; ++i) gtk_combo_box_append_text(GTK_COMBO_BOX(combo), _(entries[i]));
  return combo;
}

// Takes the count from the array's type, so the count cannot disagree with the entries. It accepts
// a real array only, not a pointer to one.
template <size_t N>
GtkWidget* text_combo(const char* const (&entries)[N]) {
  return text_combo(entries, N);
}

GtkWidget* radio_in_group(GtkWidget* previous, const char* text) {
  // A null previous opens a new group, whose first button starts out on; a later button joins the
  // group of the one before it and starts off. The group is asked for anew each time because GTK
  // puts a new member at the head of the list, which leaves an older list pointer without it.
  GSList* group = previous ? gtk_radio_button_get_group(GTK_RADIO_BUTTON(previous)) : nullptr;
  return shown(gtk_radio_button_new_with_mnemonic(group, _(text)));
}

// A radio button that looks like a push button.
GtkWidget* button_radio(GtkWidget* previous, const char* text) {
  GtkWidget* radio = radio_in_group(previous, text);
  // Without its indicator a radio button is drawn like a toggle button that stays pressed while
  // selected. It still belongs to its group, so pressing one releases the other.
  gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(radio), FALSE);
  return radio;
}

// On a radio button TRUE also turns off the member that was on, which would run the toggled
// handlers of both. The builders call this while none is connected.
void set_active(GtkWidget* toggle, gboolean active) {
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(toggle), active);
}

// Passes no user data, so the handlers get null as their last argument. Handlers of one signal on
// one widget run in the order they were connected, and kMainWinConnections relies on that.
void connect(GtkWidget* widget, const char* signal, GCallback handler) {
  g_signal_connect(widget, signal, handler, nullptr);
}

void tip(GtkTooltips* tooltips, GtkWidget* widget, const char* text) {
  // Takes an untranslated text, like plain_label. The tooltips object is the one that
  // create_MainWin makes and registers, shared by the ordinary widgets and the tool buttons.
  gtk_tooltips_set_tip(tooltips, widget, _(text), nullptr);
}

// The widgets of one channel block that only window construction names, by
// role; what other modules reach (toggle, images, colour button, scale
// combo, points and lines, position slider) is in the channel table.
struct ChannelBlock {
  // Names to register under, except colour_tip, which is a tooltip text still to be translated.
  // The alignment, the box and the caption sit inside the channel's toggle button.
  const char *alignment, *box, *caption_name, *colour_tip;
  // When true, the volts list asks for just 85 pixels. A table column is as wide as its widest
  // child, and the list fills its cell, so the narrowed lists still come out as wide as the
  // others.
  bool narrow_combo;
  const char* style_box;
  // The three small buttons beside the position slider, and the tooltip of the middle one. The
  // outer two have the same tooltips in each channel, so those texts stand in build_channel.
  const char *lower, *centre, *centre_tip, *upper;
  const char* separator;  // null for the math channel
};

// Indexed by trace, as the channel table.
const ChannelBlock kChannelBlocks[kTraceCount] = {
    {"alignment18", "vbox10", "label71", N_("Kanal 1 için renk seçimi."), false, "hbox27", "BK1sol",
     "BK1sifir", N_("Göstergenin ortasına hizala."), "BK1sag", "hseparator3"},
    {"alignment19", "vbox11", "label72", N_("Kanal 2 için renk seçimi."), true, "hbox28", "BK2sol",
     "BK2sifir", N_("Gösterenin ortasına hizala."), "BK2sag", "hseparator2"},
    {"alignment20", "vbox12", "label73", N_("Fonksiyon Kanalı için renk seçimi."), true, "hbox29", "BKFsol",
     "BKFsifir", N_("Göstergenin ortasına hizala."), "BKFsag", nullptr},
};

// Eleven entries in 1-2-5 steps, from 20 V down to 10 mV, so a higher index means a finer scale.
// The same list serves all three channels.
const char* const kVoltsPerDivision[] = {
    N_("20 V/Div"),   N_("10 V/Div"),   N_("5 V/Div"),   N_("2 V/Div"),   N_("1 V/Div"),  N_("500 mV/Div"),
    N_("200 mV/Div"), N_("100 mV/Div"), N_("50 mV/Div"), N_("20 mV/Div"), N_("10 mV/Div")};
// Stops the build when an entry is added or dropped without kVoltsEntries following, so that the
// lists and the code that counts on the constant keep the same length.
static_assert(sizeof kVoltsPerDivision / sizeof kVoltsPerDivision[0] == kVoltsEntries);

// One channel block: two rows of table1 from `row` (plus its separator row).
void build_channel(NameList& names, GtkTooltips* tooltips, GtkWidget* table, int trace, guint row) {
  // trace indexes both tables, so they have to list the channels in the same order: kChannels for
  // the names that other modules use too, kChannelBlocks for those used only here. The widgets of
  // the block take columns 0 to 5 of rows row and row + 1.
  const Channel& channel = kChannels[trace];
  const ChannelBlock& c = kChannelBlocks[trace];
  // The on/off button covers both rows of column 0 and holds a box of images and caption instead
  // of a plain label. Its name comes from the channel table, while kMainWinConnections and the
  // tooltip table spell the same name out, so the two spellings have to change together.
  GtkWidget* toggle = names.add(shown(gtk_toggle_button_new()), channel.on_toggle);
  attach(table, toggle, 0, 1, row, row + 2, kFill, kExpandFill);
  GtkWidget* alignment = names.add(shown(gtk_alignment_new(0.5, 0.5, 0, 0)), c.alignment);
  add(toggle, alignment);
  GtkWidget* box = names.add(shown(gtk_vbox_new(FALSE, 0)), c.box);
  add(alignment, box);
  // The off and the on image are both packed and shown, and this builder hides neither. They are
  // registered separately so that each can be shown or hidden by its own name.
  GtkWidget* off_image =
      names.add(shown(gtk_image_new_from_stock("gtk-no", GTK_ICON_SIZE_SMALL_TOOLBAR)), channel.off_image);
  pack(box, off_image, TRUE, TRUE, 0);
  GtkWidget* on_image =
      names.add(shown(gtk_image_new_from_stock("gtk-yes", GTK_ICON_SIZE_SMALL_TOOLBAR)), channel.on_image);
  pack(box, on_image, TRUE, TRUE, 0);
  GtkWidget* caption = names.add(plain_label(channel.name), c.caption_name);
  pack(box, caption, FALSE, FALSE, 0);

  GtkWidget* colour = names.add(shown(gtk_color_button_new()), channel.colour_button);
  attach(table, colour, 1, 2, row, row + 1, kFill, kNone);
  // Keeps the colour button small. Its cell lets it fill the column's width but not the spare
  // height of the row.
  gtk_widget_set_size_request(colour, 21, 23);
  tip(tooltips, colour, c.colour_tip);

  GtkWidget* scale_combo = names.add(text_combo(kVoltsPerDivision), channel.scale_combo);
  attach(table, scale_combo, 2, 3, row, row + 1, kFill, kNone);
  if (c.narrow_combo) gtk_widget_set_size_request(scale_combo, 85, -1);

  GtkWidget* style_box = names.add(shown(gtk_hbox_new(FALSE, 3)), c.style_box);
  // Columns 3 to 5, so that the two style buttons together are as wide as the three small buttons
  // in the row below.
  attach(table, style_box, 3, 6, row, row + 1, kFill, kFill);
  GtkWidget* points = names.add(button_radio(nullptr, N_(".")), channel.points_radio);
  pack(style_box, points, TRUE, TRUE, 0);
  GtkWidget* lines = names.add(button_radio(points, N_("/")), channel.lines_radio);
  pack(style_box, lines, TRUE, TRUE, 0);
  // The points button opened the group and is therefore on until this call moves the choice to
  // lines, the start-up style of each channel.
  set_active(lines, TRUE);

  // Starts in the middle and moves by 1 with the arrow keys and by 10 with page steps. The page
  // size has to be 0: a range widget stops at its upper limit less the page size, so any larger
  // value would keep the slider from reaching kPositionLimit.
  GtkObject* adjustment = gtk_adjustment_new(0, -kPositionLimit, kPositionLimit, 1, 10, 0);
  GtkWidget* position = names.add(shown(gtk_hscale_new(GTK_ADJUSTMENT(adjustment))), channel.position_slider);
  attach(table, position, 1, 3, row + 1, row + 2, kExpandFill, kExpandFill);
  gtk_scale_set_draw_value(GTK_SCALE(position), FALSE);
  gtk_scale_set_value_pos(GTK_SCALE(position), GTK_POS_LEFT);
  gtk_scale_set_digits(GTK_SCALE(position), 0);

  GtkWidget* lower = names.add(shown(gtk_button_new_with_mnemonic(_("<"))), c.lower);
  attach(table, lower, 3, 4, row + 1, row + 2, kFill, kNone);
  tip(tooltips, lower, N_("Alt kılavuz çizgisine hizala."));
  GtkWidget* centre = names.add(shown(gtk_button_new_with_mnemonic(_("0"))), c.centre);
  attach(table, centre, 4, 5, row + 1, row + 2, kFill, kNone);
  tip(tooltips, centre, c.centre_tip);
  GtkWidget* upper = names.add(shown(gtk_button_new_with_mnemonic(_(">"))), c.upper);
  attach(table, upper, 5, 6, row + 1, row + 2, kFill, kNone);
  tip(tooltips, upper, N_("Üst kılavuz çizgisine hizala."));

  // The separator takes the block's third row: row 2 for the first channel, row 5 for the second.
  // The math channel has none, because its third row, 8, holds the function buttons that
  // build_control_panel adds.
  if (c.separator) {
    GtkWidget* separator = names.add(shown(gtk_hseparator_new()), c.separator);
    attach(table, separator, 0, 6, row + 2, row + 3, kFill, kExpandFill);
  }
}

// A frame of the side notebook's Settings page: markup label widget and an
// alignment body indented on the left.
GtkWidget* settings_frame(NameList& names, GtkWidget* page, const char* frame_name, const char* label_name,
                          const char* label_text, const char* alignment_name) {
  // Frame, label and alignment are registered one by one. The alignment that comes back takes a
  // single child, so a caller with several widgets puts a box or a table into it first.
  GtkWidget* frame = names.add(shown(gtk_frame_new(nullptr)), frame_name);
  pack(page, frame, FALSE, FALSE, 0);
  GtkWidget* label = names.add(markup_label(label_text), label_name);
  gtk_frame_set_label_widget(GTK_FRAME(frame), label);
  GtkWidget* alignment = names.add(padded_alignment(3, 3, 12, 3), alignment_name);
  add(frame, alignment);
  return alignment;
}

// A frame of the control panel: markup label widget, alignment padded 3 on
// every side, and a table with 3 pixels between rows and columns.
GtkWidget* panel_frame(NameList& names, GtkWidget* column, gboolean fill, const char* frame_name,
                       const char* label_name, const char* label_text, const char* alignment_name,
                       const char* table_name, guint rows, guint columns) {
  // Builds from the outside in and returns the innermost part, so that a caller only has to attach
  // cells. Frames stack in the column in the order of the calls: channels, trigger, spectrum, run
  // mode. The spectrum frame takes the trigger frame's place just because it is built directly
  // after it and one of the two is hidden.
  GtkWidget* frame = names.add(shown(gtk_frame_new(nullptr)), frame_name);
  pack(column, frame, FALSE, fill, 0);
  GtkWidget* label = names.add(markup_label(label_text), label_name);
  gtk_frame_set_label_widget(GTK_FRAME(frame), label);
  GtkWidget* alignment = names.add(padded_alignment(3, 3, 3, 3), alignment_name);
  add(frame, alignment);
  GtkWidget* table = names.add(shown(gtk_table_new(rows, columns, FALSE)), table_name);
  add(alignment, table);
  gtk_table_set_row_spacings(GTK_TABLE(table), 3);
  gtk_table_set_col_spacings(GTK_TABLE(table), 3);
  return table;
}

// The content of a button: a centred box with a stock image and a mnemonic
// label.
void image_and_label(NameList& names, GtkWidget* button, const char* alignment_name, const char* box_name,
                     const char* image_name, const char* stock, GtkIconSize size, const char* label_name,
                     const char* text) {
  // Scaled 0 by 0, the alignment keeps image and label together in the middle when the button is
  // stretched, as Start and Stop are. The button must still be empty, since it can hold one child
  // only.
  GtkWidget* alignment = names.add(shown(gtk_alignment_new(0.5, 0.5, 0, 0)), alignment_name);
  add(button, alignment);
  GtkWidget* box = names.add(shown(gtk_hbox_new(FALSE, 2)), box_name);
  add(alignment, box);
  GtkWidget* image = names.add(shown(gtk_image_new_from_stock(stock, size)), image_name);
  pack(box, image, FALSE, FALSE, 0);
  GtkWidget* label = names.add(shown(gtk_label_new_with_mnemonic(_(text))), label_name);
  pack(box, label, FALSE, FALSE, 0);
}

GtkWidget* rotated_label(const char* text) {
  GtkWidget* label = plain_label(text);
  // The angle counts anticlockwise, so the text reads upwards, as suits tabs on the left side of
  // the notebook.
  gtk_label_set_angle(GTK_LABEL(label), 90);
  return label;
}

// Adds two pages, whose numbers follow from the order of the add calls: vbox3 becomes page 0 and
// vbox7 page 1. Each tab is set through its page's number, so it has to come after its page, and a
// page inserted in front would shift both numbers. vbox5 and vbox6 are the tabs, not the pages.
void build_side_notebook(NameList& names, GtkWidget* notebook) {
  gtk_notebook_set_tab_pos(GTK_NOTEBOOK(notebook), GTK_POS_LEFT);
  gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook), TRUE);

  // Page 0, "Files": preview above the file chooser.
  GtkWidget* vbox3 = names.add(shown(gtk_vbox_new(FALSE, 4)), "vbox3");
  add(notebook, vbox3);
  gtk_container_set_border_width(GTK_CONTAINER(vbox3), 3);
  GtkWidget* scrolledwindow1 = names.add(shown(gtk_scrolled_window_new(nullptr, nullptr)), "scrolledwindow1");
  pack(vbox3, scrolledwindow1, FALSE, FALSE, 0);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolledwindow1), GTK_SHADOW_ETCHED_IN);
  GtkWidget* viewport1 = names.add(shown(gtk_viewport_new(nullptr, nullptr)), "viewport1");
  add(scrolledwindow1, viewport1);
  // The preview asks for this one size whatever picture it holds, so choosing another file does
  // not change the size of the window, which follows the requests of its children.
  gtk_widget_set_size_request(viewport1, kScreenWidth, kPictureHeight);
  gtk_viewport_set_shadow_type(GTK_VIEWPORT(viewport1), GTK_SHADOW_NONE);
  GtkWidget* image2 = names.add(shown(create_pixmap(notebook, nullptr)), "image2");
  add(viewport1, image2);
  GtkWidget* chooser =
      names.add(shown(gtk_file_chooser_widget_new(GTK_FILE_CHOOSER_ACTION_OPEN)), "filechooserwidget1");
  pack(vbox3, chooser, TRUE, TRUE, 0);
  // The width is left to the chooser. The height is a minimum: the chooser is packed to expand and
  // takes what the preview leaves of the page.
  gtk_widget_set_size_request(chooser, -1, 220);
  // Lets the chooser offer places outside the local file system. For a choice there GTK's file
  // name query returns null, as it does when nothing is selected, so a handler has to be ready for
  // null in both cases.
  g_object_set(chooser, "local-only", FALSE, nullptr);

  GtkWidget* vbox5 = names.add(shown(gtk_vbox_new(FALSE, 3)), "vbox5");
  gtk_notebook_set_tab_label(GTK_NOTEBOOK(notebook), gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), 0),
                             vbox5);
  GtkWidget* label24 = names.add(rotated_label(N_("Files")), "label24");
  pack(vbox5, label24, FALSE, FALSE, 0);
  GtkWidget* image6 =
      names.add(shown(gtk_image_new_from_stock("gtk-open", GTK_ICON_SIZE_SMALL_TOOLBAR)), "image6");
  pack(vbox5, image6, TRUE, TRUE, 0);

  // Page 1, "Settings": sound card, graphic display and save settings.
  GtkWidget* vbox7 = names.add(shown(gtk_vbox_new(FALSE, 3)), "vbox7");
  add(notebook, vbox7);
  gtk_container_set_border_width(GTK_CONTAINER(vbox7), 3);

  GtkWidget* alignment13 =
      settings_frame(names, vbox7, "frame12", "label46", N_("<b> Select Sound Card </b>"), "alignment13");
  GtkWidget* vbox13 = names.add(shown(gtk_vbox_new(FALSE, 6)), "vbox13");
  add(alignment13, vbox13);
  GtkWidget* scrolledwindow3 = names.add(shown(gtk_scrolled_window_new(nullptr, nullptr)), "scrolledwindow3");
  pack(vbox13, scrolledwindow3, TRUE, TRUE, 0);
  // There is no horizontal bar, so the text has to wrap, which the word mode below sees to. The
  // vertical bar comes up only when the list of cards outgrows its area.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolledwindow3), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolledwindow3), GTK_SHADOW_IN);
  GtkWidget* devices = names.add(shown(gtk_text_view_new()), "TVAygitlar");
  add(scrolledwindow3, devices);
  gtk_widget_set_size_request(devices, -1, 200);
  // Read-only for the user alone: code can still write through the text buffer, as the call
  // further down does. Because Tab is not accepted either, the key moves the focus on instead of
  // being caught here.
  gtk_text_view_set_editable(GTK_TEXT_VIEW(devices), FALSE);
  gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(devices), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(devices), GTK_WRAP_WORD);
  gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(devices), FALSE);
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(devices), 3);
  gtk_text_view_set_right_margin(GTK_TEXT_VIEW(devices), 3);
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(devices)),
                           _("Sound cards in this computer :\n"), -1);
  GtkWidget* hbox26 = names.add(shown(gtk_hbox_new(FALSE, 6)), "hbox26");
  pack(vbox13, hbox26, FALSE, FALSE, 0);
  pack(hbox26, names.add(plain_label(N_("Use this card :")), "label92"), FALSE, FALSE, 0);
  GtkWidget* card = names.add(shown(gtk_combo_box_new_text()), "CBAygitlar");
  pack(hbox26, card, TRUE, TRUE, 0);
  // The rates of the card chosen above; capture fills it.
  GtkWidget* rate_row = names.add(shown(gtk_hbox_new(FALSE, 6)), "hboxornekhizi");
  pack(vbox13, rate_row, FALSE, FALSE, 0);
  pack(rate_row, names.add(plain_label(N_("Sample rate")), "labelornekhizi"), FALSE, FALSE, 0);
  pack(rate_row, names.add(shown(gtk_combo_box_new_text()), "CBornekhizi"), FALSE, FALSE, 0);

  GtkWidget* alignment15 = settings_frame(names, vbox7, "frame14", "label60",
                                          N_("<b> Graphic Display Settings </b>"), "alignment15");
  // Columns 0 and 2 hold the headings, columns 1 and 3 the radio buttons of the grids and the
  // colours. Both groups use rows 2 to 6, below the two check boxes, which span the whole width in
  // rows 0 and 1.
  GtkWidget* table11 = names.add(shown(gtk_table_new(7, 4, FALSE)), "table11");
  add(alignment15, table11);
  gtk_table_set_col_spacings(GTK_TABLE(table11), 3);
  GtkWidget* marker =
      names.add(shown(gtk_check_button_new_with_mnemonic(_("Point to zero."))), "CHBsifirisareti");
  attach(table11, marker, 0, 4, 0, 1, kFill, kNone);
  set_active(marker, TRUE);
  GtkWidget* axis =
      names.add(shown(gtk_check_button_new_with_mnemonic(_("Draw zero axis."))), "CHBsifirekseni");
  attach(table11, axis, 0, 4, 1, 2, kFill, kNone);

  // The grid group forms in this order; "Yok" joins last but sits on top.
  struct RadioCell {
    const char* name;
    const char* text;
    // The upper left corner of the button's cell. The loops add 1 to get the other edges, so each
    // button takes exactly one cell.
    guint left, top;
  };
  static const RadioCell kGrids[] = {
      {"RBizgara1", N_("Grid 1"), 1, 3}, {"RBizgara2", N_("Grid 2"), 1, 4}, {"RBizgara3", N_("Grid 3"), 1, 5},
      {"RBizgara4", N_("Grid 4"), 1, 6}, {"RBizgarayok", N_("Yok"), 1, 2},
  };
  GtkWidget* previous = nullptr;
  // previous carries the button just made into the next call, which chains the five into one
  // group. The array order decides only who joins when; the row numbers decide where a button
  // stands.
  for (const RadioCell& cell : kGrids) {
    GtkWidget* radio = names.add(radio_in_group(previous, cell.text), cell.name);
    attach(table11, radio, cell.left, cell.left + 1, cell.top, cell.top + 1, kFill, kNone);
    previous = radio;
  }
  // Until here RBizgara1 is on, as the first of its group. The choice moves after the loop because
  // find knows only the widgets already added.
  set_active(names.find("RBizgara3"), TRUE);
  GtkWidget* label65 = names.add(markup_label(N_("<b>Grids :</b>")), "label65");
  gtk_misc_set_alignment(GTK_MISC(label65), 0, 0.5);
  attach(table11, label65, 0, 1, 2, 3, kFill, kNone);
  GtkWidget* label64 = names.add(markup_label(N_("<b>Colors :</b>")), "label64");
  gtk_misc_set_alignment(GTK_MISC(label64), 0, 0.5);
  attach(table11, label64, 2, 3, 2, 3, kFill, kNone);
  static const RadioCell kColours[] = {
      {"RBGyesil", N_("Green"), 3, 2}, {"RBGturuncu", N_("Orange"), 3, 3}, {"RBGkirmizi", N_("Red"), 3, 4},
      {"RBGsari", N_("White"), 3, 6},  {"RBGgri", N_("Gray"), 3, 5},
  };
  // Back to null, so that the colours open a group of their own. Carried over, they would join the
  // grids' group, and picking a colour would clear the grid choice.
  previous = nullptr;
  // Handlers are attached by widget name, not by caption, and the two need not agree: RBGsari
  // shows the text White and stands in row 6, below RBGgri.
  for (const RadioCell& cell : kColours) {
    GtkWidget* radio = names.add(radio_in_group(previous, cell.text), cell.name);
    attach(table11, radio, cell.left, cell.left + 1, cell.top, cell.top + 1, kFill, kNone);
    previous = radio;
  }
  // RBGyesil opens the group and so is on already. The explicit call keeps it the start-up colour
  // even if the table is put in another order.
  set_active(names.find("RBGyesil"), TRUE);

  GtkWidget* alignment6 =
      settings_frame(names, vbox7, "frame5", "label26", N_("<b> Save Display Settings </b>"), "alignment6");
  GtkWidget* vbox8 = names.add(shown(gtk_vbox_new(FALSE, 0)), "vbox8");
  add(alignment6, vbox8);
  GtkWidget* hbox13 = names.add(shown(gtk_hbox_new(FALSE, 0)), "hbox13");
  pack(vbox8, hbox13, TRUE, TRUE, 0);
  pack(hbox13, names.add(plain_label(N_("Save image as")), "label27"), FALSE, FALSE, 0);
  static const char* const kFormats[] = {N_("png"), N_("jpeg"), N_("bmp")};
  pack(hbox13, names.add(text_combo(kFormats), "CBbicim"), FALSE, FALSE, 0);
  pack(hbox13, names.add(left_label(N_(".")), "label28"), TRUE, TRUE, 0);
  // On at start-up, unlike the CSV box after it, which stays off as a new check button does.
  GtkWidget* numbering = names.add(
      shown(gtk_check_button_new_with_mnemonic(_("Add a number to end of the file name."))), "CHBsayieki");
  pack(vbox8, numbering, FALSE, FALSE, 0);
  set_active(numbering, TRUE);
  pack(vbox8,
       names.add(shown(gtk_check_button_new_with_mnemonic(_("Also save the samples (CSV)"))),
                 "CHBornekkaydet"),
       FALSE, FALSE, 0);
  GtkWidget* hbox14 = names.add(shown(gtk_hbox_new(FALSE, 0)), "hbox14");
  pack(vbox8, hbox14, TRUE, TRUE, 0);
  pack(hbox14, names.add(plain_label(N_("Use this char between  file name and number: ")), "label32"), FALSE,
       FALSE, 0);
  // The quotation marks are part of the first two entries and the third is a word, so the text of
  // an entry is not itself the separator. Whoever reads this box has to go by the index.
  static const char* const kSeparators[] = {N_("\"-\""), N_("\"_\""), N_("Nothing")};
  pack(hbox14, names.add(text_combo(kSeparators), "CBarayakoy"), TRUE, TRUE, 0);
  // Off at start-up; below the save settings, after everything else on the page.
  pack(vbox7,
       names.add(shown(gtk_check_button_new_with_mnemonic(_("Remember the settings between runs"))),
                 "CHBRemember"),
       FALSE, FALSE, 0);

  GtkWidget* vbox6 = names.add(shown(gtk_vbox_new(FALSE, 3)), "vbox6");
  gtk_notebook_set_tab_label(GTK_NOTEBOOK(notebook), gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), 1),
                             vbox6);
  pack(vbox6, names.add(rotated_label(N_("Settings")), "label25"), FALSE, FALSE, 0);
  GtkWidget* image7 =
      names.add(shown(gtk_image_new_from_stock("gtk-properties", GTK_ICON_SIZE_SMALL_TOOLBAR)), "image7");
  pack(vbox6, image7, TRUE, TRUE, 0);
}

// One setting of the spectrum at `column` (0 or 3) of its row: name, ":"
// and a combo box of choices with `active` selected, reaching to column
// `end`. The two shortest share a row, so the frame is little taller than
// the trigger frame whose place it takes and no wider than the panel.
void spectrum_setting(NameList& names, GtkWidget* table, guint row, guint column, guint end,
                      const char* label_name, const char* text, const char* colon_name,
                      const char* combo_name, const char* const* entries, size_t count, int active) {
  // The setting fills its row from left to right: name at column, colon at column + 1, list from
  // column + 2 up to end. Points and Averaging share row 0 that way, in columns 0, 1, 2 and 3, 4,
  // 5. Window starts at 0 with end 6, so its list covers columns 2 to 5. end must be larger than
  // column + 2, or the list would have no cell.
  attach(table, names.add(left_label(text), label_name), column, column + 1, row, row + 1, kFill, kNone);
  attach(table, names.add(left_label(N_(":")), colon_name), column + 1, column + 2, row, row + 1, kFill,
         kNone);
  GtkWidget* combo = names.add(text_combo(entries, count), combo_name);
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo), active);
  attach(table, combo, column + 2, end, row, row + 1, kExpandFill, kNone);
}

// Four of the five settings go through this overload. The array of values is not read: its length
// alone is compared with that of the texts, so a text too many or too few stops the build. The
// check covers the count and not the order, which has to be kept by hand.
template <size_t N, class Values, size_t M>
void spectrum_setting(NameList& names, GtkWidget* table, guint row, guint column, guint end,
                      const char* label_name, const char* text, const char* colon_name,
                      const char* combo_name, const char* const (&entries)[N], const Values (&)[M],
                      int active) {
  static_assert(N == M, "one entry per choice");
  spectrum_setting(names, table, row, column, end, label_name, text, colon_name, combo_name, entries, N,
                   active);
}

// The entries of the spectrum's settings, one per choice of
// signal/frequency_analysis.h, in its order.
const char* const kSpectrumPointTexts[] = {N_("1024"),  N_("2048"),  N_("4096"), N_("8192"),
                                           N_("16384"), N_("32768"), N_("65536")};
const char* const kSpectrumAveragingTexts[] = {N_("Off"), N_("4"), N_("16")};
const char* const kSpectrumWindowTexts[] = {N_("Rectangular"), N_("Hann"), N_("Flat top"),
                                            N_("Blackman-Harris")};
const char* const kSpectrumTopTexts[] = {N_("+20 dBV"), N_("+10 dBV"), N_("0 dBV"), N_("-10 dBV"),
                                         N_("-20 dBV")};
// The logarithmic axis, then the linear spans (the last is half the rate).
const char* const kSpectrumAxisTexts[] = {N_("Log 10 Hz - fs/2"), N_("0 - 1 kHz"),  N_("0 - 2 kHz"),
                                          N_("0 - 5 kHz"),        N_("0 - 10 kHz"), N_("0 - 20 kHz"),
                                          N_("0 - fs/2")};
// Gives the list of window texts something to be checked against and sets down which enum value
// each entry stands for: entry 1, Hann, is SpectrumWindow::kHann, the one selected at start-up.
const SpectrumWindow kSpectrumWindows[] = {SpectrumWindow::kRectangular, SpectrumWindow::kHann,
                                           SpectrumWindow::kFlatTop, SpectrumWindow::kBlackmanHarris};

void build_spectrum_settings(NameList& names, GtkWidget* table) {
  // The call below passes the default as a literal 3, and this ties the literal to the constant.
  // Entry 3 of the texts reads 8192. If the default moves to another place in the choices, the
  // build stops instead of the window starting with a different length.
  static_assert(kSpectrumPointChoices[3] == kSpectrumDefaultPoints, "entry 3 is the default");
  spectrum_setting(names, table, 0, 0, 3, "labelSpectrumPoints", N_("Points"), "labelSpectrumPointsColon",
                   "CBSpectrumPoints", kSpectrumPointTexts, kSpectrumPointChoices, 3);
  spectrum_setting(names, table, 0, 3, 6, "labelSpectrumAveraging", N_("Averaging"),
                   "labelSpectrumAveragingColon", "CBSpectrumAveraging", kSpectrumAveragingTexts,
                   kSpectrumAveragingChoices, 0);
  spectrum_setting(names, table, 1, 0, 6, "labelSpectrumWindow", N_("Window"), "labelSpectrumWindowColon",
                   "CBSpectrumWindow", kSpectrumWindowTexts, kSpectrumWindows, 1);
  // The axis list has one entry more than there are spans, seven texts for six spans, because
  // entry 0 is the logarithmic axis; an entry n above 0 stands for span n - 1. The checking
  // overload would reject unequal lengths, so this call uses the plain one and gives the count
  // itself.
  static_assert(std::size(kSpectrumAxisTexts) == std::size(kSpectrumSpanChoices) + 1,
                "log axis, then the spans");
  spectrum_setting(names, table, 2, 0, 6, "labelSpectrumAxis", N_("Axis"), "labelSpectrumAxisColon",
                   "CBSpectrumAxis", kSpectrumAxisTexts, std::size(kSpectrumAxisTexts), 0);
  // Alone in row 3 and only as wide as Points above it. Entry 0, +20 dBV, is the top line at
  // start-up.
  spectrum_setting(names, table, 3, 0, 3, "labelSpectrumTop", N_("Top line"), "labelSpectrumTopColon",
                   "CBSpectrumTop", kSpectrumTopTexts, kSpectrumTopChoices, 0);
}

// Fills the right-hand column from top to bottom and sets the start-up values. The handlers come
// later by name from the connection table, so the name given to a widget here is its only link to
// its handler.
void build_control_panel(NameList& names, GtkTooltips* tooltips, GtkWidget* column) {
  GtkWidget* table1 = panel_frame(names, column, FALSE, "frame1", "label9", N_("<b> Channels </b>"),
                                  "alignment2", "table1", 9, 6);
  // Each channel gets three rows, so the blocks start at rows 0, 3 and 6. The last one ends with
  // row 7 and leaves row 8, the ninth of the table, to the math functions.
  for (int t = 0; t < kTraceCount; ++t) build_channel(names, tooltips, table1, t, static_cast<guint>(3 * t));

  // A homogeneous box: the function buttons all get the width that the widest of them needs.
  GtkWidget* hbox16 = names.add(shown(gtk_hbox_new(TRUE, 3)), "hbox16");
  attach(table1, hbox16, 0, 6, 8, 9, kFill, kExpandFill);
  GtkWidget* previous = nullptr;
  // Names and captions come from kMathFunctions, and its order is the order in the group. The
  // tooltip table spells out RBfonk1 to RBfonk5 one by one, so a function added there needs a line
  // of its own further down.
  for (const MathFunctionNames& f : kMathFunctions) {
    GtkWidget* radio = names.add(button_radio(previous, f.label), f.button);
    pack(hbox16, radio, TRUE, TRUE, 0);
    previous = radio;
  }
  // The first button of a group is on anyway; the call states the start-up function explicitly and
  // reads its name from the table instead of repeating it.
  set_active(names.find(kMathFunctions[0].button), TRUE);

  // Trigger.
  GtkWidget* table3 = panel_frame(names, column, TRUE, "frame6", "label29", N_("<b> Trigger </b>"),
                                  "alignment7", "table3", 4, 6);
  attach(table3, names.add(left_label(N_("Channel")), "label35"), 0, 1, 0, 1, kFill, kNone);
  attach(table3, names.add(left_label(N_(":")), "label79"), 1, 2, 0, 1, kFill, kNone);
  static const char* const kTriggerChannels[] = {N_("Channel 1"), N_("Channel 2")};
  attach(table3, names.add(text_combo(kTriggerChannels), "CBTkanal"), 2, 3, 0, 1, kFill, kNone);
  // The three small buttons take columns 3 to 5. The rows of the slider, the edge and the mode
  // span columns 2 to 5, so that they end flush with them.
  attach(table3, names.add(shown(gtk_button_new_with_mnemonic(_("<"))), "button8"), 3, 4, 0, 1, kFill, kNone);
  attach(table3, names.add(shown(gtk_button_new_with_mnemonic(_("0"))), "BTSeviyesifir"), 4, 5, 0, 1, kFill,
         kNone);
  attach(table3, names.add(shown(gtk_button_new_with_mnemonic(_(">"))), "button9"), 5, 6, 0, 1, kFill, kNone);
  attach(table3, names.add(left_label(N_("Seviye")), "label36"), 0, 1, 1, 2, kFill, kNone);
  attach(table3, names.add(left_label(N_(":")), "label80"), 1, 2, 1, 2, kFill, kNone);
  // The level runs from -25 to 25 and starts at 0, with page size 0 so that both ends can be
  // reached. The text beside the slider goes through the format-value handler, the last row of
  // kMainWinConnections, so it need not be the raw value.
  GtkObject* level_adjustment = gtk_adjustment_new(0, -25, 25, 1, 10, 0);
  GtkWidget* level = names.add(shown(gtk_hscale_new(GTK_ADJUSTMENT(level_adjustment))), "HSTseviye");
  attach(table3, level, 2, 6, 1, 2, kExpandFill, kFill);
  // Matches the mode selected further down, Zero crossing. That selection runs no handler, because
  // none is connected yet, so the state has to be set by hand, here as for the position list
  // CBTkonum. A change of the start-up mode has to change these two calls as well.
  gtk_widget_set_sensitive(level, FALSE);
  gtk_scale_set_value_pos(GTK_SCALE(level), GTK_POS_LEFT);
  gtk_scale_set_digits(GTK_SCALE(level), 2);
  // The slider reports a new value only when it is let go, not at each step of a drag, so code
  // that follows the level does not run for the values in between.
  gtk_range_set_update_policy(GTK_RANGE(level), GTK_UPDATE_DISCONTINUOUS);
  attach(table3, names.add(left_label(N_("Edge")), "label81"), 0, 1, 2, 3, kFill, kNone);
  attach(table3, names.add(left_label(N_(":")), "label82"), 1, 2, 2, 3, kFill, kNone);
  GtkWidget* hbox19 = names.add(shown(gtk_hbox_new(FALSE, 3)), "hbox19");
  attach(table3, hbox19, 2, 6, 2, 3, kExpandFill, kExpandFill);
  // Made without a label, because its face is an arrow image added as its child a few lines down,
  // and a button holds just one child.
  GtkWidget* rising = names.add(shown(gtk_radio_button_new(nullptr)), "RBTriggerUp");
  pack(hbox19, rising, TRUE, TRUE, 0);
  tip(tooltips, rising, N_("Tetikleme yükselen kenarda."));
  set_active(rising, TRUE);
  gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(rising), FALSE);
  add(rising, names.add(shown(gtk_image_new_from_stock("gtk-go-up", GTK_ICON_SIZE_MENU)), "image11"));
  // Joins the group of the rising button, so one edge is selected at any time. Rising is already
  // on, and falling therefore starts off.
  GtkWidget* falling = names.add(
      shown(gtk_radio_button_new(gtk_radio_button_get_group(GTK_RADIO_BUTTON(rising)))), "RBTriggerDown");
  pack(hbox19, falling, TRUE, TRUE, 0);
  tip(tooltips, falling, N_("Tetikleme düşen kenarda."));
  gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(falling), FALSE);
  add(falling, names.add(shown(gtk_image_new_from_stock("gtk-go-down", GTK_ICON_SIZE_MENU)), "image12"));
  // The trigger mode and, for the modes with a level, where the trigger
  // point stands on the screen: one row under the others, its two lists in
  // a box as wide as the rows above, so that no column changes width.
  attach(table3, names.add(left_label(N_("Mode")), "LTkip"), 0, 1, 3, 4, kFill, kNone);
  attach(table3, names.add(left_label(N_(":")), "LTkipiki"), 1, 2, 3, 4, kFill, kNone);
  GtkWidget* mode_box = names.add(shown(gtk_hbox_new(FALSE, 3)), "hboxTkip");
  attach(table3, mode_box, 2, 6, 3, 4, kFill, kNone);
  // The order fixes the index of each mode: 0 Zero crossing, 1 Normal, 2 Auto, 3 Single. An entry
  // put anywhere but at the end would shift the indices of those after it.
  static const char* const kTriggerModes[] = {N_("Zero crossing"), N_("Normal"), N_("Auto"), N_("Single")};
  GtkWidget* mode = names.add(text_combo(kTriggerModes), "CBTkip");
  pack(mode_box, mode, TRUE, TRUE, 0);
  // Asks for less than its longest entry: the row above is wider anyway.
  gtk_widget_set_size_request(mode, 80, -1);
  gtk_combo_box_set_active(GTK_COMBO_BOX(mode), 0);
  tip(tooltips, mode, N_("Trigger mode."));
  static const char* const kTriggerPositionTexts[] = {N_("0 %"), N_("10 %"), N_("50 %"), N_("90 %")};
  pack(mode_box, names.add(left_label(N_("at")), "LTkonum"), FALSE, FALSE, 0);
  GtkWidget* position = names.add(text_combo(kTriggerPositionTexts), "CBTkonum");
  pack(mode_box, position, FALSE, FALSE, 0);
  gtk_combo_box_set_active(GTK_COMBO_BOX(position), 0);
  gtk_widget_set_sensitive(position, FALSE);
  tip(tooltips, position, N_("Where the trigger point stands on the screen."));

  // The spectrum's settings, in the trigger frame's place while the
  // spectrum shows.
  GtkWidget* spectrum = panel_frame(names, column, TRUE, "frameSpectrum", "labelSpectrum",
                                    N_("<b> Spectrum </b>"), "alignmentSpectrum", "tableSpectrum", 4, 6);
  build_spectrum_settings(names, spectrum);

  // Run mode: reference voltage, time per division, Start and Stop.
  GtkWidget* table6 = panel_frame(names, column, TRUE, "frame9", "label33", N_("<b> Çalışma Modu </b>"),
                                  "alignment10", "table6", 3, 3);
  attach(table6, names.add(left_label(N_("Reference  (V)")), "label59"), 0, 1, 0, 1, kFill, kNone);
  attach(table6, names.add(left_label(N_(":")), "label74"), 1, 2, 0, 1, kFill, kNone);
  // Spin buttons get no page size: GTK 2.24 ignores it there and warns about
  // it at every start.
  GtkObject* reference_adjustment = gtk_adjustment_new(3, 0.3, 50, 0.01, 0.1, 0);
  GtkWidget* reference =
      names.add(shown(gtk_spin_button_new(GTK_ADJUSTMENT(reference_adjustment), 1, 2)), "sbRefVolt");
  attach(table6, reference, 2, 3, 0, 1, kExpandFill, kNone);
  gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(reference), TRUE);
  // A typed value outside the limits is dropped and the former one comes back, instead of being
  // moved to the nearest limit: 60 does not turn into 50.
  gtk_spin_button_set_update_policy(GTK_SPIN_BUTTON(reference), GTK_UPDATE_IF_VALID);
  attach(table6, names.add(left_label(N_("Time/Div")), "label13"), 0, 1, 1, 2, kFill, kNone);
  attach(table6, names.add(left_label(N_(":")), "label75"), 1, 2, 1, 2, kFill, kNone);
  // Thirteen entries from the slowest to the fastest, so a higher index means less time per
  // division. The steps are uneven, with 300us between 500us and 200us, so the time has to be
  // looked up for each index and cannot be computed from it.
  static const char* const kTimePerDivision[] = {
      N_("50 ms/Div"), N_("40 ms/Div"), N_("30 ms/Div"), N_("20 ms/Div"), N_("10 ms/Div"),
      N_("5 ms/Div"),  N_("2 ms/Div"),  N_("1ms/Div"),   N_("500us/Div"), N_("300us/Div"),
      N_("200us/Div"), N_("100us/Div"), N_("50us/Div")};
  GtkWidget* time_base = names.add(text_combo(kTimePerDivision), "CBZolcek");
  attach(table6, time_base, 2, 3, 1, 2, kFill, kFill);
  // A deliberately small request: on its own the list would ask for the width of its longest entry
  // and could widen the column. It still fills its cell, so it is drawn as wide as the column
  // allows.
  gtk_widget_set_size_request(time_base, 35, -1);
  GtkWidget* hbox31 = names.add(shown(gtk_hbox_new(FALSE, 0)), "hbox31");
  attach(table6, hbox31, 0, 3, 2, 3, kFill, kExpandFill);
  GtkWidget* start = names.add(shown(gtk_button_new()), "Bbasla");
  // Start and Stop are packed to expand and share the spare width of the row; the acquisition list
  // and Clear after them keep the width they ask for.
  pack(hbox31, start, TRUE, TRUE, 0);
  tip(tooltips, start, N_("Gerçek zamanlı modda ölçüme başla."));
  image_and_label(names, start, "alignment26", "hbox33", "image19", "gtk-media-play", GTK_ICON_SIZE_BUTTON,
                  "label98", N_("Start"));
  GtkWidget* stop = names.add(shown(gtk_button_new()), "Bdur");
  pack(hbox31, stop, TRUE, TRUE, 0);
  image_and_label(names, stop, "alignment22", "hbox23", "image14", "gtk-media-pause", GTK_ICON_SIZE_MENU,
                  "label84", N_("Stop"));
  // The acquisition choice and its Clear after Stop, in the same row: the
  // column has no room for another row without the window growing.
  GtkWidget* acquire = names.add(shown(gtk_combo_box_new_text()), "CBAcquire");
  // The entries follow kAcquireChoices, so the selected index is also the index into that table,
  // and entry 0 is the start-up choice.
  for (const AcquireChoice& choice : kAcquireChoices)
    gtk_combo_box_append_text(GTK_COMBO_BOX(acquire), _(choice.text));
  gtk_combo_box_set_active(GTK_COMBO_BOX(acquire), 0);
  gtk_widget_set_size_request(acquire, 88, -1);  // less than its longest entry
  pack(hbox31, acquire, FALSE, FALSE, 0);
  tip(tooltips, acquire, N_("Acquire: every picture, an average, the envelope or persistence."));
  GtkWidget* clear = names.add(shown(gtk_button_new_with_mnemonic(_("Clear"))), "BAcquireClear");
  pack(hbox31, clear, FALSE, FALSE, 0);
  tip(tooltips, clear, N_("Empty the average, the envelope or the persistence (Delete)."));
}

// The view choice, at the right end of the menu bar's row: the panel's
// column has no room left under its frames. Its list is as tall as the menu
// bar, a little less than it asks for, so that the row keeps its height.
void build_view_row(NameList& names, GtkWidget* row, GtkWidget* menubar) {
  GtkWidget* view_box = names.add(shown(gtk_hbox_new(FALSE, 6)), "hboxView");
  // Packed without expanding next to a menu bar that does expand, which is what pushes the choice
  // to the right end of the row.
  pack(row, view_box, FALSE, FALSE, 3);
  pack(view_box, names.add(left_label(N_("Görünüm")), "labelView"), FALSE, FALSE, 0);
  GtkWidget* view = names.add(shown(gtk_combo_box_new_text()), "CBView");
  // The radio items of the view menu are made from the same table, and both controls start on
  // View::Time, so they begin in agreement. view_choice_index turns the enum value into the list
  // position, so the table's order is not repeated here.
  for (const ViewChoice& choice : kViewChoices)
    gtk_combo_box_append_text(GTK_COMBO_BOX(view), _(choice.text));
  gtk_combo_box_set_active(GTK_COMBO_BOX(view), view_choice_index(View::Time));
  pack(view_box, view, FALSE, FALSE, 0);
  GtkRequisition bar;
  // Asks for the height the menu bar wants with its items in it, so build_menu_bar has to run
  // first; an empty bar would report a smaller height. The window does not need to be on the
  // screen for this.
  gtk_widget_size_request(menubar, &bar);
  gtk_widget_set_size_request(view, -1, bar.height);
}

// A stock item of the menu bar; the accelerator group gives it the toolkit's
// standard accelerator where the stock item has one.
GtkWidget* stock_menu_item(NameList& names, GtkWidget* menu, const char* stock, GtkAccelGroup* accel_group,
                           const char* name) {
  GtkWidget* item = names.add(shown(gtk_image_menu_item_new_from_stock(stock, accel_group)), name);
  gtk_container_add(GTK_CONTAINER(menu), item);
  return item;
}

GtkWidget* submenu_of(NameList& names, GtkWidget* item, const char* name) {
  // Not passed through shown(): GTK shows a submenu by itself when its item is opened. It is
  // registered all the same, under the name given by the caller.
  GtkWidget* menu = names.add(gtk_menu_new(), name);
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
  return menu;
}

GtkWidget* mnemonic_menu_item(NameList& names, GtkWidget* menu, const char* text, const char* name) {
  // Works for the menu bar as well as for a menu, since both are containers that append what is
  // added. An underscore in the text marks the key that picks the item.
  GtkWidget* item = names.add(shown(gtk_menu_item_new_with_mnemonic(_(text))), name);
  gtk_container_add(GTK_CONTAINER(menu), item);
  return item;
}

// One radio group in `menu`: an item per choice (its `text`, named
// `menu_item`), the one `active` says on.
template <class Choice, size_t N, class Active>
void radio_menu_items(NameList& names, GtkWidget* menu, const Choice (&choices)[N], Active active) {
  // Starts without a group, so that each call forms one of its own. The view, the cursors and the
  // screen size can then be chosen independently, although two of them sit in submenus of the
  // third one's menu.
  GSList* group = nullptr;
  for (const Choice& choice : choices) {
    GtkWidget* item =
        names.add(shown(gtk_radio_menu_item_new_with_label(group, _(choice.text))), choice.menu_item);
    // Asked for again after each item, because a new item goes to the head of the list and the
    // pointer from before no longer covers the whole group.
    group = gtk_radio_menu_item_get_group(GTK_RADIO_MENU_ITEM(item));
    gtk_container_add(GTK_CONTAINER(menu), item);
    // active should say yes for exactly one choice. FALSE for the first item changes nothing while
    // it is alone, as a group keeps one item on, and the later TRUE takes the mark from it.
    // Setting an item active works by activating it, which sends its signals, so this has to
    // happen before any handler is connected.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), active(choice));
  }
}

void build_menu_bar(NameList& names, GtkWidget* menubar, GtkAccelGroup* accel_group) {
  // Each menu is an item in the bar with a submenu hung on it, and the items appear in the order
  // of the calls. Their handlers are attached by name in create_MainWin, through the connection
  // table or, for the radio groups, through the choice tables.
  GtkWidget* file_item = mnemonic_menu_item(names, menubar, N_("_Dosya"), "Mdosya");
  GtkWidget* file_menu = submenu_of(names, file_item, "Mdosya_menu");
  stock_menu_item(names, file_menu, "gtk-open", accel_group, "Mac");
  stock_menu_item(names, file_menu, "gtk-save", accel_group, "Mkaydet");
  stock_menu_item(names, file_menu, "gtk-properties", accel_group, "Mozellikler");
  // Setups come after the picture's items and before Quit, which stays last.
  mnemonic_menu_item(names, file_menu, N_("Save Setup..."), "MSaveSetup");
  mnemonic_menu_item(names, file_menu, N_("Open Setup..."), "MOpenSetup");
  GtkWidget* separator = names.add(shown(gtk_separator_menu_item_new()), "separatormenuitem1");
  gtk_container_add(GTK_CONTAINER(file_menu), separator);
  gtk_widget_set_sensitive(separator, FALSE);
  stock_menu_item(names, file_menu, "gtk-quit", accel_group, "Mcik1");

  GtkWidget* view_item = mnemonic_menu_item(names, menubar, N_("Görünüm"), "Mgorunum");
  GtkWidget* view_menu = submenu_of(names, view_item, "Mgorunum_menu");
  GtkWidget* hide_panel =
      names.add(shown(gtk_image_menu_item_new_with_mnemonic(_("Hide left panel"))), "Myanpaneligizle");
  gtk_container_add(GTK_CONTAINER(view_menu), hide_panel);
  // Ctrl+P. The key is only entered in accel_group here and works once create_MainWin has added
  // that group to the window; the visible flag has the menu print it beside the text.
  gtk_widget_add_accelerator(hide_panel, "activate", accel_group, GDK_p, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
  GtkWidget* image20 =
      names.add(shown(gtk_image_new_from_stock("gtk-go-back", GTK_ICON_SIZE_MENU)), "image20");
  gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(hide_panel), image20);
  mnemonic_menu_item(names, view_menu, N_("Toolbar"), "Maraccubugu");
  mnemonic_menu_item(names, view_menu, N_("Graphic Display"), "Mgrafikgosterge");
  GtkWidget* view_separator = names.add(shown(gtk_separator_menu_item_new()), "MViewSeparator");
  gtk_container_add(GTK_CONTAINER(view_menu), view_separator);
  gtk_widget_set_sensitive(view_separator, FALSE);
  radio_menu_items(names, view_menu, kViewChoices, [](const ViewChoice& c) { return c.view == View::Time; });
  // The cursors, off at start-up.
  GtkWidget* cursors_item = mnemonic_menu_item(names, view_menu, N_("Cursors"), "MCursors");
  GtkWidget* cursors_menu = submenu_of(names, cursors_item, "MCursors_menu");
  radio_menu_items(names, cursors_menu, kCursorChoices,
                   [](const CursorChoice& c) { return c.mode == CursorMode::Off; });
  // The screen's size (300 x 300 at start-up) and its scales written on it (off).
  GtkWidget* size_item = mnemonic_menu_item(names, view_menu, N_("Screen size"), "MScreenSize");
  // Picks the entry whose size equals kTraceColumns, so the start-up choice follows the constant.
  // If no entry matched, the first would stay on, as in any new group.
  radio_menu_items(names, submenu_of(names, size_item, "MScreenSize_menu"), kScreenSizeChoices,
                   [](const ScreenSizeChoice& c) { return c.trace_pixels == kTraceColumns; });
  // A new check item is off, which is the start-up state of all three options made this way:
  // scales, look back and input levels. None of them needs a call to set it.
  GtkWidget* scales =
      names.add(shown(gtk_check_menu_item_new_with_mnemonic(_("Scales on screen"))), "MScales");
  gtk_container_add(GTK_CONTAINER(view_menu), scales);
  // Looking back through a stopped capture, off at start-up.
  GtkWidget* look_back =
      names.add(shown(gtk_check_menu_item_new_with_mnemonic(_("_Look back"))), "MLookBack");
  gtk_container_add(GTK_CONTAINER(view_menu), look_back);
  gtk_widget_add_accelerator(look_back, "activate", accel_group, GDK_l, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
  // Each trace's input peak level in the read-out (off at start-up).
  GtkWidget* levels =
      names.add(shown(gtk_check_menu_item_new_with_mnemonic(_("Input levels"))), "MInputLevels");
  gtk_container_add(GTK_CONTAINER(view_menu), levels);
  mnemonic_menu_item(names, view_menu, kMeasurementsTitle, "MMeasurements");  // opens its window

  GtkWidget* help_item = stock_menu_item(names, menubar, "gtk-help", accel_group, "Myardim");
  GtkWidget* help_menu = submenu_of(names, help_item, "Myardim_menu");
  stock_menu_item(names, help_menu, "gtk-about", accel_group, "Mhakkinda1");
  // The guide, also on F1 (which the window's key handler takes first).
  GtkWidget* guide = names.add(shown(gtk_image_menu_item_new_with_mnemonic(_("_Guide"))), "MGuide");
  gtk_image_menu_item_set_image(
      GTK_IMAGE_MENU_ITEM(guide),
      names.add(shown(gtk_image_new_from_stock("gtk-help", GTK_ICON_SIZE_MENU)), "imageGuide"));
  gtk_container_add(GTK_CONTAINER(help_menu), guide);
  // Plain F1 without a modifier; 0 has to be cast because the parameter is an enum.
  gtk_widget_add_accelerator(guide, "activate", accel_group, GDK_F1, static_cast<GdkModifierType>(0),
                             GTK_ACCEL_VISIBLE);
}

GtkWidget* stock_tool_button(NameList& names, GtkTooltips* tooltips, GtkWidget* toolbar, const char* stock,
                             const char* tooltip, const char* name) {
  GtkWidget* button = names.add(shown(GTK_WIDGET(gtk_tool_button_new_from_stock(stock))), name);
  gtk_container_add(GTK_CONTAINER(toolbar), button);
  // A tool item is only a shell around the button that gets the pointer, and this call passes the
  // tooltip on to that button. tip() would set it on the shell, so it is not used here.
  gtk_tool_item_set_tooltip(GTK_TOOL_ITEM(button), tooltips, _(tooltip), nullptr);
  return button;
}

void build_toolbar(NameList& names, GtkTooltips* tooltips, GtkWidget* toolbar) {
  gtk_toolbar_set_style(GTK_TOOLBAR(toolbar), GTK_TOOLBAR_ICONS);
  gtk_toolbar_set_orientation(GTK_TOOLBAR(toolbar), GTK_ORIENTATION_VERTICAL);
  // Without the overflow arrow the toolbar asks for room for all its buttons, so that none of them
  // drops into an overflow menu.
  gtk_toolbar_set_show_arrow(GTK_TOOLBAR(toolbar), FALSE);
  // The Panel button below gets its image by hand, and the image needs the toolbar's own icon size
  // to match the stock buttons around it.
  GtkIconSize icon_size = gtk_toolbar_get_icon_size(GTK_TOOLBAR(toolbar));

  stock_tool_button(names, tooltips, toolbar, "gtk-open", N_("Open Files Tab"), "Tac");
  stock_tool_button(names, tooltips, toolbar, "gtk-properties", N_("Open Settings Tab"), "Tozellikler");
  // The arrow icon is not registered: nothing looks it up.
  GtkWidget* arrow = shown(gtk_image_new_from_stock("gtk-go-back", icon_size));
  // The word Panel is seen only in a toolbar style that shows labels. With icons alone, as at
  // start-up, the arrow and the tooltip have to do.
  GtkWidget* panel = names.add(shown(GTK_WIDGET(gtk_tool_button_new(arrow, _("Panel")))), "Tpanel");
  gtk_container_add(GTK_CONTAINER(toolbar), panel);
  gtk_tool_item_set_tooltip(GTK_TOOL_ITEM(panel), tooltips, _("Hide Left Panel"), nullptr);
  stock_tool_button(names, tooltips, toolbar, "gtk-quit", N_("Quit"), "Tcik");
  GtkWidget* separator = names.add(shown(GTK_WIDGET(gtk_separator_tool_item_new())), "separatortoolitem1");
  gtk_container_add(GTK_CONTAINER(toolbar), separator);
  stock_tool_button(names, tooltips, toolbar, "gtk-about", N_("About Ondulo"), "thakkinda");
}

// The read-out under the screen: a header row, one row per trace (filled in
// by the refresh while the trace is on, in its colour) and the trigger state,
// on a strip of the screen's margin grey so the trace colours read as they do
// on the screen.
void build_readout(NameList& names, GtkTooltips* tooltips, GtkWidget* column) {
  // A box has no window of its own to paint, so the strip is an event box that carries the
  // background colour, and the boxes and labels inside let it show through.
  GtkWidget* strip = names.add(shown(gtk_event_box_new()), "eventbox2");
  pack(column, strip, FALSE, FALSE, 0);
  // The constant packs one byte each for red, green and blue, red highest. Multiplying by 0x101
  // stretches 8 bits to the 16 of GdkColor and keeps full scale: 0x80 becomes 0x8080 and 0xFF
  // becomes 0xFFFF, where a shift by 8 would stop at 0xFF00.
  const GdkColor grey = {0, (kMarginGrey >> 16 & 0xFF) * 0x101, (kMarginGrey >> 8 & 0xFF) * 0x101,
                         (kMarginGrey & 0xFF) * 0x101};
  const GdkColor white = {0, 0xFFFF, 0xFFFF, 0xFFFF};
  gtk_widget_modify_bg(strip, GTK_STATE_NORMAL, &grey);
  // The cursors' read-out goes under the read-out's rows, not beside them:
  // beside them it would widen the window past a 1280-pixel screen.
  GtkWidget* rows = names.add(shown(gtk_vbox_new(FALSE, 0)), "vboxReadout");
  add(strip, rows);
  GtkWidget* row = names.add(shown(gtk_hbox_new(FALSE, 12)), "hboxReadout");
  pack(rows, row, FALSE, FALSE, 0);
  GtkWidget* table = names.add(shown(gtk_table_new(6, 6, FALSE)), "table12");
  pack(row, table, TRUE, TRUE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(table), 3);
  gtk_table_set_col_spacings(GTK_TABLE(table), 8);

  // Makes, registers and attaches one label, one row high. text may be null, and then plain_label,
  // which would translate it, is not called. An xalign of 1 sets a value flush right, so that the
  // figures of a column stay in line while their lengths change. The label comes back shown, so a
  // cell that should start hidden has to be hidden by the caller.
  auto cell = [&](const char* name, const char* text, guint left, guint right, guint top, float xalign) {
    GtkWidget* label = names.add(text ? plain_label(text) : shown(gtk_label_new("")), name);
    gtk_misc_set_alignment(GTK_MISC(label), xalign, 0.5);
    attach(table, label, left, right, top, top + 1, kExpandFill, kNone);
    return label;
  };
  static const char* const kHeaders[][2] = {{"label120", N_("Frequency")},
                                            {"label121", N_("Peak-peak")},
                                            {"label122", N_("RMS")},
                                            {"label123", N_("Mean")}};
  // The headings begin one column in, because column 0 holds the trace names: Frequency goes to
  // column 1 and Mean, with c = 3, to column 4.
  for (guint c = 0; c < 4; ++c)
    gtk_widget_modify_fg(cell(kHeaders[c][0], kHeaders[c][1], c + 1, c + 2, 0, 1), GTK_STATE_NORMAL, &white);
  for (int t = 0; t < kTraceCount; ++t) {
    // Trace t goes to row t + 1, below the headings, so three traces fill rows 1 to 3. The trigger
    // state after them is fixed at row 4 and the line about the input at row 5; a further trace
    // would need both moved down.
    const ReadoutLabels& row = kChannels[t].readout;
    const char* const cells[] = {row.name, row.frequency, row.peak_to_peak, row.rms, row.mean};
    // The name in column 0 is set to the left, the four values to the right.
    for (guint c = 0; c < 5; ++c)
      cell(cells[c], nullptr, c, c + 1, static_cast<guint>(t) + 1, c == 0 ? 0 : 1);
  }
  gtk_widget_modify_fg(cell("Ltetik", nullptr, 0, 5, 4, 0), GTK_STATE_NORMAL, &white);
  // After them, hidden (so the window keeps its size; so does the column's
  // spacing): each trace's input peak level or CLIP mark, shown while View
  // "Input levels" is on, and a line about the input, shown while it has a
  // warning.
  GtkWidget* peak_head = cell("label124", N_("Input"), 5, 6, 0, 1);
  gtk_widget_modify_fg(peak_head, GTK_STATE_NORMAL, &white);
  gtk_widget_hide(peak_head);
  for (int t = 0; t < kTraceCount; ++t)
    gtk_widget_hide(cell(kChannels[t].readout.peak, nullptr, 5, 6, static_cast<guint>(t) + 1, 1));
  // This is the gap between columns 4 and 5, which would stay visible while column 5 is hidden.
  // The call has to come after gtk_table_set_col_spacings, which sets the gaps of all columns to
  // 8.
  gtk_table_set_col_spacing(GTK_TABLE(table), 4, 0);
  GtkWidget* notes = cell("Lgiris", nullptr, 0, 6, 5, 0);
  gtk_widget_modify_fg(notes, GTK_STATE_NORMAL, &white);
  gtk_widget_hide(notes);

  // The cursors' read-out under it, in the cursors' colour; shown only
  // while cursors are on.
  GtkWidget* cursors = names.add(gtk_table_new(5, 3, FALSE), "tableCursors");
  pack(rows, cursors, FALSE, FALSE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(cursors), 3);
  gtk_table_set_col_spacings(GTK_TABLE(cursors), 8);
  const GdkColor cursor_colour = {0, (kCursorColour >> 16 & 0xFF) * 0x101,
                                  (kCursorColour >> 8 & 0xFF) * 0x101, (kCursorColour & 0xFF) * 0x101};
  // Widget names by row and column; null marks a cell that gets no label. The one at row 0, column
  // 2 is taken by the trace list, which is attached after the loop.
  static const char* const kCursorCells[5][3] = {
      {nullptr, "LCursorTimeHead", nullptr},
      {"LCursorA", "LCursorTimeA", "LCursorLevelA"},
      {"LCursorB", "LCursorTimeB", "LCursorLevelB"},
      {"LCursorDelta", "LCursorTimeDelta", "LCursorLevelDelta"},
      {"LCursorRateHead", "LCursorRate", nullptr},
  };
  static const char* const kRowNames[5] = {nullptr, N_("A"), N_("B"), N_("Δ"), nullptr};
  for (guint r = 0; r < 5; ++r)
    for (guint c = 0; c < 3; ++c) {
      const char* name = kCursorCells[r][c];
      if (!name) continue;
      // Only column 0 of the rows A, B and delta gets a caption here. The test on kRowNames keeps
      // the null of the first and last row away from the translation.
      GtkWidget* label = names.add(shown(gtk_label_new(c == 0 && kRowNames[r] ? _(kRowNames[r]) : "")), name);
      gtk_misc_set_alignment(GTK_MISC(label), c == 0 ? 0 : 1, 0.5);
      gtk_widget_modify_fg(label, GTK_STATE_NORMAL, r == 0 ? &white : &cursor_colour);
      attach(cursors, label, c, c + 1, r, r + 1, kExpandFill, kNone);
    }
  // The trace the level cursors read heads their column.
  GtkWidget* cursor_trace = names.add(shown(gtk_combo_box_new_text()), "CBCursorTrace");
  // The names are added in trace order, so the list index equals the trace number and kTraceC1 can
  // be used directly to select the first choice.
  for (const char* name : kTraceNames) gtk_combo_box_append_text(GTK_COMBO_BOX(cursor_trace), _(name));
  gtk_combo_box_set_active(GTK_COMBO_BOX(cursor_trace), kTraceC1);
  attach(cursors, cursor_trace, 2, 3, 0, 1, kFill, kNone);
  tip(tooltips, cursor_trace, N_("The trace whose volts the level cursors read."));
}

// Under the read-out, shown only while Look back is on: the history's steps
// and where the picture stands in it, the overlay of the history, and the
// slider that moves the shown span across the kept samples.
void build_look_back_row(NameList& names, GtkTooltips* tooltips, GtkWidget* column) {
  // Hidden as a whole with its children already shown, like the cursor table. Row 0 holds the
  // label, the older button, the text between, the newer button and the overlay box; in row 1 the
  // slider covers columns 1 to 5.
  GtkWidget* box = names.add(gtk_table_new(2, 6, FALSE), "tableLookBack");
  pack(column, box, FALSE, FALSE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(box), 2);
  gtk_table_set_col_spacings(GTK_TABLE(box), 4);
  attach(box, names.add(left_label(N_("History")), "labelHistory"), 0, 1, 0, 1, kFill, kNone);
  GtkWidget* older = names.add(shown(gtk_button_new_with_label("<")), "BHistoryOlder");
  attach(box, older, 1, 2, 0, 1, kFill, kNone);
  tip(tooltips, older, N_("The picture before this one (Page Up)."));
  GtkWidget* where = names.add(shown(gtk_label_new("")), "LHistory");
  // Reserves room for ten characters, so that the buttons on both sides do not move with each
  // change of a short text.
  gtk_label_set_width_chars(GTK_LABEL(where), 10);
  attach(box, where, 2, 3, 0, 1, kExpandFill, kNone);
  GtkWidget* newer = names.add(shown(gtk_button_new_with_label(">")), "BHistoryNewer");
  attach(box, newer, 3, 4, 0, 1, kFill, kNone);
  tip(tooltips, newer, N_("The picture after this one (Page Down)."));
  GtkWidget* overlay = names.add(shown(gtk_check_button_new_with_mnemonic(_("_Overlay"))), "CHBOverlay");
  attach(box, overlay, 4, 6, 0, 1, kFill, kNone);
  tip(tooltips, overlay,
      N_("Draw every kept picture dimmed under the one shown, so that a rare one stands out."));
  attach(box, names.add(left_label(N_("Position")), "labelPosition"), 0, 1, 1, 2, kFill, kNone);
  // The builder knows no number of samples, so the slider gets a token range of 0 to 1, standing
  // at 0.
  GtkObject* span = gtk_adjustment_new(0, 0, 1, 1, 10, 0);
  GtkWidget* position = names.add(shown(gtk_hscale_new(GTK_ADJUSTMENT(span))), "HSPosition");
  gtk_scale_set_draw_value(GTK_SCALE(position), FALSE);
  attach(box, position, 1, 6, 1, 2, kExpandFill, kNone);
  tip(tooltips, position,
      N_("Move the shown span across the samples kept since Start (Ctrl+Left, Ctrl+Right)."));
}

void build_screen_column(NameList& names, GtkTooltips* tooltips, GtkWidget* column) {
  // Takes the mouse for the screen. An image has no window of its own and receives no button
  // events, so the press, motion and release handlers are connected to this box around it.
  GtkWidget* eventbox1 = names.add(shown(gtk_event_box_new()), "eventbox1");
  pack(column, eventbox1, FALSE, FALSE, 4);
  // The cursors follow the left button while it is held.
  gtk_widget_add_events(eventbox1, GDK_BUTTON1_MOTION_MASK | GDK_BUTTON_RELEASE_MASK);
  GtkWidget* scrolledwindow2 = names.add(shown(gtk_scrolled_window_new(nullptr, nullptr)), "scrolledwindow2");
  add(eventbox1, scrolledwindow2);
  // The horizontal bar is there even when the picture fits, so the column does not change height
  // when a wider picture comes in. A vertical bar is ruled out; the viewport asks for the full
  // kScreenHeight instead.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolledwindow2), GTK_POLICY_ALWAYS, GTK_POLICY_NEVER);
  GtkWidget* viewport2 = names.add(shown(gtk_viewport_new(nullptr, nullptr)), "viewport2");
  add(scrolledwindow2, viewport2);
  gtk_widget_set_size_request(viewport2, kScreenWidth, kScreenHeight);
  gtk_viewport_set_shadow_type(GTK_VIEWPORT(viewport2), GTK_SHADOW_NONE);
  add(viewport2, names.add(shown(create_pixmap(column, nullptr)), "image1"));
  // Packed straight after the screen and before the save frame, since the order of packing is the
  // order down the column. Hidden parts of either take no room.
  build_readout(names, tooltips, column);
  build_look_back_row(names, tooltips, column);

  GtkWidget* frame8 = names.add(shown(gtk_frame_new(nullptr)), "frame8");
  pack(column, frame8, FALSE, FALSE, 0);
  gtk_frame_set_label_widget(GTK_FRAME(frame8),
                             names.add(markup_label(N_("<b> Save Display </b>")), "label31"));
  GtkWidget* alignment9 = names.add(padded_alignment(3, 3, 3, 3), "alignment9");
  add(frame8, alignment9);
  // Row 0 has the heading, row 1 the folder, row 2 the file name, the number and the button. The
  // cells are attached in a different order below, which makes no difference to where they stand.
  GtkWidget* table7 = names.add(shown(gtk_table_new(3, 4, FALSE)), "table7");
  add(alignment9, table7);
  gtk_table_set_row_spacings(GTK_TABLE(table7), 3);
  gtk_table_set_col_spacings(GTK_TABLE(table7), 3);
  attach(table7, names.add(plain_label(N_("File Name:")), "label7"), 0, 1, 2, 3, kFill, kNone);
  GtkWidget* file_name = names.add(shown(gtk_entry_new()), "Edosya");
  attach(table7, file_name, 1, 2, 2, 3, kExpandFill, kNone);
  gtk_widget_set_size_request(file_name, 120, -1);
  // The limit counts characters, not bytes: a letter outside ASCII takes two or more bytes in
  // UTF-8, so a full entry can be longer than 245 bytes.
  gtk_entry_set_max_length(GTK_ENTRY(file_name), 245);
  gtk_entry_set_text(GTK_ENTRY(file_name), _("OND"));
  GtkWidget* save = names.add(shown(gtk_button_new()), "Bkaydet");
  attach(table7, save, 3, 4, 2, 3, kFill, kNone);
  image_and_label(names, save, "alignment25", "hbox32", "image18", "gtk-save", GTK_ICON_SIZE_BUTTON,
                  "label97", N_("Save"));
  GtkWidget* folder = names.add(plain_label(N_("Current Directory")), "Ldizin");
  attach(table7, folder, 0, 4, 1, 2, kFill, kNone);
  gtk_label_set_line_wrap(GTK_LABEL(folder), TRUE);
  // A long folder name is shortened in the middle, where it says least,
  // instead of widening the window.
  gtk_label_set_ellipsize(GTK_LABEL(folder), PANGO_ELLIPSIZE_MIDDLE);
  gtk_misc_set_alignment(GTK_MISC(folder), 0, 0.5);
  attach(table7, names.add(left_label(N_("Target Dir :")), "label48"), 0, 4, 0, 1, kFill, kNone);
  // Picture numbers start at 1 and end at 999. As with the reference voltage, a typed number
  // outside the limits is dropped: after 1000 the former number comes back.
  GtkObject* counter_adjustment = gtk_adjustment_new(1, 1, 999, 1, 10, 0);  // no page size, as above
  GtkWidget* counter =
      names.add(shown(gtk_spin_button_new(GTK_ADJUSTMENT(counter_adjustment), 1, 0)), "SBdsayac");
  attach(table7, counter, 2, 3, 2, 3, kExpandFill, kNone);
  gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(counter), TRUE);
  gtk_spin_button_set_update_policy(GTK_SPIN_BUTTON(counter), GTK_UPDATE_IF_VALID);
}

void build_status_bar(NameList& names, GtkWidget* bar) {
  pack(bar, names.add(plain_label(N_("Status :")), "label15"), FALSE, FALSE, 0);
  // The one part of the bar packed to expand: it takes the spare width and so keeps the captions
  // and values after it at the right. Like Lkanal, Lornekleme and Laygit it holds only a start
  // text, to be replaced through its registered name.
  pack(bar, names.add(left_label(N_("Ready.")), "Ldurum"), TRUE, TRUE, 0);
  pack(bar, names.add(shown(gtk_vseparator_new()), "vseparator2"), FALSE, FALSE, 4);
  pack(bar, names.add(plain_label(N_("Listening Channel number :")), "label93"), FALSE, FALSE, 0);
  pack(bar, names.add(plain_label(N_("0")), "Lkanal"), FALSE, FALSE, 0);
  pack(bar, names.add(shown(gtk_vseparator_new()), "vseparator5"), FALSE, FALSE, 0);
  pack(bar, names.add(plain_label(N_("Sample Rate :")), "label95"), FALSE, FALSE, 0);
  pack(bar, names.add(plain_label(N_("0,00")), "Lornekleme"), FALSE, FALSE, 0);
  pack(bar, names.add(shown(gtk_vseparator_new()), "vseparator4"), FALSE, FALSE, 0);
  pack(bar, names.add(plain_label(N_("Device :")), "label17"), FALSE, FALSE, 0);
  pack(bar, names.add(left_label(N_("No Device.")), "Laygit"), FALSE, FALSE, 0);
}

// Tooltips of the controls whose face is only a symbol or a number, and the
// keys that work them.
void add_symbol_tooltips(const NameList& names, GtkTooltips* tooltips) {
  // Pairs a registered name with its text. Many of these names are set in the channel and function
  // tables of other modules, so a name changed there has to be changed here too.
  static const struct {
    const char* widget;
    const char* text;
  } kTips[] = {
      {"TBK1ac", N_("Channel 1 on or off (Ctrl+1).")},
      {"TBK2ac", N_("Channel 2 on or off (Ctrl+2).")},
      {"TBK3ac", N_("Math channel on or off (Ctrl+3).")},
      {"CBK1olcek", N_("Volts per division of channel 1.")},
      {"CBK2olcek", N_("Volts per division of channel 2.")},
      {"CBKFolcek", N_("Volts per division of the math channel.")},
      {"RBK1nokta", N_("Draw the samples as points.")},
      {"RBK2nokta", N_("Draw the samples as points.")},
      {"RBKfnokta", N_("Draw the samples as points.")},
      {"RBK1cizgi", N_("Join the samples with lines.")},
      {"RBK2cizgi", N_("Join the samples with lines.")},
      {"RBKfcizgi", N_("Join the samples with lines.")},
      {"HSK1ypoz", N_("Move the trace up or down.")},
      {"HSK2ypoz", N_("Move the trace up or down.")},
      {"HSKFypoz", N_("Move the trace up or down.")},
      {"RBfonk1", N_("Math channel: C1 plus C2.")},
      {"RBfonk2", N_("Math channel: C1 minus C2.")},
      {"RBfonk3", N_("Math channel: C2 minus C1.")},
      {"RBfonk4", N_("Math channel: C1 inverted.")},
      {"RBfonk5", N_("Math channel: C2 inverted.")},
      {"button8", N_("Trigger level a step down, where the level can be set.")},
      {"BTSeviyesifir", N_("Trigger level to zero.")},
      {"button9", N_("Trigger level a step up, where the level can be set.")},
      {"HSTseviye", N_("Trigger level.")},
      {"sbRefVolt", N_("The voltage that a full-scale sample stands for.")},
      {"CBZolcek", N_("Time per division (+ and - step it).")},
      {"Bdur", N_("Stop the capture (Space starts and stops).")},
      {"SBdsayac", N_("Number of the next picture.")},
      {"CBornekhizi", N_("Samples per second from the next Start on. On a sound server (PulseAudio, "
                         "PipeWire) its own rate, usually 48000, gives samples that were not resampled.")},
      {"CBView", N_("What the screen shows: the traces over time, C2 against C1 (X-Y) or the spectrum.")},
      {"CBSpectrumPoints", N_("Samples per transform: more resolve closer frequencies, fewer follow changes "
                              "sooner.")},
      {"CBSpectrumAveraging", N_("The power average of the last 4 or 16 spectra: steadier noise.")},
      {"CBSpectrumWindow", N_("Hann suits most signals, Flat top reads levels exactly, Blackman-Harris shows "
                              "weak tones beside strong ones, Rectangular only tones on exact bins.")},
      {"CBSpectrumAxis", N_("The frequency axis: logarithmic from 10 Hz, or linear from 0.")},
      {"CBSpectrumTop", N_("The level of the top grid line; each division below it is 10 dB.")},
  };
  // Must run after all the builders of the window, because find sees only what has been added. A
  // text set here replaces one that a builder gave the same widget.
  for (const auto& t : kTips) tip(tooltips, names.find(t.widget), t.text);
}

// One handler, found by widget and signal name. G_CALLBACK drops the handler's real type, so the
// compiler cannot tell whether its parameters fit the signal. The event signals in particular pass
// an extra event argument and expect a gboolean back, unlike clicked or toggled.
struct Connection {
  const char* widget;
  const char* signal;
  GCallback handler;
};

// Every handler of the main window, widget by widget in construction order.
const Connection kMainWinConnections[] = {
    {"Mac", "activate", G_CALLBACK(on_Mac_activate)},
    {"Mkaydet", "activate", G_CALLBACK(on_Mkaydet_activate)},
    {"Mozellikler", "activate", G_CALLBACK(on_Mozellikler_activate)},
    {"Mcik1", "activate", G_CALLBACK(on_Mcik1_activate)},
    {"MSaveSetup", "activate", G_CALLBACK(on_MSaveSetup_activate)},
    {"MOpenSetup", "activate", G_CALLBACK(on_MOpenSetup_activate)},
    {"CHBRemember", "toggled", G_CALLBACK(on_CHBRemember_toggled)},
    {"Myanpaneligizle", "activate", G_CALLBACK(on_Myanpaneligizle_activate)},
    {"Mhakkinda1", "activate", G_CALLBACK(on_Mhakkinda1_activate)},
    {"MGuide", "activate", G_CALLBACK(on_MGuide_activate)},
    {"Tac", "clicked", G_CALLBACK(on_Tac_clicked)},
    {"Tozellikler", "clicked", G_CALLBACK(on_Tozellikler_clicked)},
    {"Tpanel", "clicked", G_CALLBACK(on_Tpanel_clicked)},
    {"Tcik", "clicked", G_CALLBACK(on_Tcik_clicked)},
    {"thakkinda", "clicked", G_CALLBACK(on_thakkinda_clicked)},
    // side notebook
    {"filechooserwidget1", "current_folder_changed",
     G_CALLBACK(on_filechooserwidget1_current_folder_changed)},
    {"filechooserwidget1", "selection_changed", G_CALLBACK(on_filechooserwidget1_selection_changed)},
    {"CBAygitlar", "changed", G_CALLBACK(on_CBAygitlar_changed)},
    {"RBizgara1", "toggled", G_CALLBACK(on_RBizgara1_toggled)},
    {"RBizgara2", "toggled", G_CALLBACK(on_RBizgara2_toggled)},
    {"RBizgara3", "toggled", G_CALLBACK(on_RBizgara3_toggled)},
    {"RBizgara4", "toggled", G_CALLBACK(on_RBizgara4_toggled)},
    {"RBizgarayok", "toggled", G_CALLBACK(on_RBizgarayok_toggled)},
    {"RBGyesil", "toggled", G_CALLBACK(on_RBGyesil_toggled)},
    {"RBGturuncu", "toggled", G_CALLBACK(on_RBGturuncu_toggled)},
    {"RBGkirmizi", "toggled", G_CALLBACK(on_RBGkirmizi_toggled)},
    {"RBGsari", "toggled", G_CALLBACK(on_RBGsari_toggled)},
    {"RBGgri", "toggled", G_CALLBACK(on_RBGgri_toggled)},
    // screen column
    {"eventbox1", "button_press_event", G_CALLBACK(on_eventbox1_button_press_event)},
    {"eventbox1", "motion_notify_event", G_CALLBACK(on_eventbox1_motion_notify_event)},
    {"eventbox1", "button_release_event", G_CALLBACK(on_eventbox1_button_release_event)},
    {"Bkaydet", "clicked", G_CALLBACK(on_Bkaydet_clicked)},
    // control panel
    {"TBK1ac", "toggled", G_CALLBACK(on_TBK1ac_toggled)},
    {"CLRBk1", "color_set", G_CALLBACK(on_CLRBk1_color_set)},
    {"BK1sol", "clicked", G_CALLBACK(on_BK1sol_clicked)},
    {"BK1sifir", "clicked", G_CALLBACK(on_BK1sifir_clicked)},
    {"BK1sag", "clicked", G_CALLBACK(on_BK1sag_clicked)},
    {"CBK1olcek", "changed", G_CALLBACK(on_CBK1olcek_changed)},
    {"HSK1ypoz", "value_changed", G_CALLBACK(on_HSK1ypoz_value_changed)},
    {"TBK2ac", "toggled", G_CALLBACK(on_TBK2ac_toggled)},
    {"CLRBk2", "color_set", G_CALLBACK(on_CLRBk2_color_set)},
    {"BK2sag", "clicked", G_CALLBACK(on_BK2sag_clicked)},
    {"BK2sifir", "clicked", G_CALLBACK(on_BK2sifir_clicked)},
    {"BK2sol", "clicked", G_CALLBACK(on_BK2sol_clicked)},
    {"CBK2olcek", "changed", G_CALLBACK(on_CBK2olcek_changed)},
    {"HSK2ypoz", "value_changed", G_CALLBACK(on_HSK2ypoz_value_changed)},
    {"CLRBkf", "color_set", G_CALLBACK(on_CLRBkf_color_set)},
    {"TBK3ac", "toggled", G_CALLBACK(on_TBK3ac_toggled)},
    {"BKFsol", "clicked", G_CALLBACK(on_BKFsol_clicked)},
    {"BKFsifir", "clicked", G_CALLBACK(on_BKFsifir_clicked)},
    {"BKFsag", "clicked", G_CALLBACK(on_BKFsag_clicked)},
    {"CBKFolcek", "changed", G_CALLBACK(on_CBKFolcek_changed)},
    {"HSKFypoz", "value_changed", G_CALLBACK(on_HSKFypoz_value_changed)},
    {"BTSeviyesifir", "clicked", G_CALLBACK(on_BTSeviyesifir_clicked)},
    {"button8", "clicked", G_CALLBACK(on_button8_clicked)},
    {"button9", "clicked", G_CALLBACK(on_button9_clicked)},
    {"CBTkip", "changed", G_CALLBACK(on_CBTkip_changed)},
    {"sbRefVolt", "value_changed", G_CALLBACK(on_sbRefVolt_value_changed)},
    {"CBZolcek", "changed", G_CALLBACK(on_CBZolcek_changed)},
    {"Bbasla", "clicked", G_CALLBACK(on_Bbasla_clicked)},
    {"Bdur", "clicked", G_CALLBACK(on_Bdur_clicked)},
    {"CBAcquire", "changed", G_CALLBACK(on_CBAcquire_changed)},
    {"BAcquireClear", "clicked", G_CALLBACK(on_BAcquireClear_clicked)},
    // the view choice and the spectrum's settings
    {"CBView", "changed", G_CALLBACK(on_CBView_changed)},
    {"CBCursorTrace", "changed", G_CALLBACK(on_CBCursorTrace_changed)},
    {"CBSpectrumPoints", "changed", G_CALLBACK(on_spectrum_setting_changed)},
    {"CBSpectrumWindow", "changed", G_CALLBACK(on_spectrum_setting_changed)},
    {"CBSpectrumAxis", "changed", G_CALLBACK(on_spectrum_setting_changed)},
    {"CBSpectrumAveraging", "changed", G_CALLBACK(on_spectrum_setting_changed)},
    {"CBSpectrumTop", "changed", G_CALLBACK(on_spectrum_setting_changed)},
    // looking back (after the time base's own handler, which sets iOrnSayisi)
    {"MLookBack", "toggled", G_CALLBACK(on_MLookBack_toggled)},
    {"BHistoryOlder", "clicked", G_CALLBACK(on_BHistoryOlder_clicked)},
    {"BHistoryNewer", "clicked", G_CALLBACK(on_BHistoryNewer_clicked)},
    {"CHBOverlay", "toggled", G_CALLBACK(on_CHBOverlay_toggled)},
    {"HSPosition", "value_changed", G_CALLBACK(on_HSPosition_value_changed)},
    {"CBZolcek", "changed", G_CALLBACK(on_look_back_time_base_changed)},
    // after the scale and position handlers: the level slider follows them
    {"CBTkanal", "changed", G_CALLBACK(on_level_scale_changed)},
    {"CBK1olcek", "changed", G_CALLBACK(on_level_scale_changed)},
    {"CBK2olcek", "changed", G_CALLBACK(on_level_scale_changed)},
    {"HSK1ypoz", "value_changed", G_CALLBACK(on_level_scale_changed)},
    {"HSK2ypoz", "value_changed", G_CALLBACK(on_level_scale_changed)},
    {"HSTseviye", "format-value", G_CALLBACK(on_HSTseviye_format_value)},
};

// Goes through the table from first to last, and two rows for the same widget and signal later run
// in that order. On a change of CBZolcek, on_CBZolcek_changed runs before
// on_look_back_time_base_changed; on a change of CBK1olcek, its own handler runs before
// on_level_scale_changed. Sorting or regrouping the rows would break this.
void connect_all(const NameList& names, const Connection* connections, size_t count) {
  for (size_t i = 0; i < count; ++i)
    connect(names.find(connections[i].widget), connections[i].signal, connections[i].handler);
}

// Takes the length from the array, so no table needs a closing row.
template <size_t N>
void connect_all(const NameList& names, const Connection (&connections)[N]) {
  connect_all(names, connections, N);
}

}  // namespace

// One NameList links the steps: the builders add to it, the tooltip and connection tables look
// widgets up in it, and register_on passes it to the registry at the end. The window itself comes
// back hidden, so the caller can finish its setup before showing it.
GtkWidget* create_MainWin() {
  GtkTooltips* tooltips = gtk_tooltips_new();
  // Made before the menus, because the stock items and the shortcuts of build_menu_bar enter their
  // keys in it.
  GtkAccelGroup* accel_group = gtk_accel_group_new();
  NameList names;

  GtkWidget* MainWin = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(MainWin), _("Ondulo v.1.0.0"));
  // GTK gives a window that cannot be resized just the size its children ask for. A child that
  // asks for more makes the whole window larger, which is why so many builders limit widths and
  // heights by a size request.
  gtk_window_set_resizable(GTK_WINDOW(MainWin), FALSE);

  GtkWidget* vbox1 = names.add(shown(gtk_vbox_new(FALSE, 0)), "vbox1");
  add(MainWin, vbox1);
  GtkWidget* hbox2 = names.add(shown(gtk_hbox_new(FALSE, 0)), "hbox2");
  pack(vbox1, hbox2, FALSE, FALSE, 0);
  GtkWidget* menubar1 = names.add(shown(gtk_menu_bar_new()), "menubar1");
  pack(hbox2, menubar1, TRUE, TRUE, 0);
  build_menu_bar(names, menubar1, accel_group);
  build_view_row(names, hbox2, menubar1);

  GtkWidget* hbox3 = names.add(shown(gtk_hbox_new(FALSE, 0)), "hbox3");
  pack(vbox1, hbox3, TRUE, TRUE, 0);
  GtkWidget* toolbar1 = names.add(shown(gtk_toolbar_new()), "toolbar1");
  pack(hbox3, toolbar1, FALSE, FALSE, 0);
  build_toolbar(names, tooltips, toolbar1);
  pack(hbox3, names.add(shown(gtk_vseparator_new()), "vseparator3"), TRUE, TRUE, 0);
  GtkWidget* notebook = names.add(shown(gtk_notebook_new()), "Solnotebook");
  pack(hbox3, notebook, FALSE, FALSE, 0);
  build_side_notebook(names, notebook);
  GtkWidget* vbox2 = names.add(shown(gtk_vbox_new(FALSE, 0)), "vbox2");
  pack(hbox3, vbox2, FALSE, FALSE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(vbox2), 3);
  build_screen_column(names, tooltips, vbox2);
  GtkWidget* vbox9 = names.add(shown(gtk_vbox_new(FALSE, 0)), "vbox9");
  pack(hbox3, vbox9, TRUE, TRUE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(vbox9), 3);
  build_control_panel(names, tooltips, vbox9);

  pack(vbox1, names.add(shown(gtk_hseparator_new()), "hseparator1"), FALSE, FALSE, 0);
  GtkWidget* hbox6 = names.add(shown(gtk_hbox_new(FALSE, 6)), "hbox6");
  pack(vbox1, hbox6, TRUE, TRUE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(hbox6), 2);
  build_status_bar(names, hbox6);

  add_symbol_tooltips(names, tooltips);

  connect(MainWin, "delete_event", G_CALLBACK(on_MainWin_delete_event));
  // A connected key handler runs before the window's own key handling, so it sees a key ahead of
  // the menu shortcuts and the focused widget. Returning TRUE from it keeps the key from both.
  connect(MainWin, "key_press_event", G_CALLBACK(on_MainWin_key_press_event));
  connect_all(names, kMainWinConnections);
  // The items of the three radio groups are not in the connection table: each group shares one
  // handler, and walking its choice table connects an added choice without further change. One
  // pick sends toggled twice, from the item turned off and from the one turned on, so the handlers
  // have to look at the item's state.
  for (const ViewChoice& choice : kViewChoices)
    connect(names.find(choice.menu_item), "toggled", G_CALLBACK(on_view_menu_item_toggled));
  for (const CursorChoice& choice : kCursorChoices)
    connect(names.find(choice.menu_item), "toggled", G_CALLBACK(on_cursor_menu_item_toggled));
  for (const ScreenSizeChoice& choice : kScreenSizeChoices)
    connect(names.find(choice.menu_item), "toggled", G_CALLBACK(on_screen_size_menu_item_toggled));
  connect(names.find("MScales"), "toggled", G_CALLBACK(on_MScales_toggled));
  connect(names.find("MInputLevels"), "toggled", G_CALLBACK(on_MInputLevels_toggled));
  connect(names.find("viewport2"), "size-allocate", G_CALLBACK(on_viewport2_size_allocate));
  // The spectrum's settings show only in the spectrum view.
  gtk_widget_hide(names.find("frameSpectrum"));

  // The top level goes in first, then its widgets, each registered with it. The other three
  // functions that create a top level keep the same order.
  register_toplevel(MainWin, "MainWin");
  names.register_on(MainWin);
  // The tooltips object is not a widget with a place in the tree, so it bypasses the name list and
  // is registered by itself.
  register_object(MainWin, tooltips, "tooltips");

  // Without this the shortcuts would be printed in the menus but would do nothing.
  gtk_window_add_accel_group(GTK_WINDOW(MainWin), accel_group);
  return MainWin;
}

// Makes a free-standing popup menu: three style items in one radio group, and a check item for the
// quit button. It has its own name list and comes back hidden, since a popup is shown when it is
// popped up.
GtkWidget* create_TContMenu() {
  NameList names;
  GtkWidget* TContMenu = gtk_menu_new();

  // Each radio item is set active as soon as it is added, so the last one,
  // "Icon & Label", ends up active although the toolbar starts as icons only.
  static const char* const kStyleNames[] = {"TMikon", "TMyazi", "TMikonyazi"};
  static const char* const kStyleTexts[] = {N_("Icon"), N_("Label"), N_("Icon & Label")};
  GSList* group = nullptr;
  for (int i = 0; i < 3; ++i) {
    GtkWidget* item =
        names.add(shown(gtk_radio_menu_item_new_with_mnemonic(group, _(kStyleTexts[i]))), kStyleNames[i]);
    // The list is fetched again for the next item, which must join the group as it stands now and
    // not as it was before this item.
    group = gtk_radio_menu_item_get_group(GTK_RADIO_MENU_ITEM(item));
    gtk_container_add(GTK_CONTAINER(TContMenu), item);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
  }
  GtkWidget* separator = names.add(shown(gtk_separator_menu_item_new()), "separator1");
  gtk_container_add(GTK_CONTAINER(TContMenu), separator);
  gtk_widget_set_sensitive(separator, FALSE);
  GtkWidget* quit_button = names.add(shown(gtk_check_menu_item_new_with_mnemonic(_("Quit Button"))), "TMcik");
  gtk_container_add(GTK_CONTAINER(TContMenu), quit_button);
  // Starts on, in step with build_toolbar, which puts the quit button into the toolbar visible.
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(quit_button), TRUE);

  static const Connection kConnections[] = {
      {"TMikon", "activate", G_CALLBACK(on_TMikon_activate)},
      {"TMyazi", "activate", G_CALLBACK(on_TMyazi_activate)},
      {"TMikonyazi", "activate", G_CALLBACK(on_TMikonyazi_activate)},
      {"TMcik", "activate", G_CALLBACK(on_TMcik_activate)},
  };
  // Comes last because setting a check or radio item active sends activate: connected earlier, the
  // style handlers would have run for each of the three items. In a radio group the item being
  // turned off sends activate as well, so a handler cannot take the signal alone as a sign that
  // its item was chosen.
  connect_all(names, kConnections);

  register_toplevel(TContMenu, "TContMenu");
  names.register_on(TContMenu);
  return TContMenu;
}

namespace {

// One entry of the menu that create_IContMenu builds. The table is flat; whether the handler is
// null is all that tells an entry with a submenu from a leaf.
struct ContextItem {
  const char* name;
  const char* text;
  GCallback handler;  // null for a submenu item
};

// Submenu items are followed by their leaves; a null name ends the list.
const ContextItem kContextItems[] = {
    {"ICMarkaplan", N_("Back Ground Color"), nullptr},
    {"ICMyesil", N_("_Yeşil"), G_CALLBACK(on_ICMyesil_activate)},
    {"ICMturuncu", N_("_Turuncu"), G_CALLBACK(on_ICMturuncu_activate)},
    {"ICMkirmizi", N_("_Kırmızı"), G_CALLBACK(on_ICMkirmizi_activate)},
    {"ICMgri", N_("_Gri"), G_CALLBACK(on_ICMgri_activate)},
    {"ICMsari", N_("_Beyaz"), G_CALLBACK(on_ICMsari_activate)},
    {"izgara", N_("Grids"), nullptr},
    {"ICMizgara1", N_("Izgara _1"), G_CALLBACK(on_ICMizgara1_activate)},
    {"ICMizgara2", N_("Izgara _2"), G_CALLBACK(on_ICMizgara2_activate)},
    {"ICMizgara3", N_("Izgara _3"), G_CALLBACK(on_ICMizgara3_activate)},
    {"ICMizgarayok", N_("Izgara _Yok"), G_CALLBACK(on_ICMizgarayok_activate)},
    {"ICMkanal1", N_("Channel 1 Color"), nullptr},
    {"ICMk1yesil", N_("_Green"), G_CALLBACK(on_ICMk1yesil_activate)},
    {"ICMk1turuncu", N_("_Orange"), G_CALLBACK(on_ICMk1turuncu_activate)},
    {"ICMk1kirmizi", N_("_Red"), G_CALLBACK(on_ICMk1kirmizi_activate)},
    {"ICMk1sari", N_("_Blue"), G_CALLBACK(on_ICMk1sari_activate)},
    {"ICMk1beyaz", N_("B_lack"), G_CALLBACK(on_ICMk1beyaz_activate)},
    {"ICMkanal2", N_("Channel 2 Color"), nullptr},
    {"ICMk2yesil", N_("_Green"), G_CALLBACK(on_ICMk2yesil_activate)},
    {"ICMk2turuncu", N_("_Orange"), G_CALLBACK(on_ICMk2turuncu_activate)},
    {"ICMk2kirmizi", N_("_Red"), G_CALLBACK(on_ICMk2kirmizi_activate)},
    {"ICMk2sari", N_("_Blue"), G_CALLBACK(on_ICMk2sari_activate)},
    {"ICMk2beyaz", N_("B_lack"), G_CALLBACK(on_ICMk2beyaz_activate)},
    {"ICMkanalf", N_("Channel F Color"), nullptr},
    {"ICMkfyesil", N_("_Green"), G_CALLBACK(on_ICMkfyesil_activate)},
    {"ICMkfturuncu", N_("_Orange"), G_CALLBACK(on_ICMkfturuncu_activate)},
    {"ICMkfkirmizi", N_("_Red"), G_CALLBACK(on_ICMkfkirmizi_activate)},
    {"ICMkfsari", N_("_Blue"), G_CALLBACK(on_ICMkfsari_activate)},
    {"ICMkfbeyaz", N_("B_lack"), G_CALLBACK(on_ICMkfbeyaz_activate)},
};

}  // namespace

// Turns the flat table into a menu of two levels in one pass. An entry without a handler goes into
// the menu itself and gets a new submenu, which stays current until the next such entry; an entry
// with a handler goes into the current submenu. ICMyesil thus lands in ICMarkaplan_menu and
// ICMizgara1 in izgara_menu.
GtkWidget* create_IContMenu() {
  NameList names;
  GtkWidget* IContMenu = gtk_menu_new();

  // The submenus live as long as the names built from their items' names.
  std::vector<gchar*> submenu_names;
  // Null until the first entry without a handler has been met, so the table has to begin with one;
  // a leaf in front would have no menu to go into.
  GtkWidget* submenu = nullptr;
  for (const ContextItem& entry : kContextItems) {
    GtkWidget* item = names.add(shown(gtk_menu_item_new_with_mnemonic(_(entry.text))), entry.name);
    if (entry.handler) {
      gtk_container_add(GTK_CONTAINER(submenu), item);
      continue;
    }
    gtk_container_add(GTK_CONTAINER(IContMenu), item);
    // The list keeps just a pointer, so the joined name, such as izgara_menu, cannot be a
    // temporary. The vector may move its own elements as it grows, but the characters stay where
    // g_strconcat put them, and the pointer in names remains valid.
    submenu_names.push_back(g_strconcat(entry.name, "_menu", nullptr));
    submenu = submenu_of(names, item, submenu_names.back());
  }

  // A second pass over the same table, once the whole menu stands. Entries with a submenu have no
  // handler to connect; GTK opens their submenus by itself.
  for (const ContextItem& entry : kContextItems)
    if (entry.handler) connect(names.find(entry.name), "activate", entry.handler);

  register_toplevel(IContMenu, "IContMenu");
  names.register_on(IContMenu);
  // The strings can go only now, after register_on has read them. names still holds their
  // addresses but is not used again.
  for (gchar* name : submenu_names) g_free(name);
  return IContMenu;
}

// A plain top level dressed as a dialog by its type hint, not a GtkDialog, so nothing closes it by
// default on OK: the button and the window's close box each have their own handler. Both widgets
// are at hand here and are connected directly, without a look-up by name.
GtkWidget* create_AboutWin() {
  NameList names;
  GtkWidget* AboutWin = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_set_border_width(GTK_CONTAINER(AboutWin), 6);
  gtk_window_set_title(GTK_WINDOW(AboutWin), _("Ondulo v.1.0.0 Hakkında"));
  gtk_window_set_position(GTK_WINDOW(AboutWin), GTK_WIN_POS_CENTER_ON_PARENT);
  gtk_window_set_resizable(GTK_WINDOW(AboutWin), FALSE);
  gtk_window_set_icon_name(GTK_WINDOW(AboutWin), "gtk-about");
  gtk_window_set_type_hint(GTK_WINDOW(AboutWin), GDK_WINDOW_TYPE_HINT_DIALOG);

  GtkWidget* vbox1 = names.add(shown(gtk_vbox_new(FALSE, 3)), "vbox1");
  add(AboutWin, vbox1);
  pack(vbox1, names.add(shown(create_pixmap(AboutWin, nullptr)), "image17"), FALSE, FALSE, 0);
  pack(vbox1, names.add(shown(gtk_hseparator_new()), "hseparator4"), TRUE, TRUE, 0);
  // The licence note, wrapped to the width of the picture.
  GtkWidget* licence =
      plain_label(N_("Ondulo is free software: you may share and change it under the GNU General Public "
                     "License, version 3 or "
                     "later. It comes with no warranty."));
  gtk_label_set_line_wrap(GTK_LABEL(licence), TRUE);
  // A wrapping label needs a width to wrap to; left alone, GTK picks a line length of its own, and
  // the note could make the window wider than the picture. The number repeats the width of the
  // about pixmap, so the two have to change together.
  gtk_widget_set_size_request(licence, 470, -1);
  pack(vbox1, names.add(licence, "AWlisans"), FALSE, FALSE, 0);
  GtkWidget* ok = names.add(shown(gtk_button_new_from_stock("gtk-ok")), "AWtamam");
  pack(vbox1, ok, FALSE, FALSE, 0);

  connect(AboutWin, "delete_event", G_CALLBACK(on_AboutWin_delete_event));
  connect(ok, "clicked", G_CALLBACK(on_AWtamam_clicked));

  register_toplevel(AboutWin, "AboutWin");
  names.register_on(AboutWin);
  return AboutWin;
}
