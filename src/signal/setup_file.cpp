/*
 * Writes the oscilloscope's controls as key file text, reads such text back, and recovers settings
 * from the text chunks of a saved picture. A list of SetupField drives both directions: setup_text
 * writes the values it finds for them, and read_setup_text checks each value present against its
 * field. Reading first scans the lines for positions and repeats, then lets GLib parse the same
 * text, and checks version and end line before any field. A fault gives up the whole setup, while
 * picture_setup keeps whatever it can recognise.
 */
#include "signal/setup_file.h"

#include <glib.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

// The scan in read_setup_text builds its keys in this same form; if the two differed, line_of
// would find no line and the field would be passed over.
std::string setup_value_key(const SetupField& field) { return field.group + "/" + field.key; }

std::string setup_number(double value) {
  char text[G_ASCII_DTOSTR_BUF_SIZE];
  // Up to 17 significant digits read back the same double; the shortest
  // that does keeps "3" and "0.25" as people write them.
  for (int digits = 1; digits <= 17; ++digits) {
    // The g_ascii_ calls use a decimal point in every locale, so a setup can move between them.
    // 0.1 reads back after one digit, a third only after sixteen.
    g_ascii_formatd(text, sizeof text, ("%." + std::to_string(digits) + "g").c_str(), value);
    if (g_ascii_strtod(text, nullptr) == value) break;
  }
  return text;
}

std::string setup_text(const std::vector<SetupField>& fields, const SetupValues& values) {
  GKeyFile* file = g_key_file_new();
  // Set before the group's comment, which GLib can attach only to a group that exists.
  g_key_file_set_integer(file, kSetupGroup, kSetupVersionKey, kSetupFormatVersion);
  g_key_file_set_comment(file, kSetupGroup, nullptr, " Ondulo setup: the controls of the oscilloscope.",
                         nullptr);
  for (const SetupField& field : fields) {
    const auto value = values.find(setup_value_key(field));
    // A control without a value is left out of the file, and reading leaves it out of the values
    // again.
    if (value == values.end()) continue;
    // set_string escapes line breaks and leading blanks, so any text reads back as it was.
    g_key_file_set_string(file, field.group.c_str(), field.key.c_str(), value->second.c_str());
    if (!field.comment.empty())
      g_key_file_set_comment(file, field.group.c_str(), field.key.c_str(), (" " + field.comment).c_str(),
                             nullptr);
  }
  gsize length = 0;
  gchar* data = g_key_file_to_data(file, &length, nullptr);
  std::string text(data, length);
  g_free(data);
  g_key_file_free(file);
  // The end line must stand on a line of its own, because the reader compares it with the whole
  // last line that is not blank.
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text + kSetupEndLine + "\n";
}

namespace {

SetupRead fault(int line, std::string error) {
  SetupRead read;
  read.line = line;
  read.error = std::move(error);
  return read;
}

// A carriage return is stripped at the end only, which lets files with CRLF line ends pass.
std::string trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

bool parse_number(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // Cleared first because strtod sets errno only on failure. A value such as 1e999 is then refused
  // for its range, "12abc" because the end is not reached, and "inf" by the finite test.
  errno = 0;
  *value = g_ascii_strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(*value);
}

// Takes decimal digits with an optional sign, so "3.0" and "1e2" are refused. The result is a
// double only to share the range check in misfit.
bool parse_integer(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0') return false;
  *value = static_cast<double>(n);
  return true;
}

bool is_colour(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return false;
  for (size_t i = 1; i < 7; ++i)
    if (!g_ascii_isxdigit(text[i])) return false;
  return true;
}

// Why `value` does not fit `field`; empty when it does.
std::string misfit(const SetupField& field, const std::string& value) {
  // Only the integer and number kinds leave the switch and reach the range check, whose two ends
  // are both allowed; the others return from their case.
  double n = 0;
  switch (field.kind) {
    case SetupKind::boolean:
      return value == "true" || value == "false" ? "" : "is not true or false";
    case SetupKind::integer:
      if (!parse_integer(value, &n)) return "is not a whole number";
      break;
    case SetupKind::number:
      if (!parse_number(value, &n)) return "is not a number";
      break;
    case SetupKind::choice:
      for (const std::string& choice : field.choices)
        if (choice == value) return "";
      return "is not one of the choices";
    case SetupKind::text:
      return value.size() <= field.max_length ? "" : "is too long";
    case SetupKind::colour:
      return is_colour(value) ? "" : "is not a colour (#rrggbb)";
  }
  if (n < field.min || n > field.max)
    return "is out of range (" + setup_number(field.min) + " to " + setup_number(field.max) + ")";
  return "";
}

}  // namespace

