// Setups: the table of the controls a setup holds, reading them, checking a
// file against them and setting them as the user would.
#include "ui/setups.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "capture/capture.h"
#include "core/channel_table.h"
#include "core/hata.h"
#include "core/registry.h"
#include "core/state.h"
#include "signal/cursors.h"
#include "signal/geometry.h"
#include "signal/i18n.h"
#include "signal/math_function.h"
#include "signal/safe_write.h"
#include "signal/setup_file.h"
#include "signal/view.h"

namespace {

// Half the screen's height at the largest scale, with the position at its end.
constexpr double kMaxTriggerLevelVolts = 200;

// How a control keeps its value.
enum class Control {
  toggle,       // a toggle or check button, or a check menu item: true/false
  combo_index,  // a combo box's active entry, by number
  combo_text,   // a combo box's active entry, by its text (the device, the rate)
  adjustment,   // a slider's or a spin button's value
  colour,       // a colour button
  entry,        // a text entry
  radios,       // which button of a radio group is on, by the value's name
  folder,       // the file chooser's folder
};

// Both pointers are kept as given, so the texts must live as long as the table does, as literals
// and static tables do.
struct Radio {
  const char* widget;
  const char* value;
};

// One row of the table. Group and key joined by a slash, such as "Trigger/Level", are the name
// apply_values looks a value up by, so the pair must be unique and agree with the names
// picture_values writes.
struct SetupControl {
  std::string group;
  std::string key;
  Control control;
  std::string widget;         // all but radios
  std::vector<Radio> radios;  // radios
};

// Every control a setup holds, in the order they are set: the device before
// its rate, the scales before the trigger level that follows them, the mode
// before the level it makes sensitive.
const std::vector<SetupControl>& controls() {
  // Built at the first call and kept, so the reference handed out stays valid and the order stays
  // the same from call to call.
  static const std::vector<SetupControl> table = [] {
    std::vector<SetupControl> t = {
        {"Input", "Device", Control::combo_text, "CBAygitlar", {}},
        {"Input", "Rate", Control::combo_text, "CBornekhizi", {}},
    };
    // The trace's name starts each key: a trace named C1 gives "C1On", "C1VoltsPerDiv" and so on.
    // Changing a name would change the keys in saved files.
    for (int trace = 0; trace < kTraceCount; ++trace) {
      const Channel& c = kChannels[trace];
      const std::string name = c.name;
      t.push_back({"Channels", name + "On", Control::toggle, c.on_toggle, {}});
      t.push_back({"Channels", name + "VoltsPerDiv", Control::combo_index, c.scale_combo, {}});
      t.push_back({"Channels", name + "Position", Control::adjustment, c.position_slider, {}});
      t.push_back({"Channels", name + "Colour", Control::colour, c.colour_button, {}});
      t.push_back({"Channels",
                   name + "Draw",
                   Control::radios,
                   "",
                   {{c.points_radio, "points"}, {c.lines_radio, "lines"}}});
    }
    // The saved name is the value here and in picture_values, so a setup and a picture name a
    // function alike.
    std::vector<Radio> math;
    for (const MathFunctionNames& f : kMathFunctions) math.push_back({f.button, f.saved});
    t.push_back({"Channels", "MathFunction", Control::radios, "", math});
    // The "Cursors" and "Size" rows start with no radios; the loop below fills them from the
    // tables that define those choices.
    const std::vector<SetupControl> rest = {
        {"TimeBase", "TimePerDiv", Control::combo_index, "CBZolcek", {}},
        {"TimeBase", "ReferenceVolts", Control::adjustment, "sbRefVolt", {}},
        {"Trigger", "Mode", Control::combo_index, "CBTkip", {}},
        {"Trigger", "Channel", Control::combo_index, "CBTkanal", {}},
        {"Trigger", "Edge", Control::radios, "", {{"RBTriggerUp", "rising"}, {"RBTriggerDown", "falling"}}},
        {"Trigger", "Position", Control::combo_index, "CBTkonum", {}},
        {"Trigger", "Level", Control::adjustment, "HSTseviye", {}},
        {"View", "View", Control::combo_index, "CBView", {}},
        {"View", "Cursors", Control::radios, "", {}},
        {"View", "CursorTrace", Control::combo_index, "CBCursorTrace", {}},
        {"Spectrum", "Points", Control::combo_index, "CBSpectrumPoints", {}},
        {"Spectrum", "Window", Control::combo_index, "CBSpectrumWindow", {}},
        {"Spectrum", "Axis", Control::combo_index, "CBSpectrumAxis", {}},
        {"Spectrum", "Averaging", Control::combo_index, "CBSpectrumAveraging", {}},
        {"Spectrum", "TopLevel", Control::combo_index, "CBSpectrumTop", {}},
        {"Screen", "Size", Control::radios, "", {}},
        {"Screen", "Scales", Control::toggle, "MScales", {}},
        {"Screen", "InputLevels", Control::toggle, "MInputLevels", {}},
        {"Acquire", "Mode", Control::combo_index, "CBAcquire", {}},
        {"Screen", "ZeroMarkers", Control::toggle, "CHBsifirisareti", {}},
        {"Screen", "ZeroAxes", Control::toggle, "CHBsifirekseni", {}},
        {"Screen",
         "Grid",
         Control::radios,
         "",
         {{"RBizgara1", "Grid 1"},
          {"RBizgara2", "Grid 2"},
          {"RBizgara3", "Grid 3"},
          {"RBizgara4", "Grid 4"},
          {"RBizgarayok", "None"}}},
        {"Screen",
         "Background",
         Control::radios,
         "",
         {{"RBGyesil", "Green"},
          {"RBGturuncu", "Orange"},
          {"RBGkirmizi", "Red"},
          {"RBGsari", "White"},
          {"RBGgri", "Gray"}}},
        {"Save", "Format", Control::combo_index, "CBbicim", {}},
        {"Save", "Numbered", Control::toggle, "CHBsayieki", {}},
        {"Save", "Separator", Control::combo_index, "CBarayakoy", {}},
        {"Save", "Counter", Control::adjustment, "SBdsayac", {}},
        {"Save", "Samples", Control::toggle, "CHBornekkaydet", {}},
        {"Save", "Name", Control::entry, "Edosya", {}},
        {"Save", "Folder", Control::folder, "filechooserwidget1", {}},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    // Rows are found by key alone, whatever their group, so no other row may be called "Cursors"
    // or "Size".
    for (SetupControl& c : t)
      if (c.key == "Cursors")
        for (const CursorChoice& choice : kCursorChoices) c.radios.push_back({choice.menu_item, choice.text});
      else if (c.key == "Size")
        for (const ScreenSizeChoice& choice : kScreenSizeChoices)
          c.radios.push_back({choice.menu_item, choice.text});
    return t;
  }();
  return table;
}

// Needs MainWin to exist. The callers treat a null result as a control that is not there and pass
// it over.
GtkWidget* widget_of(const std::string& name) { return lookup_widget(MainWin, name.c_str()); }

// A spin button is an entry to GTK and not a range, hence the two tests. Other widgets give null,
// so a row of the adjustment kind must name a slider or a spin button.
GtkAdjustment* adjustment_of(GtkWidget* w) {
  if (GTK_IS_SPIN_BUTTON(w)) return gtk_spin_button_get_adjustment(GTK_SPIN_BUTTON(w));
  if (GTK_IS_RANGE(w)) return gtk_range_get_adjustment(GTK_RANGE(w));
  return nullptr;
}

// Check menu items are not toggle buttons to GTK. Radio items and radio buttons derive from these
// two types, so this serves the radio rows too; any other widget reads as off.
bool toggle_is_on(GtkWidget* w) {
  if (GTK_IS_CHECK_MENU_ITEM(w)) return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(w));
  return GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
}

// Setting the state a control already has emits nothing, so its handler runs on a real change.
// Turning on one button of a radio group turns the others off.
void set_toggle(GtkWidget* w, bool on) {
  if (GTK_IS_CHECK_MENU_ITEM(w))
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(w), on);
  else if (GTK_IS_TOGGLE_BUTTON(w))
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), on);
}

