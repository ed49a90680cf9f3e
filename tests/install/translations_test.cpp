// The message catalogues: the template holds every text the sources mark,
// both catalogues translate every text of the template, and the compiled
// catalogues of an installed tree give the Turkish and English texts.
#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <set>

#include "installed_tree.h"

namespace {

using namespace install_test;

const std::string kPoDir = std::string(ONDULO_SOURCE_DIR) + "/po";

TEST(Template, HoldsEveryTextTheSourcesMark) {
  // The same extraction the build runs, here always fatal.
  TempDir work;
  RunResult r = run({cmake_command(), "-DMODE=check", "-DFATAL=ON",
                     "-DSOURCE_DIR=" + std::string(ONDULO_SOURCE_DIR), "-DPO_DIR=" + kPoDir,
                     "-DWORK_DIR=" + work.path(), "-DDOMAIN=wavepkg", "-DVERSION=1.0.0", "-DLANGUAGES=en,tr",
                     "-DXGETTEXT=" + find_on_path("xgettext"), "-DMSGMERGE=" + find_on_path("msgmerge"),
                     "-DMSGCMP=" + find_on_path("msgcmp"), "-P", kPoDir + "/po-tool.cmake"},
                    {});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
}

TEST(Catalogues, TranslateEveryTextOfTheTemplate) {
  std::set<std::string> template_ids;
  for (const PoEntry& e : read_po(kPoDir + "/wavepkg.pot")) template_ids.insert(e.msgid);
  ASSERT_FALSE(template_ids.empty());
  for (const char* lang : {"tr", "en"}) {
    SCOPED_TRACE(lang);
    std::set<std::string> translated;
    for (const PoEntry& e : read_po(kPoDir + "/" + lang + ".po")) {
      EXPECT_FALSE(e.fuzzy) << "fuzzy: " << e.msgid;
      EXPECT_FALSE(e.msgstr.empty()) << "untranslated: " << e.msgid;
      if (!e.fuzzy && !e.msgstr.empty()) translated.insert(e.msgid);
    }
    for (const std::string& id : template_ids)
      EXPECT_TRUE(translated.count(id)) << "not in " << lang << ".po: " << id;
  }
}

// A few texts of each kind (window, status bar, error box) and what the
// installed catalogues make of them.
struct Expected {
  const char* msgid;
  const char* tr;
  const char* en;
};
const Expected kExpected[] = {
    {"Settings", "Ayarlar", "Settings"},
    {"Channel 1", "Kanal 1", "Channel 1"},
    {"Ready.", "Hazır.", "Ready."},
    {"Hazir.", "Hazır.", "Ready."},
    {"Calisiyor.", "Çalışıyor.", "Running."},
    {"Görünüm", "Görünüm", "View"},
    {"_Dosya", "_Dosya", "_File"},
    {"HATA - Ondulo", "HATA - Ondulo", "ERROR - Ondulo"},
    {"Portaudio Veri Akımi Acilamadi.", "Portaudio Veri Akımı Açılamadı.",
     "The PortAudio stream could not be opened."},
    {"OpenStream fonksiyonu basarisiz oldu.", "OpenStream fonksiyonu başarısız oldu.",
     "The OpenStream function failed."},
    {"Portaudio Veri Akimi Durdurulamadi.", "Portaudio Veri Akımı Durdurulamadı.",
     "The PortAudio stream could not be stopped."},
    {"Tanimlanmamis Hata.", "Tanımlanmamış Hata.", "Undefined error."},
    {"Programi kapatip tekrar aciniz.", "Programı kapatıp tekrar açınız.",
     "Close the program and open it again."},
};

// Looks the texts up the way the program does: the domain bound to
// <prefix>/share/locale of an installed tree, output in UTF-8.
void expect_installed_catalogue(const char* language, const char* locale, const char* Expected::*column) {
  TempDir prefix;
  install_build_tree(prefix.path());
  setenv("LANGUAGE", language, 1);
  ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale << " is not generated (locale-gen)";
  bindtextdomain("wavepkg", (prefix.path() + "/share/locale").c_str());
  bind_textdomain_codeset("wavepkg", "UTF-8");
  for (const Expected& e : kExpected) EXPECT_STREQ(dgettext("wavepkg", e.msgid), e.*column) << e.msgid;
}

TEST(InstalledCatalogues, GiveTurkishUnderLanguageTr) {
  expect_installed_catalogue("tr", "tr_TR.UTF-8", &Expected::tr);
}

TEST(InstalledCatalogues, GiveEnglishUnderLanguageEn) {
  expect_installed_catalogue("en", "en_US.UTF-8", &Expected::en);
}

TEST(InstalledCatalogues, LeaveEveryTextAsItIsUnderTheCLocale) {
  TempDir prefix;
  install_build_tree(prefix.path());
  // gettext ignores LANGUAGE under the C locale.
  setenv("LANGUAGE", "tr", 1);
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  bindtextdomain("wavepkg", (prefix.path() + "/share/locale").c_str());
  bind_textdomain_codeset("wavepkg", "UTF-8");
  for (const Expected& e : kExpected) EXPECT_STREQ(dgettext("wavepkg", e.msgid), e.msgid);
}

}  // namespace
