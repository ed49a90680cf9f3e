// The installed program: run from a temporary prefix under the private X
// server, in Turkish, in English and under the C locale, with the label
// probe reading what its windows show through the installed catalogues.
#include <glib.h>
#include <gtest/gtest.h>
#include <libintl.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "installed_tree.h"

namespace {

// What the program puts on the terminal, less the sound library's own
// diagnostics ("Expression '...' failed in '...'", one line each). PortAudio
// prints them whenever a device it probes fails to open, which a busy sound
// server can make happen at any start-up, and offers no supported way to
// redirect them; everything else (the program's own lines, the toolkit's
// warnings, the back ends' messages) must stay off the terminal.
std::string besides_sound_library_diagnostics(const std::string& err) {
  std::istringstream lines(err);
  std::string rest;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Expression '", 0) != 0) rest += line + "\n";
  return rest;
}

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
    if (line.find("GtkSpinButton: setting an adjustment with non-zero page size is deprecated") ==
        std::string::npos)
      rest += line + "\n";
  for (const char* marker : {"Gtk-WARNING", "Gtk-CRITICAL", "GLib-CRITICAL", "GLib-GObject-CRITICAL",
                             "GLib-GObject-WARNING", "Gdk-CRITICAL", "Widget not found"})
    EXPECT_EQ(rest.find(marker), std::string::npos) << marker << " on standard error:\n" << err;
}

// One run of the installed program under a language and a locale, and what
// its windows must show then.
struct LanguageCase {
  const char* what;
  const char* language;                                    // LANGUAGE
  const char* locale;                                      // LC_ALL; "" for the C locale
  std::vector<std::string> shown;                          // somewhere in a window
  std::vector<std::pair<std::string, std::string>> texts;  // report key, the one text under it
  const char* rate_pattern;                                // "%8.2f" of the running rate, null: not checked
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.what; }

class InstalledLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(InstalledLanguage, ShowsTheTextsOfItsCatalogue) {
  const LanguageCase& c = GetParam();
  TempDir prefix;
  install_build_tree(prefix.path());
  RunResult run;
  Report report = probe_installed_program(prefix.path(), c.language, c.locale, &run);
  for (const std::string& text : c.shown) EXPECT_TRUE(shows(report, text));
  for (const auto& [key, text] : c.texts) EXPECT_EQ(single(report, key), text) << key;
  if (c.rate_pattern) {
    EXPECT_TRUE(std::regex_match(single(report, "running.Lornekleme"), std::regex(c.rate_pattern)))
        << single(report, "running.Lornekleme");
  }
  expect_quiet(run.err);
}

const LanguageCase kLanguageCases[] = {
    {"TurkishUnderLanguageTr",
     "tr",
     "tr_TR.UTF-8",
     {"Ayarlar", "Kanal 1", "<b> Kanallar </b>", "Ondulo v.1.0.0 Hakkında",
      "Ayarlar Sekmesini Aç"},  // the last a tooltip
     {{"initial.Ldurum", "Hazır."}, {"running.Ldurum", "Çalışıyor."}, {"stopped.Ldurum", "Hazır."}},
     " *[0-9]+,[0-9]{2}"},  // the Turkish locale's decimal comma
    {"EnglishUnderLanguageEn",
     "en",
     "en_US.UTF-8",
     {"_File", "View", "<b> Run Mode </b>", "Level", "Trigger on the rising edge.",  // a tooltip
      "Settings"},
     {{"running.Ldurum", "Running."}, {"stopped.Ldurum", "Ready."}},
     " *[0-9]+\\.[0-9]{2}"},
    // Under the C locale gettext translates nothing: the program's own texts,
    // English and Turkish, stand as they are.
    {"ItsOwnTextsUnderTheCLocale",
     "tr",
     "",
     {"Settings", "Görünüm"},
     {{"initial.Ldurum", "Ready."}, {"running.Ldurum", "Calisiyor."}, {"stopped.Ldurum", "Hazir."}},
     nullptr},
};

std::string language_case_name(const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.what; }

INSTANTIATE_TEST_SUITE_P(Languages, InstalledLanguage, ::testing::ValuesIn(kLanguageCases),
                         language_case_name);

