// The safe write and read routines on a real file system: every kind of
// entry that can have the target name, a full disk, and entries that would
// block a plain open().
#include "signal/safe_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_entries.h"

// Readable failure messages (found by argument-dependent lookup).
std::ostream& operator<<(std::ostream& out, WriteOutcome outcome) {
  // The outcome's numeric value indexes this list, so the order must follow the enumerators, and a
  // new outcome needs its name added here.
  static const char* const kNames[] = {"written", "name taken", "not a regular file", "failed"};
  return out << kNames[static_cast<int>(outcome)];
}

namespace {

using test::Entry;
using test::place_entry;
using test::Watchdog;

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Follows a symlink at the path. A file that cannot be opened gives an empty string, just as an
// empty file does.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void put(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

Names entries(const std::string& folder) {
  Names names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order; sorting lets two listings be compared with a plain ==.
  std::sort(names.begin(), names.end());
  return names;
}

// What lies at the target name before the write.
struct EntryCase {
  Entry entry;
  const char* what;
  WriteOutcome keep;     // ExistingName::kKeep
  WriteOutcome replace;  // ExistingName::kReplace
};

// Keeping refuses whatever already has the name. Replacing swaps out regular files and links of
// either sort, but refuses a folder or a FIFO.
const EntryCase kEntries[] = {
    {Entry::kNothing, "nothing", WriteOutcome::kWritten, WriteOutcome::kWritten},
    {Entry::kRegularFile, "a regular file", WriteOutcome::kNameTaken, WriteOutcome::kWritten},
    {Entry::kSymlinkOutside, "a symlink to a file outside", WriteOutcome::kNameTaken, WriteOutcome::kWritten},
    {Entry::kDanglingSymlink, "a dangling symlink", WriteOutcome::kNameTaken, WriteOutcome::kWritten},
    {Entry::kHardLink, "a hard link to a file outside", WriteOutcome::kNameTaken, WriteOutcome::kWritten},
    {Entry::kFolder, "a folder", WriteOutcome::kNameTaken, WriteOutcome::kNotRegularFile},
    {Entry::kFifo, "a FIFO", WriteOutcome::kNameTaken, WriteOutcome::kNotRegularFile},
};

class SafeWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders;
    // the removal below clears what an earlier process with the same id may have left.
    base_ = fs::temp_directory_path() / ("ondulo-safe-" + std::to_string(getpid()));
    fs::remove_all(base_);
    folder_ = base_ + "/folder";
    outside_ = base_ + "/outside";
    fs::create_directories(folder_);
    fs::create_directories(outside_);
  }
  void TearDown() override {
    // Unmounting has to come before the removal, because a folder that is still a mount point
    // cannot be deleted. The name is empty unless a test has mounted something.
    if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  std::string target() const { return folder_ + "/OND.png"; }

  void make(Entry entry) {
    const std::string at = target();
    place_entry(entry, at, outside_, "old picture", "their picture");
  }

  // The entry at the target name is still what make(entry) left there.
  void expect_untouched(Entry entry) {
    // symlink_status() describes the entry itself. With status() a symlink would be reported as
    // whatever it points to, and the is_symlink() check below could not succeed.
    const fs::file_status st = fs::symlink_status(target());
    switch (entry) {
      case Entry::kNothing:
        EXPECT_FALSE(fs::exists(st));
        break;
      case Entry::kRegularFile:
        EXPECT_EQ(contents(target()), "old picture");
        break;
      case Entry::kSymlinkOutside:
      case Entry::kDanglingSymlink:
        EXPECT_TRUE(fs::is_symlink(st));
        break;
      case Entry::kHardLink:
        // Two names still share the file: the target and the one outside. Had the target been
        // replaced by a new file, the count would be 1.
        EXPECT_EQ(fs::hard_link_count(target()), 2u);
        break;
      case Entry::kFolder:
        EXPECT_TRUE(fs::is_directory(st));
        break;
      case Entry::kFifo:
        EXPECT_TRUE(fs::is_fifo(st));
        break;
    }
  }

  std::string base_, folder_, outside_, mounted_;
};

