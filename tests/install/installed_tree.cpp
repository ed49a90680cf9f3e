/*
 * Installs a build tree with cmake, starts programs as child processes and turns the text they
 * leave behind into values that tests can compare. Child processes go through run(), which the
 * directory cleanup and the install step use as well. A probe run makes a scratch directory, hands
 * the report's path to the child in its environment, waits for the child to end and only then
 * parses the report. bin/ondulo must already exist under the prefix by then.
 */
#include "installed_tree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace install_test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/ondulo-install-XXXXXX";
  // mkdtemp writes the final name over the X's in place, so it needs a writable buffer with its
  // own terminating null.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed: " << std::strerror(errno);
  path_ = buf.data();
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  // No shell is involved, so a path with spaces stays one argument. The result is dropped: a
  // directory that cannot be removed does not fail the test.
  RunResult r = run({"/bin/rm", "-rf", path_}, {});
  (void)r;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string find_on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH element stands for the current directory, as in the shell.
    std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Output goes to files, not pipes: the parent only polls, and a child that filled an unread pipe
// would block until the deadline.
RunResult run(const std::vector<std::string>& argv, const std::vector<std::string>& env, int kill_after_ms,
              int give_up_ms) {
  RunResult result;
  char out_name[] = "/tmp/ondulo-run-out-XXXXXX";
  char err_name[] = "/tmp/ondulo-run-err-XXXXXX";
  int out_fd = mkstemp(out_name);
  int err_fd = mkstemp(err_name);

  // The child's environment: ours, with the requested entries replaced.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // Later entries win over earlier ones and over the inherited environment. An empty value erases
  // the name, so a child cannot be given a variable that is set but empty.
  for (const std::string& entry : env) {
    size_t eq = entry.find('=');
    std::string name = entry.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : entry.substr(eq + 1);
    if (value.empty())
      vars.erase(name);
    else
      vars[name] = value;
  }
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : vars) env_strings.push_back(name + "=" + value);
  // These pointers refer into env_strings and argv_copy, so both vectors must be complete before
  // their addresses are taken and must stay unchanged until execve.
  std::vector<char*> envp, args;
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (std::string& s : argv_copy) args.push_back(s.data());
  args.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    execve(args[0], args.data(), envp.data());
    // Reached only if execve fails. _exit keeps the child from running the parent's exit handlers
    // or flushing its copied stdio buffers.
    _exit(127);
  }
  auto start = std::chrono::steady_clock::now();
  bool terminated = false;
  int status = 0;
  for (;;) {
    // Checked before the deadlines, so a child that has already ended is not marked as killed.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    int elapsed =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
    // SIGTERM is sent once and polling goes on. With 2000 it goes out at the first poll at or
    // after 2000 ms, and a child that ignores it runs on until give_up_ms.
    if (kill_after_ms > 0 && !terminated && elapsed >= kill_after_ms) {
      result.killed = true;
      terminated = true;
      kill(pid, SIGTERM);
    }
    if (elapsed >= give_up_ms) {
      result.killed = true;
      kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so this wait may block; it also reaps the child.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The status stays -1 after a deadline, even if the child answered SIGTERM with a clean exit,
  // and also when a signal ended it.
  if (!result.killed && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  close(out_fd);
  close(err_fd);
  // Opened anew by name, because the child's writes moved the file offset that out_fd shares with
  // it.
  result.out = read_file(out_name);
  result.err = read_file(err_name);
  unlink(out_name);
  unlink(err_name);
  return result;
}

std::string cache_value(const std::string& name) {
  std::ifstream cache(std::string(ONDULO_BINARY_DIR) + "/CMakeCache.txt");
  std::string line;
  // Cache lines read NAME:TYPE=value. The colon keeps a name from matching a longer one that
  // starts with it.
  const std::string key = name + ":";
  while (std::getline(cache, line)) {
    size_t eq = line.find('=');
    if (line.compare(0, key.size(), key) == 0 && eq != std::string::npos) return line.substr(eq + 1);
  }
  return "";
}

std::string cmake_command() {
  std::string cmake = cache_value("CMAKE_COMMAND");
  return cmake.empty() ? find_on_path("cmake") : cmake;
}

// "DESTDIR=" makes run() drop an inherited DESTDIR, which would otherwise redirect the install.
// The ASSERT leaves only this function, so the caller carries on after a failure.
void install_build_tree(const std::string& prefix, const std::string& destdir) {
  RunResult r = run({cmake_command(), "--install", ONDULO_BINARY_DIR, "--prefix", prefix},
                    {destdir.empty() ? "DESTDIR=" : "DESTDIR=" + destdir});
  ASSERT_EQ(r.exit_status, 0) << "cmake --install failed:\n" << r.out << r.err;
}

namespace {

// The text of a quoted PO string, escapes resolved.
std::string unquote(const std::string& s) {
  std::string out;
  // Searching from both ends skips the keyword and keeps escaped quotes inside: msgid "a\"b" gives
  // a"b.
  size_t begin = s.find('"'), end = s.rfind('"');
  if (begin == std::string::npos || end <= begin) return out;
  for (size_t i = begin + 1; i < end; ++i) {
    if (s[i] == '\\' && i + 1 < end) {
      char c = s[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::vector<PoEntry> read_po(const std::string& path) {
  std::vector<PoEntry> entries;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::string line;
  PoEntry current;
  bool have = false, fuzzy_next = false;
  // The string that continuation lines extend; null while they belong to text that is not kept.
  std::string* field = nullptr;
  auto finish = [&] {
    // An entry is stored only once the next begins or the file ends. By then a msgid that opens
    // with "" has its continuation lines, so only the header is still empty.
    if (have && !current.msgid.empty()) entries.push_back(current);
    current = PoEntry();
    have = false;
    field = nullptr;
  };
  while (std::getline(in, line)) {
    if (line.rfind("#~", 0) == 0) continue;
    if (line.rfind("#,", 0) == 0) {
      finish();
      // Flags come before their msgid, so the mark waits here until that line takes it.
      fuzzy_next = line.find("fuzzy") != std::string::npos;
    } else if (line.rfind("msgid ", 0) == 0) {
      finish();
      have = true;
      current.fuzzy = fuzzy_next;
      fuzzy_next = false;
      current.msgid = unquote(line);
      field = &current.msgid;
    } else if (line.rfind("msgid_plural ", 0) == 0) {
      // Without this, the plural's continuation lines would be appended to msgid.
      field = nullptr;
    } else if (line.rfind("msgstr ", 0) == 0 || line.rfind("msgstr[0] ", 0) == 0) {
      current.msgstr = unquote(line);
      field = &current.msgstr;
    } else if (line.rfind("msgstr[", 0) == 0) {
      field = nullptr;
    } else if (!line.empty() && line[0] == '"') {
      if (field) *field += unquote(line);
    }
  }
  finish();
  return entries;
}

Report read_report(const std::string& path) {
  Report report;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Only the first tab separates key from text. A missing file gives an empty report.
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string text;
    for (size_t i = tab + 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        char c = line[++i];
        text += c == 'n' ? '\n' : c == 't' ? '\t' : c;
      } else {
        text += line[i];
      }
    }
    report[line.substr(0, tab)].push_back(text);
  }
  return report;
}

std::set<std::string> shown_texts(const Report& report) {
  std::set<std::string> texts;
  for (const char* key : {"label", "title", "combo", "tooltip", "filter", "dialog"}) {
    auto it = report.find(key);
    if (it != report.end()) texts.insert(it->second.begin(), it->second.end());
  }
  return texts;
}

std::string single(const Report& report, const std::string& key) {
  auto it = report.find(key);
  // Takes the first text if the key has several.
  return it == report.end() || it->second.empty() ? "<missing>" : it->second.front();
}

Report probe_installed_program(const std::string& prefix, const std::string& language,
                               const std::string& locale, RunResult* result,
                               const std::vector<std::string>& extra_env) {
  // The report lives in this directory, so it must be read before the function returns.
  TempDir dir;
  const std::string report_path = dir.path() + "/report.txt";
  const std::string probe = std::string(ONDULO_BINARY_DIR) + "/tests/install/probe/libondulo_label_probe.so";
  EXPECT_TRUE(file_exists(probe)) << "the label probe was not built: " << probe;
  // The file chooser records recently used files under the user's data
  // folder; give it one that exists.
  const std::string data_home = dir.path() + "/user-data";
  mkdir(data_home.c_str(), 0700);
  std::vector<std::string> env = {
      "GTK_MODULES=" + probe, "ONDULO_PROBE_REPORT=" + report_path,
      "LANGUAGE=" + language, "LC_ALL=" + (locale.empty() ? std::string("C") : locale),
      "LANG=" + locale,       "XDG_DATA_HOME=" + data_home};
  // In a sanitizer build the program's leak check runs at its end; full
  // allocation stacks let the suppressions of the toolkit's own one-time
  // allocations see past their first frames.
  if (const char* asan = std::getenv("ASAN_OPTIONS"))
    env.push_back(std::string("ASAN_OPTIONS=") + asan + ":fast_unwind_on_malloc=0");
  // Last, because run() lets later entries win.
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  RunResult r = run({prefix + "/bin/ondulo"}, env);
  EXPECT_FALSE(r.killed) << "the installed program did not end";
  EXPECT_EQ(r.exit_status, 0) << r.err;
  Report report = read_report(report_path);
  // Also catches a report that was never written, since single() then gives "<missing>".
  EXPECT_EQ(single(report, "done"), "1") << "the probe did not finish:\n" << r.err;
  if (result) *result = r;
  return report;
}

}  // namespace install_test