// A null parent counts the top-level rows. A combo box without a model counts as 0.
int combo_count(GtkWidget* w) {
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(w));
  return model ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
}

// Expects the text in column 0 of the model. The model hands out a copy, which is freed here; an
// index outside the list or an entry without text gives an empty string.
std::string combo_text(GtkWidget* w, int index) {
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(w));
  GtkTreeIter iter;
  if (!model || !gtk_tree_model_iter_nth_child(model, &iter, nullptr, index)) return "";
  gchar* text = nullptr;
  gtk_tree_model_get(model, &iter, 0, &text, -1);
  std::string s = text ? text : "";
  g_free(text);
  return s;
}

// The entry of `w` that shows `text`; -1 when none does.
int combo_find(GtkWidget* w, const std::string& text) {
  // The comparison is exact, and the first of two equal entries wins.
  for (int i = 0, n = combo_count(w); i < n; ++i)
    if (combo_text(w, i) == text) return i;
  return -1;
}

std::string colour_text(GtkWidget* w) {
  GdkColor c;
  gtk_color_button_get_color(GTK_COLOR_BUTTON(w), &c);
  char text[8];
  // The colour button gives 16 bits a channel and the upper 8 are kept: 0xffff becomes ff and
  // 0x80ff becomes 80. The 8 bytes hold the #, six digits and the closing zero.
  g_snprintf(text, sizeof text, "#%02x%02x%02x", c.red >> 8, c.green >> 8, c.blue >> 8);
  return text;
}

