// The installed program: run from a temporary prefix under the private X
// server, in Turkish, in English and under the C locale, with the label
// probe reading what its windows show through the installed catalogues.
#include <gtest/gtest.h>
#include <glib.h>
#include <libintl.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "installed_tree.h"

namespace {

using namespace install_test;

::testing::AssertionResult shows(const Report& report, const std::string& text) {
  std::set<std::string> texts = shown_texts(report);
  if (texts.count(text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no window shows \"" << text << "\"";
}

// What GLib and GTK print when something goes wrong inside the program.
// One warning is by design: the two spin buttons' adjustments have a page
// size (10 for the file counter, 0.1 for the reference voltage), which GTK
// 2 reports as deprecated once per spin button.
void expect_quiet(const std::string& err) {
  std::string rest;
  std::istringstream lines(err);
  std::string line;
  while (std::getline(lines, line))
    if (line.find("GtkSpinButton: setting an adjustment with non-zero page size is deprecated") == std::string::npos)
      rest += line + "\n";
  for (const char* marker : {"Gtk-WARNING", "Gtk-CRITICAL", "GLib-CRITICAL", "GLib-GObject-CRITICAL",
                             "GLib-GObject-WARNING", "Gdk-CRITICAL", "Widget not found"})
    EXPECT_EQ(rest.find(marker), std::string::npos) << marker << " on standard error:\n" << err;
}

TEST(InstalledProgram, ShowsTurkishUnderLanguageTr) {
  TempDir prefix;
  install_build_tree(prefix.path());
  RunResult run;
  Report report = probe_installed_program(prefix.path(), "tr", "tr_TR.UTF-8", &run);
  EXPECT_TRUE(shows(report, "Ayarlar"));
  EXPECT_TRUE(shows(report, "Kanal 1"));
  EXPECT_TRUE(shows(report, "<b> Kanallar </b>"));
  EXPECT_TRUE(shows(report, "Ondulo v.1.0.0 Hakkında"));
  EXPECT_TRUE(shows(report, "Ayarlar Sekmesini Aç"));  // a tooltip
  EXPECT_EQ(single(report, "initial.Ldurum"), "Hazır.");
  EXPECT_EQ(single(report, "running.Ldurum"), "Çalışıyor.");
  EXPECT_EQ(single(report, "stopped.Ldurum"), "Hazır.");
  // "%8.2f" in the Turkish locale: a decimal comma.
  EXPECT_TRUE(std::regex_match(single(report, "running.Lornekleme"), std::regex(" *[0-9]+,[0-9]{2}")))
      << single(report, "running.Lornekleme");
  expect_quiet(run.err);
}

TEST(InstalledProgram, ShowsEnglishUnderLanguageEn) {
  TempDir prefix;
  install_build_tree(prefix.path());
  RunResult run;
  Report report = probe_installed_program(prefix.path(), "en", "en_US.UTF-8", &run);
  EXPECT_TRUE(shows(report, "_File"));
  EXPECT_TRUE(shows(report, "View"));
  EXPECT_TRUE(shows(report, "<b> Run Mode </b>"));
  EXPECT_TRUE(shows(report, "Level"));
  EXPECT_TRUE(shows(report, "Trigger on the rising edge."));  // a tooltip
  EXPECT_TRUE(shows(report, "Settings"));
  EXPECT_EQ(single(report, "running.Ldurum"), "Running.");
  EXPECT_EQ(single(report, "stopped.Ldurum"), "Ready.");
  EXPECT_TRUE(std::regex_match(single(report, "running.Lornekleme"), std::regex(" *[0-9]+\\.[0-9]{2}")))
      << single(report, "running.Lornekleme");
  expect_quiet(run.err);
}

TEST(InstalledProgram, KeepsItsOwnTextsUnderTheCLocale) {
  TempDir prefix;
  install_build_tree(prefix.path());
  RunResult run;
  Report report = probe_installed_program(prefix.path(), "tr", "", &run);
  EXPECT_TRUE(shows(report, "Settings"));
  EXPECT_TRUE(shows(report, "Görünüm"));
  EXPECT_EQ(single(report, "initial.Ldurum"), "Ready.");
  EXPECT_EQ(single(report, "running.Ldurum"), "Calisiyor.");
  EXPECT_EQ(single(report, "stopped.Ldurum"), "Hazir.");
  expect_quiet(run.err);
}

TEST(InstalledProgram, ShowsOnlyTextsOfTheTemplate) {
  // Under the C locale every text a window shows is a text of the template;
  // the probe reports what start-up fills in from the machine (folder,
  // device names) apart.
  std::set<std::string> template_ids;
  for (const PoEntry& e : read_po(std::string(ONDULO_SOURCE_DIR) + "/po/wavepkg.pot")) template_ids.insert(e.msgid);
  TempDir prefix;
  install_build_tree(prefix.path());
  Report report = probe_installed_program(prefix.path(), "", "");
  for (const std::string& text : shown_texts(report)) {
    if (text.empty()) continue;
    EXPECT_TRUE(template_ids.count(text)) << "shown but not in po/wavepkg.pot: \"" << text << "\"";
  }
}

TEST(InstalledProgram, KeepsTheToolkitsOwnStockLabels) {
  // Stock items take their labels from GTK's catalogue, not from ours.
  setenv("LANGUAGE", "tr", 1);
  ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr);
  bind_textdomain_codeset("gtk20", "UTF-8");
  const std::string gtk_save = g_dpgettext2("gtk20", "Stock label", "_Save");
  const std::string gtk_quit = g_dpgettext2("gtk20", "Stock label", "_Quit");
  ASSERT_NE(gtk_save, "_Save") << "GTK has no Turkish catalogue here";
  std::setlocale(LC_ALL, "C");

  TempDir prefix;
  install_build_tree(prefix.path());
  Report report = probe_installed_program(prefix.path(), "tr", "tr_TR.UTF-8");
  EXPECT_EQ(single(report, "initial.Mkaydet"), gtk_save);
  EXPECT_EQ(single(report, "initial.Mcik1"), gtk_quit);
}

TEST(InstalledProgram, FindsItsCataloguesAfterTheTreeIsMoved) {
  // Installed with DESTDIR under one prefix, then moved elsewhere as a whole:
  // the program finds share/locale beside its own folder.
  TempDir stage, target;
  install_build_tree("/opt/ondulo", stage.path());
  const std::string staged = stage.path() + "/opt/ondulo";
  ASSERT_TRUE(file_exists(staged + "/bin/ondulo"));
  ASSERT_TRUE(file_exists(staged + "/share/locale/tr/LC_MESSAGES/wavepkg.mo"));
  const std::string moved = target.path() + "/elsewhere";
  ASSERT_EQ(std::rename(staged.c_str(), moved.c_str()), 0);
  Report report = probe_installed_program(moved, "tr", "tr_TR.UTF-8");
  EXPECT_TRUE(shows(report, "Ayarlar"));
  EXPECT_EQ(single(report, "stopped.Ldurum"), "Hazır.");
}

TEST(BuildTreeProgram, FindsTheCataloguesCompiledIntoTheBuildTree) {
  // <build>/bin/ondulo reads <build>/share/locale, which the build fills.
  Report report = probe_installed_program(ONDULO_BINARY_DIR, "en", "en_US.UTF-8");
  EXPECT_TRUE(shows(report, "_File"));
  EXPECT_EQ(single(report, "stopped.Ldurum"), "Ready.");
}

TEST(InstalledProgram, HasTheWindowClassItsDesktopEntryNames) {
  // Docks match a window to its menu entry by the window's class.
  TempDir prefix;
  install_build_tree(prefix.path());
  const std::string entry = read_file(prefix.path() + "/share/applications/io.github.ondulo.ondulo.desktop");
  std::smatch wm_class;
  ASSERT_TRUE(std::regex_search(entry, wm_class, std::regex("\nStartupWMClass=([^\n]*)\n"))) << entry;
  Report report = probe_installed_program(prefix.path(), "", "");
  EXPECT_EQ(single(report, "wmclass"), wm_class[1].str());
}

TEST(InstalledProgram, KeepsRunningUntilClosed) {
  TempDir prefix;
  install_build_tree(prefix.path());
  mkdir((prefix.path() + "/user-data").c_str(), 0700);
  for (const auto& [language, locale] : {std::pair{"tr", "tr_TR.UTF-8"}, std::pair{"en", "en_US.UTF-8"}}) {
    SCOPED_TRACE(language);
    RunResult r = run({prefix.path() + "/bin/ondulo"},
                      {std::string("LANGUAGE=") + language, std::string("LC_ALL=") + locale,
                       "XDG_DATA_HOME=" + prefix.path() + "/user-data"},
                      2000);
    EXPECT_TRUE(r.killed) << "ended by itself with status " << r.exit_status << ":\n" << r.err;
    expect_quiet(r.err);
  }
}

}  // namespace