SetupRead read_setup_text(std::string_view text, const std::vector<SetupField>& fields) {
  if (text.size() > kSetupMaxBytes) return fault(0, "is larger than 1 MiB");
  // Given a length, this also refuses a NUL byte, which would otherwise end the text early in the
  // C string calls below.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
    return fault(0, "is not a text file");

  // GLib's parser takes the last of a key given twice and says nothing, and
  // its errors name no line: one pass over the lines first finds the line
  // of every key, the first line that is not a key file's, and repeats.
  std::map<std::string, int> key_lines;  // "Group/Key" -> line
  std::string group;
  bool setup_group_seen = false;
  int number = 0, last_line = 0;
  std::string last;
  std::istringstream lines{std::string(text)};
  for (std::string raw; std::getline(lines, raw);) {
    ++number;
    const std::string line = trimmed(raw);
    if (line.empty()) continue;
    // Noted before comments are skipped, so that a line starting with '#' can serve as the end
    // line too.
    last = line;
    last_line = number;
    if (line[0] == '#') continue;
    if (line[0] == '[') {
      // The length test refuses "[]", a group without a name.
      if (line.back() != ']' || line.size() < 3) return fault(number, "is not a group heading");
      group = line.substr(1, line.size() - 2);
      if (group == kSetupGroup) setup_group_seen = true;
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) return fault(number, "is not a key = value line");
    if (group.empty()) return fault(number, "stands before any group");
    const std::string key = group + "/" + trimmed(line.substr(0, equals));
    // The group is part of the key, so two groups may share a key name, but a group opened twice
    // may not repeat one.
    if (!key_lines.emplace(key, number).second) return fault(number, "gives a key a second time");
  }
  if (!setup_group_seen || !key_lines.count(std::string(kSetupGroup) + "/" + kSetupVersionKey))
    return fault(0, "is not an Ondulo setup");

  GKeyFile* file = g_key_file_new();
  GError* error = nullptr;
  if (!g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, &error)) {
    g_error_free(error);
    g_key_file_free(file);
    return fault(0, "is not a key file");
  }
  // Lines are counted from 1, so 0 tells that the file does not have the key.
  const auto line_of = [&](const std::string& key) {
    const auto found = key_lines.find(key);
    return found == key_lines.end() ? 0 : found->second;
  };

  SetupRead read;
  // Fetches the value through GLib, which undoes the escapes setup_text's values were written
  // with, and frees GLib's copy.
  const auto string_of = [&](const std::string& group_name, const std::string& key, std::string* value) {
    gchar* s = g_key_file_get_string(file, group_name.c_str(), key.c_str(), nullptr);
    if (!s) return false;
    *value = s;
    g_free(s);
    return true;
  };
  std::string version;
  double format = 0;
  // The version is judged before the end line, so a file in a newer format is reported as newer
  // even if it ends differently. These branches assign the result instead of returning, which
  // leaves one place to free the key file.
  const int version_line = line_of(std::string(kSetupGroup) + "/" + kSetupVersionKey);
  if (!string_of(kSetupGroup, kSetupVersionKey, &version) || !parse_integer(version, &format) || format < 1) {
    read = fault(version_line, "does not give a format version");
  } else if (format > kSetupFormatVersion) {
    read = fault(version_line, "was written in a newer format (" + version + ") than this Ondulo reads (" +
                                   std::to_string(kSetupFormatVersion) + ")");
  } else if (last != kSetupEndLine) {
    read = fault(last_line, "is not the setup's last line: the file was cut short");
  } else {
    read.ok = true;
    // Goes by the fields and not by the file: keys that no field describes are ignored, and with
    // several bad values the one earliest in the field list is reported.
    for (const SetupField& field : fields) {
      const std::string key = setup_value_key(field);
      std::string value;
      if (!line_of(key) || !string_of(field.group, field.key, &value)) continue;
      const std::string why = misfit(field, value);
      if (!why.empty()) {
        read = fault(line_of(key), field.key + " " + why);
        break;
      }
      read.values[key] = value;
    }
  }
  g_key_file_free(file);
  return read;
}

namespace {

// "Normal C1 rising 0.25 V at 10 %", "Zero crossing C2 falling", as the
// saved trigger text gives it.
void read_trigger_text(const std::string& text, PictureSetup* setup) {
  static const char* const kModes[] = {"Zero crossing", "Normal", "Auto", "Single"};
  std::string rest;
  for (const char* mode : kModes) {
    const size_t n = std::strlen(mode);
    // The mode must end the text or be followed by a space, so a longer word that merely begins
    // with "Normal" does not count.
    if (text.compare(0, n, mode) == 0 && (text.size() == n || text[n] == ' ')) {
      setup->trigger_mode = mode;
      rest = text.substr(n);
      break;
    }
  }
  if (setup->trigger_mode.empty()) return;
  std::istringstream words(rest);
  std::string channel, edge, level, volts, at, position, percent;
  words >> channel >> edge;
  if (channel == "C1" || channel == "C2") setup->trigger_channel = channel;
  if (edge == "rising" || edge == "falling") setup->trigger_edge = edge;
  // A text without a level, such as "Zero crossing C2 falling", ends here with mode, channel and
  // edge already set.
  if (!(words >> level >> volts >> at >> position >> percent)) return;
  // The level as the read-out writes volts ("250 mV", "1.20 V"); older
  // pictures wrote volts with two decimals ("0.25 V").
  double n = 0, p = 0;
  if ((volts == "V" || volts == "mV") && at == "at" && percent == "%" && parse_number(level, &n) &&
      parse_integer(position, &p)) {
    // "250 mV at 10 %" is stored as "0.25" and "10". Level and position are set together or not at
    // all.
    setup->trigger_level_volts = setup_number(volts == "mV" ? n / 1000 : n);
    setup->trigger_position_percent = position;
  }
}

}  // namespace

// Only the Software chunk decides `found`; the settings are filled in either way, and a later
// chunk with the same key replaces an earlier one.
PictureSetup picture_setup(const std::vector<std::pair<std::string, std::string>>& chunks, bool* found) {
  PictureSetup setup;
  *found = false;
  for (const auto& [key, value] : chunks) {
    if (key == "Software" && value.compare(0, 7, "Ondulo ") == 0) *found = true;
    if (key == "Ondulo:View") setup.view = value;
    if (key == "Ondulo:TimePerDiv") setup.time_per_div = value;
    if (key == "Ondulo:C1VoltsPerDiv") setup.volts_per_div[0] = value;
    if (key == "Ondulo:C2VoltsPerDiv") setup.volts_per_div[1] = value;
    if (key == "Ondulo:MathVoltsPerDiv") setup.volts_per_div[2] = value;
    if (key == "Ondulo:Math") setup.math = value;
    if (key == "Ondulo:Channels") setup.channels = value;
    double n = 0;
    // Kept as the text it was, but only if it reads as a finite number.
    if (key == "Ondulo:ReferenceVolts" && parse_number(value, &n)) setup.reference_volts = value;
    if (key == "Ondulo:Trigger") read_trigger_text(value, &setup);
  }
  return setup;
}
