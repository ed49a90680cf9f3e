// A setup file: every control a user sets, as a GLib key file that people
// can read and edit, and its checks.
//
// The caller (ui/setups.h) describes the controls as fields: a group and a
// key, the kind of value and what it may hold (a range, the choices). Writing
// gives the key file's text; reading checks the whole file against the fields
// before it hands back a single value, so a file that is wrong anywhere
// changes nothing. A key the fields do not name is passed over (a setup of a
// later program of the same format may know more controls); a field the file
// does not hold is left out of the values (its control keeps its state).
//
// Pure: GLib's key-file parser and the C library only, no GTK. Any thread.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The format this program writes and the newest it reads.
constexpr int kSetupFormatVersion = 1;
// A larger file is not a setup: it is refused before it is parsed.
constexpr std::size_t kSetupMaxBytes = 1024 * 1024;
// The group and key that make a key file an Ondulo setup.
constexpr const char* kSetupGroup = "Ondulo";
constexpr const char* kSetupVersionKey = "Format";

enum class SetupKind {
  boolean,  // "true" or "false"
  integer,  // a whole number within [min, max]
  number,   // a decimal number (dot decimal) within [min, max]
  choice,   // one of `choices`
  text,     // any one-line text of at most `max_length` bytes
  colour,   // "#rrggbb"
};

struct SetupField {
  std::string group;
  std::string key;
  SetupKind kind = SetupKind::text;
  double min = 0;
  double max = 0;
  std::vector<std::string> choices;
  std::size_t max_length = 4096;
  std::string comment;  // written above the key, say what the value means
};

// "Group/Key" of a field, the key of its value in SetupValues.
std::string setup_value_key(const SetupField& field);

// The values of the fields that are set, by setup_value_key, each as it is
// written in the file (numbers with a dot decimal, booleans "true"/"false").
using SetupValues = std::map<std::string, std::string>;

// The file's text: the format version first, then every field that `values`
// holds, in the order of `fields`, grouped as the fields are. It ends with
// kSetupEndLine, which a reader uses to tell a truncated file.
std::string setup_text(const std::vector<SetupField>& fields, const SetupValues& values);

// The last line of every setup this program writes.
constexpr const char* kSetupEndLine = "# End of the setup.";

struct SetupRead {
  bool ok = false;
  SetupValues values;  // every field the file holds, when ok; empty otherwise
  int line = 0;        // the first line at fault (1-based); 0: the file as a whole
  std::string error;   // what is wrong there (English; the caller translates)
};

// Reads and checks a setup file's text: it must be UTF-8 of at most
// kSetupMaxBytes, a key file with the group kSetupGroup holding
// kSetupVersionKey no newer than kSetupFormatVersion, no key given twice in a
// group, every known key of the right kind and within its range, and end
// with kSetupEndLine (else it was cut short). On the first fault, `ok` is
// false and no value is given.
SetupRead read_setup_text(std::string_view text, const std::vector<SetupField>& fields);

// A number as a setup writes it: the shortest text that reads back the same
// double, with a dot decimal in every locale.
std::string setup_number(double value);

// ---- the settings a saved picture carries ----
//
// A saved picture's text chunks (picture_texts in taken_with.h) name the
// settings it was taken with in the same words the program shows. These are
// the ones a setup can apply; each is empty when the picture does not carry
// it or carries a text this program cannot read.
struct PictureSetup {
  std::string view;                      // "Time", "X-Y", "Spectrum"
  std::string time_per_div;              // as the time base shows it
  std::string volts_per_div[3];          // C1, C2, math, as their scales show them
  std::string math;                      // the math function's saved name
  std::string reference_volts;           // "3.00"
  std::string trigger_mode;              // "Zero crossing", "Normal", "Auto", "Single"
  std::string trigger_channel;           // "C1", "C2"
  std::string trigger_edge;              // "rising", "falling"
  std::string trigger_level_volts;       // in volts, "0.25" (modes with a level)
  std::string trigger_position_percent;  // "10"
  std::string channels;                  // "C1,Cf"
};

// The settings of a picture from its chunks' keys and values; `found` is
// false when no chunk names Ondulo as the software that wrote it.
PictureSetup picture_setup(const std::vector<std::pair<std::string, std::string>>& chunks, bool* found);
