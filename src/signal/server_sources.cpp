/*
 * Turns the sound server's sources into device list entries. Each usable source gets a text from
 * its description, sink or name, which is then cleaned and numbered if an earlier entry has it.
 */
#include "signal/server_sources.h"

#include <glib.h>

#include <algorithm>

#include "signal/device_catalogue.h"
#include "signal/i18n.h"
#include "signal/one_line.h"

namespace {

// GLib returns a new string with invalid bytes replaced; it is copied and freed here.
std::string valid_utf8(const std::string& text) {
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result = valid;
  g_free(valid);
  return result;
}

std::string shown_text(const ServerSource& s) {
  if (!s.description.empty()) return s.description;
  if (s.monitor) {
    gchar* text = g_strdup_printf(_("Monitor of %s"), s.sink.empty() ? s.name.c_str() : s.sink.c_str());
    std::string result = text;
    g_free(text);
    return result;
  }
  return s.name;
}

bool taken(const std::vector<ServerSourceEntry>& entries, const std::string& text) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const ServerSourceEntry& e) { return e.entry == text; });
}

}  // namespace

std::vector<ServerSourceEntry> server_source_entries(const std::vector<ServerSource>& sources) {
  std::vector<ServerSourceEntry> entries;
  for (const ServerSource& s : sources) {
    if (s.rate <= 0 || s.channels < 1 || s.name.empty()) continue;
    ServerSourceEntry e;
    e.name = s.name;
    e.channels = s.channels;
    e.rate = std::min(static_cast<double>(s.rate), kHighestCaptureRate);
    const std::string text = one_line(valid_utf8(shown_text(s)));
    e.entry = text;
    // Compared after cleaning, since different raw texts can become equal. A second "Mic" becomes
    // "Mic (2)", or "Mic (3)" if an earlier entry already reads "Mic (2)".
    for (int n = 2; taken(entries, e.entry); ++n) e.entry = text + " (" + std::to_string(n) + ")";
    entries.push_back(e);
  }
  return entries;
}
