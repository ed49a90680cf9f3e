#include "ondulo_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

namespace {

// The descriptor number under which the program finds the driver's channel.
constexpr int kChildChannelFd = 3;

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The test's environment with the driver's variables set.
std::vector<std::string> child_environment() {
  std::string preload = ONDULO_E2E_DRIVER;
  const std::string runtime = ONDULO_E2E_SANITIZER_RUNTIME;
  if (!runtime.empty()) preload = runtime + ":" + preload;
  // The driver comes after the program's libraries in the link order, which
  // AddressSanitizer would refuse. Full stacks on allocation let the leak
  // suppressions see below the toolkit's first frame.
  std::string asan = "verify_asan_link_order=0";
  if (!runtime.empty()) asan += ":fast_unwind_on_malloc=0";
  std::string lsan =
      std::string("suppressions=") + ONDULO_SOURCE_DIR + "/tests/e2e/lsan.supp:print_suppressions=0";
  // ThreadSanitizer: the toolkit's own worker threads (file chooser, GIO)
  // synchronise in uninstrumented libraries; only races seen from the
  // program's instrumented code are the program's.
  std::string tsan = "ignore_noninstrumented_modules=1";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("LD_PRELOAD=", 0) == 0 || entry.rfind("ONDULO_DRIVER_FD=", 0) == 0) continue;
    if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
      asan = entry.substr(13) + ":" + asan;
      continue;
    }
    if (entry.rfind("TSAN_OPTIONS=", 0) == 0) {
      tsan = entry.substr(13) + ":" + tsan;
      continue;
    }
    if (entry.rfind("LSAN_OPTIONS=", 0) == 0) {
      lsan = entry.substr(13) + ":" + lsan;
      continue;
    }
    env.push_back(entry);
  }
  env.push_back("LD_PRELOAD=" + preload);
  env.push_back("ONDULO_DRIVER_FD=" + std::to_string(kChildChannelFd));
  env.push_back("ASAN_OPTIONS=" + asan);
  env.push_back("LSAN_OPTIONS=" + lsan);
  env.push_back("TSAN_OPTIONS=" + tsan);
  return env;
}

}  // namespace

OnduloProcess::~OnduloProcess() {
  if (fd_ >= 0) close(fd_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool OnduloProcess::start(std::string& error) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    error = std::string("socketpair: ") + std::strerror(errno);
    return false;
  }
  const std::string program = std::string(ONDULO_BINARY_DIR) + "/bin/ondulo";
  std::vector<std::string> env = child_environment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

  pid_t pid = fork();
  if (pid < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    close(pair[0]);
    close(pair[1]);
    return false;
  }
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec.
    if (pair[1] == kChildChannelFd) {
      if (fcntl(pair[1], F_SETFD, 0) < 0) _exit(127);
    } else if (dup2(pair[1], kChildChannelFd) < 0) {
      _exit(127);
    }
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  close(pair[1]);
  pid_ = pid;
  fd_ = pair[0];

  // Start-up (device catalogue, the windows) may take a while under the
  // sanitizers; the driver answers "ok" to a ping once the main loop runs.
  const int64_t deadline = now_ms() + 60000;
  std::string reply;
  while (now_ms() < deadline) {
    reply = send("ping", 2000);
    if (is_ok(reply)) return true;
    if (wait_exit(0) != -1) {
      error = "ondulo ended during start-up";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  error = "ondulo did not become ready: " + reply;
  return false;
}

std::string OnduloProcess::send(const std::string& command, int timeout_ms) {
  if (fd_ < 0) return "err no channel";
  // The tag tells this command's reply from a late one to a command whose
  // wait ran out.
  const std::string tag = "#" + std::to_string(++sequence_) + " ";
  std::string line = tag + command + "\n";
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::send(fd_, line.data() + done, line.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "err channel closed";
    done += static_cast<size_t>(n);
  }
  const int64_t deadline = now_ms() + timeout_ms;
  for (;;) {
    size_t end;
    while ((end = buffer_.find('\n')) != std::string::npos) {
      std::string reply = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      if (reply.rfind(tag, 0) == 0) return reply.substr(tag.size());
    }
    const int64_t left = deadline - now_ms();
    if (left <= 0) return "err no reply to \"" + command + "\"";
    pollfd p{fd_, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    char chunk[4096];
    ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "err channel closed";
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

int OnduloProcess::wait_exit(int timeout_ms) {
  if (pid_ <= 0) return -1;
  const int64_t deadline = now_ms() + timeout_ms;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      return status;
    }
    if (now_ms() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace e2e