// The field that checks a control's value, with the control's own range.
SetupField field_of(const SetupControl& c) {
  SetupField f;
  f.group = c.group;
  f.key = c.key;
  // A radio row has no widget name of its own; its buttons are named in its radios.
  GtkWidget* w = c.control == Control::radios ? nullptr : widget_of(c.widget);
  switch (c.control) {
    case Control::toggle:
      f.kind = SetupKind::boolean;
      break;
    case Control::combo_index:
      f.kind = SetupKind::integer;
      // Entries count from 0, so five of them allow at most 4. An empty or absent combo box gives
      // -1, below the first entry.
      f.max = w ? combo_count(w) - 1 : -1;
      break;
    case Control::combo_text:
    case Control::folder:
      f.kind = SetupKind::text;
      break;
    case Control::adjustment:
      f.kind = SetupKind::number;
      // Without an adjustment the field keeps the range it was made with.
      if (GtkAdjustment* a = w ? adjustment_of(w) : nullptr) {
        f.min = gtk_adjustment_get_lower(a);
        f.max = gtk_adjustment_get_upper(a);
      }
      // The level's range follows the trigger channel's scale and position,
      // which the same setup sets first: any level a screen can show passes
      // here, and the slider holds it within the range the setup's scale gives.
      if (c.key == "Level") {
        f.min = -kMaxTriggerLevelVolts;
        f.max = kMaxTriggerLevelVolts;
      }
      break;
    case Control::colour:
      f.kind = SetupKind::colour;
      break;
    case Control::entry:
      f.kind = SetupKind::text;
      // GTK uses 0 for an entry without a limit; the field's own default length then stays.
      if (w && gtk_entry_get_max_length(GTK_ENTRY(w)) > 0)
        f.max_length = static_cast<size_t>(gtk_entry_get_max_length(GTK_ENTRY(w)));
      break;
    case Control::radios:
      f.kind = SetupKind::choice;
      // The saved names are offered, not the widget names; apply_control compares a value with the
      // same strings.
      for (const Radio& r : c.radios) f.choices.push_back(r.value);
      break;
  }
  return f;
}

// Made anew at each call, because the ranges are read from the controls as they are now. The order
// is that of controls(), which current_setup_text relies on to match the two by index.
std::vector<SetupField> fields() {
  std::vector<SetupField> f;
  for (const SetupControl& c : controls()) f.push_back(field_of(c));
  return f;
}

