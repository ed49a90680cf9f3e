// Helpers of the installed-tree tests: installing the build tree into a
// temporary prefix, running a program with a chosen environment, reading
// message catalogues in their source form and the probe's reports.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace install_test {

// A fresh temporary directory, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct RunResult {
  int exit_status = -1;  // -1 when the program did not end by itself
  bool killed = false;   // still running at the deadline, then killed
  std::string out;
  std::string err;
};

// Runs argv[0] (a path) with the current environment plus `env` entries
// ("NAME=value"; an entry "NAME=" removes NAME). If `kill_after_ms` is
// positive the program is sent SIGTERM at that point if it still runs.
// A hang guard of `give_up_ms` kills it in any case.
RunResult run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              int kill_after_ms = 0, int give_up_ms = 120000);

// The value of an entry of the build tree's CMake cache, or empty.
std::string cache_value(const std::string& name);
// The cmake program that configured the build tree under test.
std::string cmake_command();
// `cmake --install <build> --prefix <prefix>`, with DESTDIR when given;
// returns cmake's output and fails the current test on error.
void install_build_tree(const std::string& prefix, const std::string& destdir = "");

bool file_exists(const std::string& path);
bool is_directory(const std::string& path);
std::string read_file(const std::string& path);
// The path of `program` on PATH, or empty.
std::string find_on_path(const std::string& program);

// One entry of a .po or .pot file (obsolete entries are not read).
struct PoEntry {
  std::string msgid;
  std::string msgstr;
  bool fuzzy = false;
};
// The entries of a catalogue source, header excluded, in file order.
std::vector<PoEntry> read_po(const std::string& path);

// The probe's report: key -> every text written under it.
using Report = std::map<std::string, std::vector<std::string>>;
Report read_report(const std::string& path);
// Every text of the report that a window shows (labels, titles, combo
// entries, tooltips, filter names, colour dialog titles).
std::set<std::string> shown_texts(const Report& report);
// The single text under `key`, or "<missing>".
std::string single(const Report& report, const std::string& key);

// Runs the installed program `prefix`/bin/ondulo with the label probe under
// the given language (LANGUAGE and LC_ALL; an empty locale means the C
// locale) and returns the probe's report, failing the test when the program
// does not run to its normal end. `extra_env` entries come last (as run()
// takes them) and so override the probe's own.
Report probe_installed_program(const std::string& prefix, const std::string& language,
                               const std::string& locale, RunResult* result = nullptr,
                               const std::vector<std::string>& extra_env = {});

}  // namespace install_test
