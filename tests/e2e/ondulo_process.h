// The real ondulo program, started for one end-to-end test with the test
// driver preloaded, and worked through the driver's command channel.
//
// The program runs on the display and sound server of the test command
// (DISPLAY, PULSE_SERVER and friends are inherited). Commands are sent one at a
// time; each waits for its reply. See tests/e2e/driver/driver.cpp for the
// command set. Everything the program prints goes on to the test's standard
// error as it comes, and its last lines are kept for the report when the
// program ends unexpectedly. Test thread only (a helper thread of its own
// copies the output).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace e2e {

// Thrown by send() when the program has ended (or closed its channel): its
// exit status or signal and the last lines it printed. A test that meets it
// stops at once, and the message is its failure.
struct ProgramEnded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class OnduloProcess {
 public:
  OnduloProcess() = default;
  OnduloProcess(const OnduloProcess&) = delete;
  OnduloProcess& operator=(const OnduloProcess&) = delete;
  // Kills the program if it still runs.
  ~OnduloProcess();

  // Starts the program and waits until its main loop runs with the main
  // window built. False, with `error` set, when that does not happen.
  bool start(std::string& error);

  // Sends one command line; returns the reply line, or "err <reason>" when
  // the program does not answer within `timeout_ms`. Throws ProgramEnded
  // when the program is gone.
  std::string send(const std::string& command, int timeout_ms = 30000);

  // Waits for the program to end. Returns its wait status, or -1 when it is
  // still running after `timeout_ms`.
  int wait_exit(int timeout_ms);

  bool running() const { return pid_ > 0; }

 private:
  [[noreturn]] void report_end();
  void copy_output(int fd);
  std::string last_lines() const;

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buffer_;
  unsigned long sequence_ = 0;
  std::thread output_copier_;
  std::atomic<bool> output_done_{false};
  mutable std::mutex output_mutex_;
  std::deque<std::string> last_output_;
  std::string output_line_;
};

// "ok ..." replies.
inline bool is_ok(const std::string& reply) { return reply == "ok" || reply.rfind("ok ", 0) == 0; }
// The value part of an "ok <value>" reply.
inline std::string value_of(const std::string& reply) { return reply.size() > 3 ? reply.substr(3) : ""; }

}  // namespace e2e