// The control's value now; false when it has none to give (no entry chosen,
// a folder still being read).
bool read_control(const SetupControl& c, std::string* value, std::string* comment) {
  if (c.control == Control::radios) {
    for (const Radio& r : c.radios)
      if (GtkWidget* w = widget_of(r.widget); w && toggle_is_on(w)) {
        *value = r.value;
        return true;
      }
    // With no button of the group on, the row gives no value and is left out of the setup.
    return false;
  }
  GtkWidget* w = widget_of(c.widget);
  if (!w) return false;
  switch (c.control) {
    case Control::toggle:
      *value = toggle_is_on(w) ? "true" : "false";
      return true;
    case Control::combo_index: {
      const int active = gtk_combo_box_get_active(GTK_COMBO_BOX(w));
      // GTK answers -1 when no entry is active.
      if (active < 0) return false;
      *value = std::to_string(active);
      *comment = combo_text(w, active);
      return true;
    }
    // The text is stored instead of the number, so apply_control finds the entry again wherever it
    // stands in the list at that time.
    case Control::combo_text: {
      const int active = gtk_combo_box_get_active(GTK_COMBO_BOX(w));
      if (active < 0) return false;
      *value = combo_text(w, active);
      return true;
    }
    case Control::adjustment:
      *value = setup_number(gtk_adjustment_get_value(adjustment_of(w)));
      return true;
    case Control::colour:
      *value = colour_text(w);
      return true;
    case Control::entry:
      *value = gtk_entry_get_text(GTK_ENTRY(w));
      return true;
    case Control::folder: {
      // GTK hands over a copy, which has to be freed, or null when there is no folder to name.
      gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(w));
      if (!folder) return false;
      *value = folder;
      g_free(folder);
      return true;
    }
    // Radio rows have returned above; the case stands here so that the switch names every kind.
    case Control::radios:
      break;
  }
  return false;
}

// Sets the control as the user would, so its handler runs. A text the
// control does not offer (a device or rate not here, a folder gone) is
// named in `missing` and leaves the control as it is.
void apply_control(const SetupControl& c, const std::string& value, std::string* missing) {
  // Only turns a button on, and leaves it to the group to turn the old one off. A value that
  // matches no button changes nothing.
  if (c.control == Control::radios) {
    for (const Radio& r : c.radios)
      if (value == r.value)
        if (GtkWidget* w = widget_of(r.widget)) set_toggle(w, true);
    return;
  }
  GtkWidget* w = widget_of(c.widget);
  if (!w) return;
  switch (c.control) {
    case Control::toggle:
      // Any text other than "true" turns the control off.
      set_toggle(w, value == "true");
      break;
    case Control::combo_index:
      // std::stoi throws on text that holds no number, so the value must have passed the integer
      // check of field_of or come from std::to_string, as in picture_values.
      gtk_combo_box_set_active(GTK_COMBO_BOX(w), std::stoi(value));
      break;
    case Control::combo_text: {
      // Only the first text not found is kept, so the message names one even when both the device
      // and its rate are absent.
      const int index = combo_find(w, value);
      if (index >= 0)
        gtk_combo_box_set_active(GTK_COMBO_BOX(w), index);
      else if (missing->empty())
        *missing = value;
      break;
    }
    case Control::adjustment:
      // Reads a decimal point whatever the user's locale, where strtod might expect a comma. The
      // adjustment clamps the number to its present range, which is why the scale has to be set
      // before the trigger level.
      gtk_adjustment_set_value(adjustment_of(w), g_ascii_strtod(value.c_str(), nullptr));
      break;
    case Control::colour: {
      GdkColor colour;
      // A text that is not a colour leaves the button as it is, and its handler does not run.
      if (gdk_color_parse(value.c_str(), &colour)) {
        gtk_color_button_set_color(GTK_COLOR_BUTTON(w), &colour);
        // Setting the colour emits nothing; the user's choice emits this.
        g_signal_emit_by_name(w, "color-set");
      }
      break;
    }
    case Control::entry:
      gtk_entry_set_text(GTK_ENTRY(w), value.c_str());
      break;
    case Control::folder:
      // The test follows links, so a link to a folder is accepted as a folder.
      if (g_file_test(value.c_str(), G_FILE_TEST_IS_DIR))
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(w), value.c_str());
      else if (missing->empty())
        *missing = value;
      break;
    case Control::radios:
      break;
  }
}