TEST_F(SafeWriteTest, EveryKindOfEntryAtTheName) {
  const std::string data = "new picture";
  for (const ExistingName mode : {ExistingName::kKeep, ExistingName::kReplace}) {
    for (const EntryCase& c : kEntries) {
      const bool replacing = mode == ExistingName::kReplace;
      SCOPED_TRACE(std::string(c.what) + (replacing ? ", replacing" : ", keeping"));
      // Both folders are rebuilt for each case, since the write before may have replaced the
      // entry, and the next one must be placed at a free name.
      fs::remove_all(folder_);
      fs::remove_all(outside_);
      fs::create_directories(folder_);
      fs::create_directories(outside_);
      make(c.entry);
      // A fatal assertion inside a helper only returns from that helper, so the test has to ask
      // for it here before it goes on.
      ASSERT_FALSE(HasFatalFailure());

      WriteResult result{};
      {
        // The inner block ends the watchdog's life as soon as the write returns, so it covers the
        // write alone. An open() of a FIFO can wait for ever for the other end.
        Watchdog watchdog(std::string("writing over ") + c.what);
        result = write_file_safely(folder_.c_str(), "OND.png", data.data(), data.size(), mode);
      }
      const WriteOutcome expected = replacing ? c.replace : c.keep;
      EXPECT_EQ(result.outcome, expected);
      // A refusal is not a system error: a taken name or an entry of the wrong kind also reports
      // 0.
      EXPECT_EQ(result.error, 0) << std::strerror(result.error);
      if (expected == WriteOutcome::kWritten) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target())));
        EXPECT_EQ(contents(target()), data);
        // A count of 1 shows that the name got a file of its own. Writing through the hard link
        // would leave 2 and change the file outside.
        EXPECT_EQ(fs::hard_link_count(target()), 1u);
      } else {
        expect_untouched(c.entry);
      }
      // Nothing outside the folder changed, nothing was created through a
      // dangling link, and no temporary file is left.
      if (c.entry == Entry::kSymlinkOutside || c.entry == Entry::kHardLink) {
        EXPECT_EQ(contents(outside_ + "/theirs.png"), "their picture");
      }
      EXPECT_FALSE(fs::exists(fs::symlink_status(outside_ + "/missing.png")));
      // This holds for the empty start too, because in both modes that case ends with the new file
      // written.
      EXPECT_EQ(entries(folder_), Names{"OND.png"});
    }
  }
}

