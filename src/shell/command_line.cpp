/*
 * Settles what the command line asks for before any window exists. answer_command_line prints the
 * help or version text and exits with status 0, or returns for an ordinary run.
 * init_toolkit_or_exit comes after it, because GTK's own parsing would otherwise meet --help
 * first; it returns only once a display is open.
 */
#include "shell/command_line.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "signal/i18n.h"

// Help returns at once while --version only sets a flag, so "--version --help" gives kHelp but
// "--version -- --help" gives kVersion.
CommandLineRequest command_line_request(int argc, char** argv) {
  bool version = false;
  for (int i = 1; i < argc && argv[i]; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--") == 0) break;
    for (const char* help : {"-h", "-?", "--help", "--help-all", "--help-gtk"})
      if (std::strcmp(a, help) == 0) return CommandLineRequest::kHelp;
    if (std::strcmp(a, "--version") == 0) version = true;
  }
  return version ? CommandLineRequest::kVersion : CommandLineRequest::kRun;
}

std::string usage_text(const char* program) {
  // The help's usage line takes its name from GLib's program name, which GTK's initialisation has
  // not set yet. "/usr/bin/ondulo" becomes "ondulo"; a name already set is kept.
  if (!g_get_prgname()) {
    gchar* base = g_path_get_basename(program && *program ? program : "ondulo");
    g_set_prgname(base);
    g_free(base);
  }
  // Only listed here: command_line_request has answered --version already.
  static gboolean version_wanted = FALSE;
  static const GOptionEntry kEntries[] = {{"version", 0, 0, G_OPTION_ARG_NONE, &version_wanted,
                                           N_("Print the program's version and exit"), nullptr},
                                          {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr}};
  GOptionContext* context = g_option_context_new(nullptr);
  g_option_context_set_summary(context, _("A two-channel oscilloscope on your computer's sound card."));
  g_option_context_add_main_entries(context, kEntries, ONDULO_TEXT_DOMAIN);
  // GTK's group answers for the options gtk_init takes; it opens no display
  // until its arguments are parsed, which never happens here.
  g_option_context_add_group(context, gtk_get_option_group(FALSE));
  // FALSE asks for every group's options, not just the main ones, so GTK's are listed too.
  gchar* help = g_option_context_get_help(context, FALSE, nullptr);
  std::string text = help;
  g_free(help);
  g_option_context_free(context);
  return text;
}

std::string version_text() { return "Ondulo " ONDULO_VERSION "\n"; }

std::string no_display_text(const char* display) {
  gchar* line =
      display && *display
          ? g_strdup_printf(_("ondulo: cannot open display %s. To try it without one: xvfb-run -a ondulo"),
                            display)
          : g_strdup(_("ondulo: no display to open (DISPLAY is not set). To try it without one: "
                       "xvfb-run -a ondulo"));
  // The line end is added here, so translations need not carry it.
  std::string text = std::string(line) + "\n";
  g_free(line);
  return text;
}

void answer_command_line(int argc, char** argv) {
  std::string text;
  switch (command_line_request(argc, argv)) {
    case CommandLineRequest::kRun:
      return;
    case CommandLineRequest::kHelp:
      text = usage_text(argc > 0 ? argv[0] : nullptr);
      break;
    case CommandLineRequest::kVersion:
      text = version_text();
      break;
  }
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  std::exit(0);
}

void init_toolkit_or_exit(int* argc, char*** argv) {
  // gtk_init would print GTK's own warning; the check variant stays quiet.
  if (gtk_init_check(argc, argv)) return;
  // A --display argument wins over the environment: with "--display=:9" and DISPLAY=:0 the message
  // names ":9".
  const char* display = gdk_get_display_arg_name();
  if (!display) display = g_getenv("DISPLAY");
  std::fputs(no_display_text(display).c_str(), stderr);
  std::exit(1);
}