void show_state(const std::string& text) {
  if (GtkWidget* label = lookup_widget(MainWin, "Ldurum")) gtk_label_set_text(GTK_LABEL(label), text.c_str());
}

// The file's name as the user reads it, for boxes.
std::string display_name(const char* path) {
  // The result is valid UTF-8 for showing, with bytes that cannot be converted replaced, so it
  // must not be used to open the file.
  gchar* name = g_filename_display_name(path);
  std::string s = name;
  g_free(name);
  return s;
}

void open_failed(const char* path, const std::string& why) {
  // Gives the path and the reason in one line, such as "a.setup: it is a link, not a file".
  const std::string detail = display_name(path) + ": " + why;
  hata_detail(kErrOpenSetup, detail.c_str());
}

// Reads at most `limit` bytes of the regular file at `path`, never through
// a link and never blocking on a FIFO or device; false with a reason.
bool read_small_file(const char* path, size_t limit, std::string* text, std::string* why) {
  struct stat st;
  // lstat examines the link itself; stat would follow it, and the link test below could never
  // succeed.
  if (lstat(path, &st) != 0) {
    *why = g_strerror(errno);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    *why = _("it is a link, not a file");
    return false;
  }
  const int fd = open_regular_file(path);
  // EINVAL is taken as the sign of a file of another kind; other errors are reported in the
  // system's words.
  if (fd < 0) {
    *why = errno == EINVAL ? _("it is not a regular file") : g_strerror(errno);
    return false;
  }
  text->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // A signal may interrupt the read before any byte arrives; that is no failure, and the read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = g_strerror(errno);
      close(fd);
      return false;
    }
    // Zero bytes mark the end of the file, so an empty file succeeds with an empty text.
    if (n == 0) break;
    text->append(buffer, static_cast<size_t>(n));
    // Checked after each piece, so the text can pass the limit by no more than one buffer before
    // it is refused. A file of exactly `limit` bytes is accepted.
    if (text->size() > limit) {
      *why = _("it is too large to be a setup");
      close(fd);
      return false;
    }
  }
  close(fd);
  return true;
}