TEST_F(SafeWriteTest, ReplacedFileKeepsItsPermissions) {
  put(target(), "old picture");
  // Owner read and write only (0600) is narrower than the usual default for new files, so a
  // replacement created with default permissions would show up below.
  fs::permissions(target(), fs::perms::owner_read | fs::perms::owner_write);
  const std::string data = "new picture";
  const WriteResult result =
      write_file_safely(folder_.c_str(), "OND.png", data.data(), data.size(), ExistingName::kReplace);
  ASSERT_EQ(result.outcome, WriteOutcome::kWritten);
  EXPECT_EQ(fs::status(target()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SafeWriteTest, FullDiskKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string disk = base_ + "/disk";
  fs::create_directory(disk);
  // Mounting needs administrator rights; without them the test stops here. The tiny tmpfs gives a
  // disk that can really be filled.
  ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k"), 0) << std::strerror(errno);
  // Set only once the mount has succeeded, so that TearDown() unmounts exactly what was mounted.
  mounted_ = disk;
  // The old picture goes in before the filler, while there is still room for it.
  put(disk + "/OND.png", "old picture");
  {
    std::ofstream filler(disk + "/filler", std::ios::binary);
    const std::string block(1024, 'x');
    // The loop ends when the stream reports a failed write, which happens once the disk has no
    // room left.
    while (filler.write(block.data(), block.size())) {
    }
  }
  // Taken after the filling, so it lists the filler and the old picture. Any temporary file left
  // by a failed write would make the later listing differ.
  const Names before = entries(disk);

  const std::string data(64 * 1024, 'p');
  for (const ExistingName mode : {ExistingName::kReplace, ExistingName::kKeep}) {
    // Keeping needs a free name: with "OND.png" the answer would be that the name is taken, and
    // the full disk would not be reached.
    const char* name = mode == ExistingName::kReplace ? "OND.png" : "OND-001.png";
    const WriteResult result = write_file_safely(disk.c_str(), name, data.data(), data.size(), mode);
    EXPECT_EQ(result.outcome, WriteOutcome::kFailed) << name;
    EXPECT_EQ(result.error, ENOSPC) << std::strerror(result.error);
    EXPECT_EQ(contents(disk + "/OND.png"), "old picture");
    EXPECT_EQ(entries(disk), before) << name;
  }
}

TEST_F(SafeWriteTest, FolderThatIsGoneOrNoFolderFails) {
  const std::string fifo = base_ + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    std::string folder;
    int error;
  };
  // The FIFO exists but is not a folder, so the error must be ENOTDIR, and it must come without
  // waiting for a writer.
  const Case cases[] = {{base_ + "/gone", ENOENT}, {fifo, ENOTDIR}};
  for (const Case& c : cases) {
    Watchdog watchdog("a FIFO given as the folder");
    const WriteResult result = write_file_safely(c.folder.c_str(), "OND.png", "x", 1, ExistingName::kReplace);
    EXPECT_EQ(result.outcome, WriteOutcome::kFailed) << c.folder;
    EXPECT_EQ(result.error, c.error) << c.folder;
  }
}

TEST_F(SafeWriteTest, NameIsTakenByAnyEntryEvenADanglingLink) {
  for (const EntryCase& c : kEntries) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    make(c.entry);
    // Only the empty case may answer false. A dangling link counts as taken, so the answer must
    // depend on the entry itself and not on the file it names.
    EXPECT_EQ(name_is_taken(folder_.c_str(), "OND.png"), c.entry != Entry::kNothing) << c.what;
  }
}

TEST_F(SafeWriteTest, OnlyRegularFilesAreOpenedForReading) {
  put(folder_ + "/picture.png", "a picture");
  fs::create_symlink(folder_ + "/picture.png", folder_ + "/link.png");
  ASSERT_EQ(mkfifo((folder_ + "/pipe.png").c_str(), 0644), 0);
  // Links are judged by what they lead to: the one to a regular file opens, while this one leads
  // to a device and must give EINVAL.
  fs::create_symlink("/dev/zero", folder_ + "/zero.png");
  fs::create_directory(folder_ + "/sub.png");
  struct Case {
    const char* name;
    int error;  // 0: opens
  };
  const Case cases[] = {{"picture.png", 0},   {"link.png", 0},     {"pipe.png", EINVAL},
                        {"zero.png", EINVAL}, {"sub.png", EINVAL}, {"missing.png", ENOENT}};
  for (const Case& c : cases) {
    Watchdog watchdog(std::string("opening ") + c.name);
    const int fd = open_regular_file((folder_ + "/" + c.name).c_str());
    // Saved at once, because later library calls may change errno.
    const int error = errno;
    if (c.error == 0) {
      ASSERT_GE(fd, 0) << c.name << ": " << std::strerror(error);
      char buffer[16] = {};
      // "a picture" is 9 bytes long; the zeroed 16-byte buffer leaves a terminator after it for
      // the string comparison.
      EXPECT_EQ(read(fd, buffer, sizeof buffer), 9) << c.name;
      EXPECT_STREQ(buffer, "a picture");
      // The descriptor must come back in blocking mode, whatever flags were used to open it.
      EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
      close(fd);
    } else {
      EXPECT_EQ(fd, -1) << c.name;
      EXPECT_EQ(error, c.error) << c.name;
    }
  }
}

}  // namespace
