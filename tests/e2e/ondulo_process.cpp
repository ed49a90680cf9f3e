#include "ondulo_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include "support/sound_server.h"

extern char** environ;

namespace e2e {

namespace {

// The descriptor number under which the program finds the driver's channel.
constexpr int kChildChannelFd = 3;
// Lines of the program's output kept for the report of an unexpected end.
constexpr size_t kLinesKept = 30;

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

std::string describe_status(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  return "wait status " + std::to_string(status);
}

}  // namespace

OnduloProcess::~OnduloProcess() {
  if (fd_ >= 0) close(fd_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // The output ends with the program; a child of it that kept the output
  // open does not hold the test up.
  output_done_ = true;
  if (output_copier_.joinable()) output_copier_.join();
}

// Helper thread: copies the program's output to standard error and keeps its
// last lines.
void OnduloProcess::copy_output(int fd) {
  char chunk[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, 100);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) {
      if (output_done_) break;
      continue;
    }
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(STDERR_FILENO, chunk + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += w;
    }
    std::lock_guard<std::mutex> lock(output_mutex_);
    for (ssize_t i = 0; i < n; ++i) {
      if (chunk[i] != '\n') {
        output_line_ += chunk[i];
        continue;
      }
      last_output_.push_back(output_line_);
      output_line_.clear();
      if (last_output_.size() > kLinesKept) last_output_.pop_front();
    }
  }
  close(fd);
}

std::string OnduloProcess::last_lines() const {
  std::lock_guard<std::mutex> lock(output_mutex_);
  std::string all;
  for (const std::string& line : last_output_) all += "  " + line + "\n";
  if (!output_line_.empty()) all += "  " + output_line_ + "\n";
  return all.empty() ? "  (nothing)\n" : all;
}

// The channel closed: the program ended or is ending. Waits a little for it,
// then stops the test with what is known.
void OnduloProcess::report_end() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  std::string how = "closed its command channel and still runs";
  if (pid_ > 0) {
    const int status = wait_exit(10000);
    if (status != -1) how = describe_status(status);
  }
  // Its output is complete once it has gone (and has gone quiet).
  if (pid_ <= 0 && output_copier_.joinable()) {
    output_done_ = true;
    output_copier_.join();
  }
  throw ProgramEnded("ondulo ended unexpectedly (" + how + "); its last lines:\n" + last_lines());
}

bool OnduloProcess::start(std::string& error) {
  int pair[2], output[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    error = std::string("socketpair: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(output, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    close(pair[0]);
    close(pair[1]);
    return false;
  }
  test::use_own_sound_server_socket();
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
    close(output[0]);
    close(output[1]);
    return false;
  }
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec.
    if (dup2(output[1], STDOUT_FILENO) < 0 || dup2(output[1], STDERR_FILENO) < 0) _exit(127);
    if (pair[1] == kChildChannelFd) {
      if (fcntl(pair[1], F_SETFD, 0) < 0) _exit(127);
    } else if (dup2(pair[1], kChildChannelFd) < 0) {
      _exit(127);
    }
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  close(pair[1]);
  close(output[1]);
  pid_ = pid;
  fd_ = pair[0];
  output_copier_ = std::thread(&OnduloProcess::copy_output, this, output[0]);

  // Start-up (device catalogue, the windows) may take a while under the
  // sanitizers; the driver answers "ok" to a ping once the main loop runs.
  const int64_t deadline = now_ms() + 60000;
  std::string reply;
  try {
    while (now_ms() < deadline) {
      reply = send("ping", 2000);
      if (is_ok(reply)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  } catch (const ProgramEnded& ended) {
    error = std::string("during start-up: ") + ended.what();
    return false;
  }
  error = "ondulo did not become ready: " + reply;
  return false;
}

std::string OnduloProcess::send(const std::string& command, int timeout_ms) {
  if (fd_ < 0) report_end();
  // The tag tells this command's reply from a late one to a command whose
  // wait ran out.
  const std::string tag = "#" + std::to_string(++sequence_) + " ";
  std::string line = tag + command + "\n";
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::send(fd_, line.data() + done, line.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) report_end();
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
    if (n <= 0) report_end();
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