// A saved picture of Ondulo's, as setup values; false when it is none.
bool picture_values(const char* path, SetupValues* values, std::string* why) {
  GError* error = nullptr;
  // Decodes from the path again; the bytes open_setup has already read served the size limit and
  // the test for a picture.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path, &error);
  if (!pixbuf) {
    *why = error ? error->message : _("it is not a picture");
    if (error) g_error_free(error);
    return false;
  }
  std::vector<std::pair<std::string, std::string>> chunks;
  // The table is the caller's to destroy. The text chunks are copied into strings before the table
  // and the picture are released.
  GHashTable* options = gdk_pixbuf_get_options(pixbuf);
  GHashTableIter iter;
  gpointer key = nullptr, value = nullptr;
  g_hash_table_iter_init(&iter, options);
  while (g_hash_table_iter_next(&iter, &key, &value)) {
    const std::string k = static_cast<const char*>(key);
    // The loader puts "tEXt::" before the name of each PNG text chunk; cutting those 6 characters
    // turns "tEXt::Title" into "Title". Other options are passed over.
    if (k.compare(0, 6, "tEXt::") == 0) chunks.emplace_back(k.substr(6), static_cast<const char*>(value));
  }
  g_hash_table_destroy(options);
  g_object_unref(pixbuf);
  bool found = false;
  const PictureSetup p = picture_setup(chunks, &found);
  if (!found) {
    *why = _("it is not a picture saved by Ondulo");
    return false;
  }
  // The chunks give the texts the controls show; the setup keeps entries.
  const auto entry_of = [&](const char* widget, const std::string& text, const char* key_name) {
    // A text the combo box does not list adds no value, so that control stays as it is when the
    // setup is applied. A match on the third entry stores "2".
    GtkWidget* w = widget_of(widget);
    const int index = w && !text.empty() ? combo_find(w, text) : -1;
    if (index >= 0) (*values)[key_name] = std::to_string(index);
  };
  entry_of("CBZolcek", p.time_per_div, "TimeBase/TimePerDiv");
  for (int trace = 0; trace < kTraceCount; ++trace)
    entry_of(kChannels[trace].scale_combo, p.volts_per_div[trace],
             (std::string("Channels/") + kChannels[trace].name + "VoltsPerDiv").c_str());
  // The place in this list becomes the entry number, so the order must be that of the entries of
  // CBTkip. "Normal" gives "1".
  static const char* const kModes[] = {"Zero crossing", "Normal", "Auto", "Single"};
  for (int i = 0; i < 4; ++i)
    if (p.trigger_mode == kModes[i]) (*values)["Trigger/Mode"] = std::to_string(i);
  // Any channel named other than C2 selects entry 0; a picture that names none leaves the channel
  // alone.
  if (!p.trigger_channel.empty()) (*values)["Trigger/Channel"] = p.trigger_channel == "C2" ? "1" : "0";
  if (!p.trigger_edge.empty()) (*values)["Trigger/Edge"] = p.trigger_edge;
  if (!p.trigger_level_volts.empty()) (*values)["Trigger/Level"] = p.trigger_level_volts;
  if (!p.trigger_position_percent.empty()) {
    GtkWidget* w = widget_of("CBTkonum");
    // The picture stores the bare number and the combo box shows it with a sign: "50" is looked up
    // as "50 %".
    const int index = w ? combo_find(w, p.trigger_position_percent + " %") : -1;
    if (index >= 0) (*values)["Trigger/Position"] = std::to_string(index);
  }
  if (!p.reference_volts.empty()) (*values)["TimeBase/ReferenceVolts"] = p.reference_volts;
  for (const MathFunctionNames& f : kMathFunctions)
    if (p.math == f.saved) (*values)["Channels/MathFunction"] = f.saved;
  if (!p.channels.empty()) {
    // Commas at both ends make each name match whole: in ",C1,C2," the search for ",C1," succeeds,
    // while a longer name that merely begins with C1 would not match. Traces not listed are
    // switched off.
    const std::string on = "," + p.channels + ",";
    for (const Channel& c : kChannels)
      (*values)[std::string("Channels/") + c.name + "On"] =
          on.find(std::string(",") + c.name + ",") != std::string::npos ? "true" : "false";
  }
  // The index in kViewChoices is stored as the entry number, so CBView must list its entries in
  // that order.
  for (size_t i = 0; i < kViewChoiceCount; ++i)
    if (p.view == view_name(kViewChoices[i].view)) (*values)["View/View"] = std::to_string(i);
  return true;
}

