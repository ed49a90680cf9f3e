// The choice of the interface language, over a catalogue folder that holds
// English and Turkish as an installed tree does.
#include "shell/languages.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Checks which language the interface takes for given LANGUAGE and locale settings, against a real
// folder tree on disk. A temporary tree gets a catalogue file for en and tr, and each table row
// goes to interface_language with a callback that looks a language up in that tree through
// has_wavepkg_catalogue. The callback holds the folder by reference, so the folder has to outlive
// the loop; its destructor then removes the tree.
class CatalogueFolder {
 public:
  CatalogueFolder() : path_(g_dir_make_tmp("ondulo-locale-XXXXXX", nullptr)) {
    for (const char* language : {"en", "tr"}) {
      gchar* dir = g_build_filename(path_, language, "LC_MESSAGES", nullptr);
      g_mkdir_with_parents(dir, 0700);
      gchar* mo = g_build_filename(dir, "wavepkg.mo", nullptr);
      // The catalogue is an empty file, so the rows that expect tr to be found rely on the file's
      // presence, not on its contents.
      g_file_set_contents(mo, "", 0, nullptr);
      g_free(mo);
      g_free(dir);
    }
  }
  ~CatalogueFolder() {
    for (const char* language : {"en", "tr"}) {
      gchar* mo = g_build_filename(path_, language, "LC_MESSAGES", "wavepkg.mo", nullptr);
      gchar* messages = g_path_get_dirname(mo);
      gchar* top = g_path_get_dirname(messages);
      // g_rmdir removes only empty directories, so the order runs upwards: the file, LC_MESSAGES,
      // the language, and the root after the loop.
      g_unlink(mo);
      g_rmdir(messages);
      g_rmdir(top);
      g_free(top);
      g_free(messages);
      g_free(mo);
    }
    g_rmdir(path_);
    g_free(path_);
  }
  std::string path() const { return path_; }

 private:
  gchar* path_;
};

TEST(InterfaceLanguage, FirstLanguageWithACatalogueElseEnglish) {
  struct Case {
    const char* language;  // LANGUAGE
    const char* locale;    // the locale asked for messages
    bool in_force;         // the C library could set it
    const char* expected;  // LANGUAGE afterwards; "" leaves it alone
    const char* why;
  };
  // With "de:tr" the lookup misses de and finds tr, so "tr" is expected; with "tr:de" the first
  // entry already hits and LANGUAGE stays as it is. "de::en_GB" must be satisfied by the en folder
  // yet return the full name.
  const Case kCases[] = {
      {"", "C", true, "", "the C locale keeps the source texts"},
      {"tr", "C", true, "", "gettext ignores LANGUAGE under C"},
      {"", "C.UTF-8", true, "", "C.UTF-8 with no language chosen"},
      {"de", "C.UTF-8", true, "en", "C.UTF-8 honours LANGUAGE: German has no catalogue"},
      {"", "en_US.UTF-8", true, "", "gettext finds en by itself"},
      {"", "tr_TR.UTF-8", true, "", "gettext finds tr by itself"},
      {"tr", "en_US.UTF-8", true, "", "as now"},
      {"en", "tr_TR.UTF-8", true, "", "as now"},
      {"", "de_DE.UTF-8", true, "en", "no German catalogue"},
      {"de", "en_US.UTF-8", true, "en", "LANGUAGE wins over the locale"},
      {"pt_BR:pt", "pt_BR.UTF-8", true, "en", "none of the list"},
      {"de:tr", "en_US.UTF-8", true, "tr", "the first with a catalogue, alone"},
      {"de::en_GB", "de_DE.UTF-8", true, "en_GB", "empty entries skipped, the name kept"},
      {"tr:de", "en_US.UTF-8", true, "", "the first has one"},
      {"de:C:tr", "en_US.UTF-8", true, "", "C in the list asks for the source texts"},
      {"", "fr_FR.UTF-8", false, "en", "a locale the system lacks"},
      {"", "tr_TR.UTF-8@x", false, "tr_TR.UTF-8@x", "lacking locale: only LANGUAGE can name it"},
      {"tr", "fr_FR.UTF-8", false, "", "lacking locale, LANGUAGE has a catalogue"},
  };
  CatalogueFolder folder;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("LANGUAGE=") + c.language + " locale " + c.locale + ": " + c.why);
    EXPECT_EQ(interface_language(c.language, c.locale, c.in_force,
                                 [&folder](const std::string& language) {
                                   return has_wavepkg_catalogue(folder.path(), language);
                                 }),
              c.expected);
  }
  // The callback refuses every language, so "en" has to come back even when no catalogue is found
  // for it.
  EXPECT_EQ(interface_language(nullptr, "de_DE.UTF-8", true, [](const std::string&) { return false; }), "en")
      << "LANGUAGE unset";
}

}  // namespace