TEST(InstalledProgram, ShowsOnlyTextsOfTheTemplate) {
  // Under the C locale every text a window shows is a text of the template;
  // the probe reports what start-up fills in from the machine (folder,
  // device names) apart.
  std::set<std::string> template_ids;
  for (const PoEntry& e : read_po(std::string(ONDULO_SOURCE_DIR) + "/po/wavepkg.pot"))
    template_ids.insert(e.msgid);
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

// GTK's own label of a stock item in a language (its catalogue is what the
// program's stock items show).
std::string gtk_stock_label(const char* language, const char* locale, const char* label) {
  setenv("LANGUAGE", language, 1);
  EXPECT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale << " is not generated (locale-gen)";
  bind_textdomain_codeset("gtk20", "UTF-8");
  const std::string text = g_dpgettext2("gtk20", "Stock label", label);
  std::setlocale(LC_ALL, "C");
  unsetenv("LANGUAGE");
  return text;
}

// One language for the whole window, the toolkit's stock items included:
// the first of the user's languages that has a catalogue, else English. The
// C locale keeps the source texts. "fr_FR.UTF-8" is a locale the machine
// need not have; English also when the C library cannot set it.
TEST(InstalledProgram, SpeaksOneLanguageThroughout) {
  const std::string help_tr = gtk_stock_label("tr", "tr_TR.UTF-8", "_Help");
  ASSERT_NE(help_tr, "_Help") << "GTK has no Turkish catalogue here";
  ASSERT_NE(gtk_stock_label("de", "en_US.UTF-8", "_Help"), "_Help") << "GTK has no German catalogue here";
  struct Case {
    const char* language;
    const char* locale;
    const char* file;
    const char* view;
    std::string help;
    const char* level;
    const char* ready;
  };
  const Case kCases[] = {
      {"de", "en_US.UTF-8", "_File", "View", "_Help", "Level", "Ready."},
      {"", "fr_FR.UTF-8", "_File", "View", "_Help", "Level", "Ready."},
      {"de:tr", "en_US.UTF-8", "_Dosya", "Görünüm", help_tr, "Seviye", "Hazır."},
      {"tr", "tr_TR.UTF-8", "_Dosya", "Görünüm", help_tr, "Seviye", "Hazır."},
      {"en", "en_US.UTF-8", "_File", "View", "_Help", "Level", "Ready."},
      {"tr", "", "_Dosya", "Görünüm", "_Help", "Seviye", "Hazir."},
  };
  TempDir prefix;
  install_build_tree(prefix.path());
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("LANGUAGE=") + c.language + " locale " + (*c.locale ? c.locale : "C"));
    RunResult run;
    Report report = probe_installed_program(prefix.path(), c.language, c.locale, &run);
    EXPECT_EQ(single(report, "initial.Mdosya"), c.file);
    EXPECT_EQ(single(report, "initial.Mgorunum"), c.view);
    EXPECT_EQ(single(report, "initial.Myardim"), c.help);
    EXPECT_TRUE(shows(report, c.level));
    EXPECT_EQ(single(report, "stopped.Ldurum"), c.ready);
    EXPECT_EQ(besides_sound_library_diagnostics(run.err), "");
  }
}

// A normal run (start-up, Start, Stop, quit) in a fresh account, whose data
// folder does not exist yet: nothing from the toolkit or the sound library
// on the terminal.
TEST(InstalledProgram, SaysNothingOnTheTerminalDuringANormalRun) {
  TempDir prefix, home;
  install_build_tree(prefix.path());
  RunResult run;
  Report report =
      probe_installed_program(prefix.path(), "", "", &run, {"HOME=" + home.path(), "XDG_DATA_HOME="});
  EXPECT_EQ(single(report, "running.Ldurum"), "Calisiyor.") << "Start did not start";
  EXPECT_EQ(besides_sound_library_diagnostics(run.err), "");
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(is_directory(home.path() + "/.local/share")) << "the file chooser's folder was not made";
}

// The command line answers without a display; without one the program says
// so in one line and how to try it.
TEST(BuildTreeProgram, AnswersItsCommandLine) {
  const std::string program = std::string(ONDULO_BINARY_DIR) + "/bin/ondulo";
  const char kNoDisplay[] =
      "ondulo: no display to open (DISPLAY is not set). To try it without one: xvfb-run -a ondulo\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> out_has;  // empty: nothing on standard output
    std::string err;
  };
  const Case kCases[] = {
      {{"--help"}, 0, {"Usage:", "--version", "--display=DISPLAY", "--gtk-module", "--sync"}, ""},
      {{"-h"}, 0, {"Usage:", "--version", "--display=DISPLAY"}, ""},
      {{"--help-gtk"}, 0, {"Usage:", "--gtk-module"}, ""},
      {{"--version"}, 0, {"Ondulo 1.0.0\n"}, ""},
      {{"--sync", "--version"}, 0, {"Ondulo 1.0.0\n"}, ""},
      {{}, 1, {}, kNoDisplay},
      {{"--", "--version"}, 1, {}, kNoDisplay},
      {{"--display=:9999"},
       1,
       {},
       "ondulo: cannot open display :9999. To try it without one: xvfb-run -a ondulo\n"},
  };
  for (const Case& c : kCases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " " + a;
    SCOPED_TRACE("ondulo" + shown);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    RunResult r = run(argv, {"DISPLAY=", "LANGUAGE=", "LC_ALL=C"});
    EXPECT_EQ(r.exit_status, c.status);
    EXPECT_EQ(r.err, c.err);
    if (c.out_has.empty()) {
      EXPECT_EQ(r.out, "");
    }
    for (const std::string& text : c.out_has)
      EXPECT_NE(r.out.find(text), std::string::npos) << text << " in:\n" << r.out;
    if (c.status == 0 && c.args.back() == "--version") {
      EXPECT_EQ(r.out, "Ondulo 1.0.0\n");
    }
  }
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