// These are the 8 bytes every PNG file starts with. A shorter text compares unequal, so an empty
// file is no picture.
bool looks_like_png(const std::string& head) { return head.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

// What is waiting to be set once capture has stopped.
struct PendingSetup {
  SetupValues values;
  bool stopped;  // capture was stopped for it
};

// Walks the table and not the values, so the controls are set in the table's order whatever the
// order in the file. Rows without a value are left alone.
void apply_values(const SetupValues& values, bool stopped) {
  std::string missing;
  for (const SetupControl& c : controls()) {
    const auto value = values.find(c.group + "/" + c.key);
    if (value != values.end()) apply_control(c, value->second, &missing);
  }
  // Either message may be absent. With both, a space joins them; with neither, the status text
  // stays as it was.
  std::string state;
  if (stopped) state = _("Stopped to open the setup; press Start to go on.");
  if (!missing.empty()) {
    gchar* note = g_strdup_printf(_("\"%s\" is not here; the current one stays."), missing.c_str());
    state += (state.empty() ? "" : " ") + std::string(note);
    g_free(note);
  }
  if (!state.empty()) show_state(state);
}

// GTK main thread: waits, on the main loop, for the Stop a setup asked for.
gboolean apply_when_stopped(gpointer data) {
  // Owns the pending setup from the timer's start and deletes it once applied. Until then each
  // call leaves it untouched and asks to be called again.
  auto* pending = static_cast<PendingSetup*>(data);
  if (capture_busy() || capture_is_running()) return G_SOURCE_CONTINUE;
  apply_values(pending->values, pending->stopped);
  delete pending;
  return G_SOURCE_REMOVE;
}

// A main window without the check box counts as not remembering.
bool remember_is_on() {
  GtkWidget* w = widget_of("CHBRemember");
  return w && toggle_is_on(w);
}

}  // namespace

std::string current_setup_text() {
  // Taken once, in the order of controls(), so f[i] describes controls()[i] throughout the loop.
  std::vector<SetupField> f = fields();
  SetupValues values;
  for (size_t i = 0; i < controls().size(); ++i) {
    std::string value, comment;
    // A control with nothing to give is left out, and opening the setup later will not touch it.
    if (!read_control(controls()[i], &value, &comment)) continue;
    values[setup_value_key(f[i])] = value;
    f[i].comment = comment;
  }
  return setup_text(f, values);
}

// False means the file was refused and a box has said why. True means it was accepted, though its
// values may still be waiting for capture to stop.
bool open_setup(const char* path) {
  std::string text, why;
  // A picture may be larger than any setup.
  if (!read_small_file(path, 64 * kSetupMaxBytes, &text, &why)) {
    open_failed(path, why);
    return false;
  }
  SetupValues values;
  // The content decides, not the file's name, so a picture renamed to end in .setup is still read
  // as a picture.
  if (looks_like_png(text)) {
    if (!picture_values(path, &values, &why)) {
      open_failed(path, why);
      return false;
    }
  } else {
    // The whole text is checked before capture or any control is touched, so a refused file
    // disturbs nothing.
    const SetupRead read = read_setup_text(text, fields());
    if (!read.ok) {
      std::string why_here = read.error;
      // A line number of 0 means the error belongs to no particular line and is shown without one.
      if (read.line > 0) {
        gchar* where = g_strdup_printf(_("line %d: %s"), read.line, read.error.c_str());
        why_here = where;
        g_free(where);
      }
      open_failed(path, why_here);
      return false;
    }
    values = read.values;
  }
  if (capture_busy() || capture_is_running()) {
    // The device and its rate are never changed while capture runs.
    if (capture_is_running() && !capture_busy()) durdur();
    // The values move into an object that apply_when_stopped deletes. The timer looks every 20 ms,
    // so the main loop keeps running while capture winds down.
    g_timeout_add(20, apply_when_stopped, new PendingSetup{std::move(values), true});
    return true;
  }
  apply_values(values, false);
  return true;
}

bool save_setup(const char* path) {
  const std::string text = current_setup_text();
  // The writer takes folder and name apart; a bare name such as "a.setup" gives the folder ".".
  gchar* folder = g_path_get_dirname(path);
  gchar* name = g_path_get_basename(path);
  const WriteResult result =
      write_file_safely(folder, name, text.data(), text.size(), ExistingName::kReplace);
  g_free(folder);
  g_free(name);
  if (result.outcome == WriteOutcome::kWritten) return true;
  // This outcome gets words of its own; for the others the system's text for the error code is
  // shown.
  const std::string why = result.outcome == WriteOutcome::kNotRegularFile
                              ? _("something other than a file has that name")
                              : g_strerror(result.error);
  const std::string detail = display_name(path) + ": " + why;
  hata_detail(kErrSaveSetup, detail.c_str());
  return false;
}

