/*
 * Sets up and inspects files for tests of code that writes to a path. A test places an entry at
 * the target name, runs the save, then compares folder listings and file bytes. A Watchdog around
 * the step ends the process if it blocks.
 */
#include "support/file_entries.h"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace test {

// Directory iteration has no defined order, hence the sort.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string file_bytes(const std::string& path) {
  gchar* bytes = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(path.c_str(), &bytes, &size, nullptr)) return "<unreadable>";
  // Built with the explicit size, so zero bytes inside the file are kept.
  std::string text(bytes, size);
  g_free(bytes);
  return text;
}

Watchdog::Watchdog(std::string what, int seconds)
    : thread_([this, what = std::move(what), seconds] {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate also covers a step that ended before this thread began to wait.
        if (ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) return;
        std::fprintf(stderr, "FAILED: still blocked after %d s: %s\n", seconds, what.c_str());
        std::fflush(stderr);
        // Ends the process without running destructors, which could wait on the blocked step.
        std::_Exit(EXIT_FAILURE);
      }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  ended_.notify_one();
  thread_.join();
}

void place_entry(Entry entry, const std::string& at, const std::string& outside, const std::string& own,
                 const std::string& theirs) {
  namespace fs = std::filesystem;
  const std::string linked = outside + "/theirs.png";
  switch (entry) {
    case Entry::kNothing:
      break;
    case Entry::kRegularFile:
      std::ofstream(at, std::ios::binary) << own;
      break;
    case Entry::kSymlinkOutside:
      std::ofstream(linked, std::ios::binary) << theirs;
      fs::create_symlink(linked, at);
      break;
    case Entry::kDanglingSymlink:
      // The target is not created, so the link dangles unless something writes through it.
      fs::create_symlink(outside + "/missing.png", at);
      break;
    case Entry::kHardLink:
      std::ofstream(linked, std::ios::binary) << theirs;
      fs::create_hard_link(linked, at);
      break;
    case Entry::kFolder:
      fs::create_directory(at);
      break;
    case Entry::kFifo:
      ASSERT_EQ(mkfifo(at.c_str(), 0644), 0) << std::strerror(errno);
      break;
  }
}

}  // namespace test
