#include "reliability_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib/gstdio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/state.h"
#include "support/gtk_support.h"

extern char** environ;

namespace rel {

namespace {

// Starts argv[0] from PATH with this process's environment, in a process
// group of its own so that one signal reaches a whole pipeline. -1 on failure.
pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &files, &attr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  return pid;
}

// Runs a command to its end (at most `seconds`); true when it exited with 0.
bool run(const std::vector<std::string>& args, int seconds) {
  pid_t pid = spawn(args);
  if (pid < 0) return false;
  for (int i = 0; i < seconds * 100; ++i) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    g_usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return false;
}

bool socket_answers(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

void reap(pid_t pid) {
  if (pid > 0) waitpid(pid, nullptr, 0);
}

std::vector<unsigned char> drawable_bytes(GdkDrawable* drawable) {
  std::vector<unsigned char> bytes;
  if (!drawable) return bytes;
  GdkPixbuf* pb = test::read_back(drawable, 321, 301);
  if (!pb) return bytes;
  const int rowstride = gdk_pixbuf_get_rowstride(pb), channels = gdk_pixbuf_get_n_channels(pb);
  const guchar* pixels = gdk_pixbuf_get_pixels(pb);
  for (int y = 0; y < 301; ++y)
    for (int x = 0; x < 321; ++x)
      for (int c = 0; c < 3; ++c) bytes.push_back(pixels[y * rowstride + x * channels + c]);
  g_object_unref(pb);
  return bytes;
}

// The live private server, for a watchdog that ends the process: its
// destructor will not run then, and the server must not outlive the test.
PrivatePulse* live_server = nullptr;

}  // namespace

PrivatePulse::PrivatePulse() {
  live_server = this;
  gchar* dir = g_dir_make_tmp("ondulo-rel-pulse-XXXXXX", nullptr);
  dir_ = dir ? dir : "";
  g_free(dir);
  const std::string run_dir = dir_ + "/run", home = dir_ + "/home";
  g_mkdir_with_parents(run_dir.c_str(), 0700);
  // The toolkit keeps its file chooser settings and recent files under
  // these. They must exist: GTK 2 leaks the settings folder's name when it
  // has to make it while the window closes, and the leak check would fail.
  for (const char* sub : {"/.config/gtk-2.0", "/.local/share", "/.cache"})
    g_mkdir_with_parents((home + sub).c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", run_dir.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  setenv("PULSE_RUNTIME_PATH", (run_dir + "/pulse").c_str(), 1);
  setenv("PULSE_STATE_PATH", (dir_ + "/state").c_str(), 1);
  setenv("PULSE_SERVER", ("unix:" + run_dir + "/pulse/native").c_str(), 1);
  unsetenv("PULSE_COOKIE");
}

PrivatePulse::~PrivatePulse() {
  live_server = nullptr;
  stop_feeder();
  if (server_ > 0) {
    kill(server_, SIGCONT);  // a suspended server cannot die
    kill(server_, SIGKILL);
    reap(server_);
  }
  if (!dir_.empty()) run({"rm", "-rf", dir_}, 20);
}

void PrivatePulse::stop_feeder() {
  if (feeder_ <= 0) return;
  kill(-feeder_, SIGKILL);
  reap(feeder_);
  feeder_ = -1;
}

bool PrivatePulse::start() {
  stop_feeder();
  const std::string socket_path = dir_ + "/run/pulse/native";
  g_unlink(socket_path.c_str());  // left behind by a killed server
  server_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                   "--log-target=file:" + dir_ + "/pulse.log", "-L",
                   "module-native-protocol-unix auth-anonymous=1 socket=" + socket_path, "-L",
                   "module-null-sink sink_name=scope rate=48000 channels=2"});
  if (server_ < 0) return false;
  bool up = false;
  for (int i = 0; i < 1000 && !up; ++i) {
    up = socket_answers(socket_path);
    if (!up) g_usleep(10000);
  }
  if (!up) return false;
  if (!run({"pactl", "set-default-source", "scope.monitor"}, 20)) return false;
  feeder_ = spawn({"sh", "-c",
                   "sox -q -n -r 48000 -c 2 -t raw -e signed -b 16 - synth 3600 sine 1000 sine 250 vol 0.5 "
                   "| pacat --playback -d scope --format=s16le --rate=48000 --channels=2 --latency-msec=20"});
  return feeder_ > 0;
}

void PrivatePulse::kill_server() {
  if (server_ <= 0) return;
  kill(server_, SIGKILL);
  reap(server_);
  server_ = -1;
  stop_feeder();
}

void PrivatePulse::suspend_server() {
  if (server_ > 0) kill(server_, SIGSTOP);
}

void PrivatePulse::resume_server() {
  if (server_ > 0) kill(server_, SIGCONT);
}

Watchdog::Watchdog(std::string what, int seconds) : what_(std::move(what)) {
  thread_ = std::thread([this, seconds] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) return;
    std::fprintf(stderr, "HANG: %s did not return within %d s\n", what_.c_str(), seconds);
    std::fflush(stderr);
    if (access("/usr/bin/gdb", X_OK) == 0) {
      char command[128];
      std::snprintf(command, sizeof command,
                    "/usr/bin/gdb -batch -p %d -ex 'thread apply all bt' </dev/null 1>&2 2>/dev/null",
                    static_cast<int>(getpid()));
      if (std::system(command) != 0) std::fprintf(stderr, "(no stacks)\n");
    }
    if (live_server) live_server->~PrivatePulse();
    std::_Exit(3);
  });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

ProcessFigures process_figures() {
  ProcessFigures f;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++f.open_files;
    closedir(d);
    --f.open_files;  // the one opendir holds
  }
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "Threads:")
      status >> f.threads;
    else if (key == "VmRSS:")
      status >> f.resident_kib;
    status.ignore(1 << 20, '\n');
  }
  return f;
}

int count_sources_calling(GSourceFunc func) {
  // Source ids are handed out in increasing order, so a fresh one bounds
  // every id that can still be alive.
  guint top = g_idle_add([](gpointer) -> gboolean { return FALSE; }, nullptr);
  g_source_remove(top);
  int n = 0;
  for (guint id = 1; id < top; ++id) {
    GSource* s = g_main_context_find_source_by_id(nullptr, id);
    if (!s || g_source_is_destroyed(s) || !s->callback_funcs || !s->callback_data) continue;
    GSourceFunc f = nullptr;
    gpointer data = nullptr;
    s->callback_funcs->get(s->callback_data, s, &f, &data);
    if (f == func) ++n;
  }
  return n;
}

bool wait_for_frames(uint32_t frames, int timeout_ms) {
  uint32_t last = ulPointer.load(std::memory_order_acquire);
  uint64_t seen = 0;
  return test::pump_until(
      [&] {
        uint32_t now = ulPointer.load(std::memory_order_acquire);
        seen += (now - last) & 0x1FFFFu;
        last = now;
        return seen >= frames;
      },
      timeout_ms);
}

std::vector<unsigned char> screen_bytes() { return drawable_bytes(Ipixmap); }
std::vector<unsigned char> background_bytes() { return drawable_bytes(APaktif); }

}  // namespace rel

#if defined(__SANITIZE_ADDRESS__)
// The sound library loads ALSA's plugins with dlopen and unloads them when it
// shuts down; a plugin's one-time allocations are then reported with a stack
// that the fast unwinder cuts off at the unloaded module, so the suppression
// for them (snd_dlopen) cannot match. The slow unwinder keeps the whole stack.
// These tests spend their time waiting for the sound server, not allocating,
// so it costs them nothing measurable. ASAN_OPTIONS still overrides this.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif
