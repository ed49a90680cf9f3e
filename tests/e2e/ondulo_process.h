// The real ondulo program, started for one end-to-end test with the test
// driver preloaded, and worked through the driver's command channel.
//
// The program runs on the display and sound server of the test command
// (DISPLAY, PULSE_SERVER and friends are inherited). Commands are sent one at a
// time; each waits for its reply. See tests/e2e/driver/driver.cpp for the
// command set. Test thread only.
#pragma once

#include <sys/types.h>

#include <string>

namespace e2e {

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
  // the program does not answer within `timeout_ms`.
  std::string send(const std::string& command, int timeout_ms = 30000);

  // Waits for the program to end. Returns its wait status, or -1 when it is
  // still running after `timeout_ms`.
  int wait_exit(int timeout_ms);

  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buffer_;
  unsigned long sequence_ = 0;
};

// "ok ..." replies.
inline bool is_ok(const std::string& reply) { return reply == "ok" || reply.rfind("ok ", 0) == 0; }
// The value part of an "ok <value>" reply.
inline std::string value_of(const std::string& reply) { return reply.size() > 3 ? reply.substr(3) : ""; }

}  // namespace e2e
