// Test helpers for files, with nothing but the standard library and POSIX:
// what can lie at a name a program writes to, the entries of a folder, a
// file's bytes, and a watchdog for a step that might block for good.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

// Bounds a step that would block for good if the code under test opened a
// FIFO: when the step has not ended after `seconds`, the test process prints
// what blocked and ends with a failure, instead of hanging the suite.
class Watchdog {
 public:
  explicit Watchdog(std::string what, int seconds = 30);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

// What can lie at the name a save writes to.
enum class Entry { kNothing, kRegularFile, kSymlinkOutside, kDanglingSymlink, kHardLink, kFolder, kFifo };

// Puts `entry` at the path `at`: a regular file holds `own`; the links point
// into `outside`, where the linked file ("theirs.png") holds `theirs`.
void place_entry(Entry entry, const std::string& at, const std::string& outside, const std::string& own,
                 const std::string& theirs);

// Names of the entries of `folder`, sorted.
std::vector<std::string> files_in(const std::string& folder);
// The bytes of a file, or "<unreadable>".
std::string file_bytes(const std::string& path);

}  // namespace test
