// Start-up and shut-down of the whole program, run in child processes so that
// exit statuses and standard output can be checked.
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "capture/ring.h"
#include "core/state.h"
#include "shell/paths.h"
#include "signal/i18n.h"

namespace {

struct ChildResult {
  int exit_status = -1;
  std::string output;
};

// Runs `body` in a forked child with its standard output captured.
template <typename Body>
ChildResult run_child(Body body) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    body();
    std::_Exit(99);  // the body must end the process itself
  }
  close(fds[1]);
  ChildResult r;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

void* failing_calloc(size_t, size_t) { return nullptr; }

int fail_second_calls = 0;
void* fail_second_calloc(size_t n, size_t size) {
  return ++fail_second_calls == 2 ? nullptr : std::calloc(n, size);
}

char arg0[] = "ondulo";
char* child_argv[] = {arg0, nullptr};

struct OomCase {
  const char* what;
  const char* locale;
  void* (*allocator)(size_t, size_t);
  const char* message;
};

TEST(Startup, NoMemoryForTheRingsPrintsTheMessageAndExitsWithStatus1) {
  const OomCase cases[] = {
      {"first ring, UTF-8 locale", "C.UTF-8", failing_calloc, "Hafızada yeterli boş alan yok."},
      {"second ring, UTF-8 locale", "C.UTF-8", fail_second_calloc, "Hafızada yeterli boş alan yok."},
      // A locale without those letters gets a stand-in for each, not mojibake.
      {"first ring, ASCII locale", "C", failing_calloc, "Haf?zada yeterli bo? alan yok."},
  };
  for (const OomCase& c : cases) {
    SCOPED_TRACE(c.what);
    ChildResult r = run_child([&] {
      setenv("LC_ALL", c.locale, 1);
      ring_calloc = c.allocator;
      int argc = 1;
      char** argv = child_argv;
      ondulo_startup(&argc, &argv);
      // Reaching this line means start-up went on without its rings.
      std::_Exit(MainWin ? 98 : 97);
    });
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.output, c.message);  // no line end
  }
}

TEST(Startup, NormalRunBindsTheCatalogueAndEndsWithStatus0) {
  ChildResult r = run_child([] {
    int argc = 1;
    char** argv = child_argv;
    ondulo_startup(&argc, &argv);
    bool ok = pfInput1 && pfInput2 && MainWin && gtk_widget_get_visible(MainWin);
    ok = ok && std::string(textdomain(nullptr)) == ONDULO_TEXT_DOMAIN;
    ok = ok && std::string(bind_textdomain_codeset(ONDULO_TEXT_DOMAIN, nullptr)) == "UTF-8";
    ok = ok && std::string(bindtextdomain(ONDULO_TEXT_DOMAIN, nullptr)) == package_locale_dir;
    gchar* want_locale = g_build_filename(ONDULO_BINARY_DIR, "share", "locale", nullptr);
    ok = ok && std::string(package_locale_dir) == want_locale;
    g_free(want_locale);
    // The window's destruction ends the loop, as closing it does.
    g_idle_add(
        [](gpointer) -> gboolean {
          gtk_widget_destroy(MainWin);
          return FALSE;
        },
        nullptr);
    gtk_main();
    ondulo_shutdown();
    printf("%s", ok ? "ok" : "bad");
    fflush(stdout);
    std::_Exit(pfInput1 == nullptr && pfInput2 == nullptr ? 0 : 3);
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output, "ok");
}

struct PrefixCase {
  const char* exe;
  const char* prefix;
};

TEST(Startup, InstallationDirectoryIsTheParentOfTheProgramsFolder) {
  const PrefixCase cases[] = {
      {"/usr/bin/ondulo", "/usr"},
      {"/opt/ondulo/bin/ondulo", "/opt/ondulo"},
      {"/home/u/src/ondulo/build/bin/ondulo", "/home/u/src/ondulo/build"},
  };
  for (const PrefixCase& c : cases) {
    gchar* got = installation_dir_for(c.exe);
    EXPECT_STREQ(got, c.prefix) << c.exe;
    g_free(got);
  }
  gchar* running = find_installation_directory();
  EXPECT_STREQ(running, ONDULO_BINARY_DIR);
  g_free(running);
}

}  // namespace
