#include "shell/languages.h"

#include <glib.h>

#include <clocale>
#include <vector>

#include "signal/i18n.h"

namespace {

// "C", "POSIX" and their variants ("C.UTF-8"): the user asks for no
// translation.
bool is_c_locale(const std::string& name) {
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

std::vector<std::string> split_language_list(const char* language) {
  std::vector<std::string> names;
  gchar** parts = g_strsplit(language, ":", -1);
  for (gchar** p = parts; *p; ++p)
    if (**p) names.emplace_back(*p);
  g_strfreev(parts);
  return names;
}

// The locale the environment asks for messages, as the C library reads it.
std::string requested_messages_locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = g_getenv(name);
    if (value && *value) return value;
  }
  return "C";
}

}  // namespace

std::string interface_language(const char* language, const std::string& user_locale, bool locale_in_force,
                               const std::function<bool(const std::string&)>& has_catalogue) {
  // gettext ignores LANGUAGE under the plain C locale.
  if (locale_in_force && (user_locale == "C" || user_locale == "POSIX")) return "";
  const bool from_language = language && *language;
  const std::vector<std::string> wanted =
      from_language ? split_language_list(language) : std::vector<std::string>{user_locale};
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (is_c_locale(wanted[i])) return "";
    if (!has_catalogue(wanted[i])) continue;
    // gettext finds it by itself unless a language without a catalogue comes
    // first, or the locale that would name it could not be set.
    if (i == 0 && (from_language || locale_in_force)) return "";
    return wanted[i];
  }
  return "en";
}

bool has_wavepkg_catalogue(const std::string& locale_dir, const std::string& language) {
  bool found = false;
  gchar** variants = g_get_locale_variants(language.c_str());
  for (gchar** v = variants; *v && !found; ++v) {
    gchar* mo = g_build_filename(locale_dir.c_str(), *v, "LC_MESSAGES", ONDULO_TEXT_DOMAIN ".mo", nullptr);
    found = g_file_test(mo, G_FILE_TEST_IS_REGULAR);
    g_free(mo);
  }
  g_strfreev(variants);
  return found;
}

void adopt_user_language(const char* locale_dir) {
  std::string user_locale;
  const bool in_force = std::setlocale(LC_ALL, "") != nullptr;
  if (in_force) {
    user_locale = std::setlocale(LC_MESSAGES, nullptr);
  } else {
    // The system lacks the user's locale. C.UTF-8 keeps every text UTF-8 and,
    // unlike C, lets LANGUAGE pick the catalogue.
    user_locale = requested_messages_locale();
    if (!std::setlocale(LC_ALL, "C.UTF-8")) std::setlocale(LC_ALL, "C");
  }
  const std::string dir = locale_dir ? locale_dir : "";
  const std::string chosen = interface_language(
      g_getenv("LANGUAGE"), user_locale, in_force,
      [&dir](const std::string& language) { return has_wavepkg_catalogue(dir, language); });
  if (!chosen.empty()) g_setenv("LANGUAGE", chosen.c_str(), TRUE);
}