// Opening at start-up, saving at quit and deleting all take the path from here, so they cannot
// disagree about it.
std::string remembered_setup_path() {
  gchar* path = g_build_filename(g_get_user_config_dir(), "ondulo", "remembered.setup", nullptr);
  std::string s = path;
  g_free(path);
  return s;
}

void open_remembered_setup() {
  const std::string path = remembered_setup_path();
  // The first test follows links and misses one whose target is gone. The second catches it, so
  // open_setup reports the link instead of it being passed over.
  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS) && !g_file_test(path.c_str(), G_FILE_TEST_IS_SYMLINK))
    return;
  // The file's presence stands for the check box being on. It is set before the file is read, so
  // it stays on even when the file is refused.
  if (GtkWidget* w = widget_of("CHBRemember")) set_toggle(w, true);
  open_setup(path.c_str());
}

void remember_setup_at_quit() {
  if (!remember_is_on()) return;
  const std::string path = remembered_setup_path();
  gchar* folder = g_path_get_dirname(path.c_str());
  // Creates absent folders for the user alone and leaves existing ones as they are. If this fails,
  // the save below fails too and reports it.
  g_mkdir_with_parents(folder, 0700);
  g_free(folder);
  save_setup(path.c_str());
}

namespace {

// A file chooser dialog over MainWin; the chosen file's name (file-name
// encoding) or empty.
std::string choose_file(const char* title, GtkFileChooserAction action) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      title, GTK_WINDOW(MainWin), action, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
      action == GTK_FILE_CHOOSER_ACTION_SAVE ? GTK_STOCK_SAVE : GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileFilter* setups = gtk_file_filter_new();
  gtk_file_filter_set_name(setups, _("Setups and pictures"));
  gtk_file_filter_add_pattern(setups, "*.setup");
  // Pictures are offered for opening only, since saving writes the setup text.
  if (action == GTK_FILE_CHOOSER_ACTION_OPEN) gtk_file_filter_add_pattern(setups, "*.png");
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), setups);
  GtkFileFilter* all = gtk_file_filter_new();
  gtk_file_filter_set_name(all, _("All files"));
  gtk_file_filter_add_pattern(all, "*");
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), all);
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    // save_setup replaces an existing file without asking, so the question has to come from the
    // dialog.
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), "ondulo.setup");
  }
  std::string chosen;
  // Runs a nested main loop until the user answers, so timers and other handlers go on meanwhile.
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    // GTK gives null for a choice that has no local file name; the caller then sees the same empty
    // string as after a cancel.
    if (name) chosen = name;
    g_free(name);
  }
  // Needed after either answer, because running a dialog does not remove it.
  gtk_widget_destroy(dialog);
  return chosen;
}

}  // namespace

// GTK main thread.
void on_MSaveSetup_activate(GtkMenuItem*, gpointer) {
  const std::string path = choose_file(_("Save Setup"), GTK_FILE_CHOOSER_ACTION_SAVE);
  // The result can be dropped: a failed save has already shown its box.
  if (!path.empty()) save_setup(path.c_str());
}

void on_MOpenSetup_activate(GtkMenuItem*, gpointer) {
  const std::string path = choose_file(_("Open Setup"), GTK_FILE_CHOOSER_ACTION_OPEN);
  // An empty path means the user cancelled. Failures are reported inside open_setup.
  if (!path.empty()) open_setup(path.c_str());
}

void on_CHBRemember_toggled(GtkToggleButton* button, gpointer) {
  // Turning it on writes nothing yet; the file is made by remember_setup_at_quit. Turning it off
  // deletes the file at once, so the next start-up finds none.
  if (gtk_toggle_button_get_active(button)) return;
  const std::string path = remembered_setup_path();
  // No file is the normal case when the box is turned on and off again before the first quit, so
  // ENOENT is not reported.
  if (g_unlink(path.c_str()) != 0 && errno != ENOENT)
    g_warning("the remembered setup %s could not be deleted: %s", path.c_str(), g_strerror(errno));
}
