#include "signal/safe_write.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

// Closes a descriptor on every way out; keeps errno as the failing call left it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Hands the descriptor to the caller.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and tells whether the close succeeded: on some file systems
  // a full disk shows only here.
  bool close_checked() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  void reset() {
    if (fd_ < 0) return;
    const int saved = errno;
    ::close(fd_);
    errno = saved;
    fd_ = -1;
  }
  int fd_;
};

WriteResult failed() { return {WriteOutcome::kFailed, errno ? errno : EIO}; }

bool write_all(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// A new, empty file of a hidden name in `dir`, created exclusively: an entry
// of that name, a link included, makes the attempt fail and another name is
// tried. `temp_name` receives the name.
int create_temporary(int dir, char (&temp_name)[32]) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned int random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random))
      random = static_cast<unsigned int>(std::time(nullptr)) ^ static_cast<unsigned int>(getpid() << 16) ^
               static_cast<unsigned int>(attempt);
    std::snprintf(temp_name, sizeof temp_name, ".ondulo-%08x.tmp", random);
    const int fd =
        ::openat(dir, temp_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the temporary file its name; the kernel never follows a link at
// either name.
bool install(int dir, const char* temp_name, const char* name, ExistingName existing) {
  if (existing == ExistingName::kReplace) return ::renameat(dir, temp_name, dir, name) == 0;
  if (::renameat2(dir, temp_name, dir, name, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a new hard link fails just
  // as surely when the name is taken.
  if (::linkat(dir, temp_name, dir, name, 0) != 0) return false;
  ::unlinkat(dir, temp_name, 0);
  return true;
}

// The folder the file goes into and its own name there: a name with
// separators reaches into the folders it names, and the temporary file must
// lie beside the target for the rename to be one step on one file system.
struct Target {
  std::string folder;
  std::string leaf;
};

Target split_target(const char* folder, const char* name) {
  const std::string path = name;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {folder, path};
  return {std::string(folder) + "/" + path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

WriteResult write_file_safely(const char* folder, const char* name, const void* data, std::size_t size,
                              ExistingName existing) {
  const Target target = split_target(folder, name);
  // O_DIRECTORY: a FIFO or device given as the folder fails here at once
  // instead of blocking in open().
  Descriptor dir(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return failed();
  name = target.leaf.c_str();

  mode_t mode = 0;  // 0: keep what creation gave (0666 less the umask)
  struct stat old {};
  if (::fstatat(dir.get(), name, &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (existing == ExistingName::kKeep) return {WriteOutcome::kNameTaken, 0};
    if (S_ISREG(old.st_mode)) {
      // A file the user may not write is one they meant to keep: replacing
      // it needs only the folder's permission, so check the file's own.
      if (::faccessat(dir.get(), name, W_OK, AT_EACCESS) != 0) return failed();
      mode = old.st_mode & 0777;
    } else if (!S_ISLNK(old.st_mode)) {
      return {WriteOutcome::kNotRegularFile, 0};
    }
  } else if (errno != ENOENT) {
    return failed();
  }

  char temp_name[32];
  Descriptor file(create_temporary(dir.get(), temp_name));
  if (!file.valid()) return failed();
  const bool written = write_all(file.get(), static_cast<const unsigned char*>(data), size) &&
                       (mode == 0 || ::fchmod(file.get(), mode) == 0) && ::fsync(file.get()) == 0 &&
                       file.close_checked() && install(dir.get(), temp_name, name, existing);
  if (!written) {
    const int error = errno ? errno : EIO;
    ::unlinkat(dir.get(), temp_name, 0);
    if (error == EEXIST && existing == ExistingName::kKeep) return {WriteOutcome::kNameTaken, 0};
    return {WriteOutcome::kFailed, error};
  }
  // The new name on the disk too; the file is in place either way.
  ::fsync(dir.get());
  return {WriteOutcome::kWritten, 0};
}

bool name_is_taken(const char* folder, const char* name) {
  const Target target = split_target(folder, name);
  Descriptor dir(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return false;
  struct stat st {};
  return ::fstatat(dir.get(), target.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int open_regular_file(const char* path) {
  // Look before opening: opening a device can have effects of its own, and
  // opening a FIFO waits for a writer.
  struct stat before {};
  if (::stat(path, &before) != 0) return -1;
  if (!S_ISREG(before.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  // O_NONBLOCK in case the entry was swapped for a FIFO since: the open then
  // returns at once and the check below refuses it.
  Descriptor fd(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return -1;
  struct stat now {};
  if (::fstat(fd.get(), &now) != 0) return -1;
  if (!S_ISREG(now.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
  return fd.release();
}
