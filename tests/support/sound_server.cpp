#include "support/sound_server.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace test {

void use_own_sound_server_socket() {
  static bool done = false;
  const char* prefix = std::getenv("ONDULO_PULSE_SLOTS");
  const char* server = std::getenv("PULSE_SERVER");
  if (done || !prefix || !server) return;
  done = true;
  // The sockets are "<dir>/slot-<n>" beside the main socket "<dir>/native".
  const std::string slots = prefix;
  const std::string dir = slots.substr(0, slots.rfind('/') + 1);
  if (std::string(server) != "unix:" + dir + "native") return;
  int count = 0;
  struct stat st;
  while (stat((slots + std::to_string(count)).c_str(), &st) == 0) ++count;
  if (count == 0) return;
  // A socket is held through a lock on a file beside it; the lock goes with
  // the process. When all are held, sockets are shared by process id.
  int chosen = static_cast<int>(getpid() % count);
  for (int k = 0; k < count; ++k) {
    const std::string lock = slots + std::to_string(k) + ".lock";
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      chosen = k;  // fd stays open: the claim lasts as long as the process
      break;
    }
    close(fd);
  }
  setenv("PULSE_SERVER", ("unix:" + slots + std::to_string(chosen)).c_str(), 1);
}

long feeder_underruns() {
  const char* log = std::getenv("ONDULO_FEEDER_LOG");
  if (!log) return -1;
  std::ifstream in(log, std::ios::binary);
  if (!in) return -1;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::string kUnderrun = "Stream underrun.";
  long count = 0;
  for (size_t at = text.find(kUnderrun); at != std::string::npos; at = text.find(kUnderrun, at + 1)) ++count;
  return count;
}

std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace test
