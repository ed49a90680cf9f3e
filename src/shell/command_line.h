// The command line: --help and --version answer without a display; every
// other argument goes to GTK's initialisation, which takes its own options
// (--display, --sync, --gtk-module, ...) and leaves the rest alone.
//
// GTK main thread, at start-up, after the message catalogue is bound and the
// locale adopted (the texts are translated), before the toolkit is
// initialised.
#pragma once

#include <string>

enum class CommandLineRequest {
  kRun,      // start the oscilloscope
  kHelp,     // -h, -?, --help, --help-all or --help-gtk
  kVersion,  // --version
};

// What the arguments ask for; a help request wins over --version. Nothing
// after "--" is an option.
CommandLineRequest command_line_request(int argc, char** argv);

// The usage text: the program's options and GTK's, for `program`.
std::string usage_text(const char* program);
// "Ondulo 1.0.0".
std::string version_text();
// The one line (with its line end) that tells a user why the window cannot
// open and how to try the program anyway. `display` is the display asked for,
// null or "" when none is set.
std::string no_display_text(const char* display);

// Answers --help and --version on standard output and ends the process with
// status 0; returns for a run.
void answer_command_line(int argc, char** argv);
// Initialises GTK with the arguments; without a display prints
// no_display_text on standard error and ends the process with status 1.
void init_toolkit_or_exit(int* argc, char*** argv);
