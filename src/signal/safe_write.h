// Writing and reading the user's files so that no failure costs a file and
// no odd entry in a folder can hang the window.
//
// A file is written whole into a new temporary file in the target folder
// (created exclusively, never through a link), flushed to the disk, and only
// then renamed to its name. So:
//   - a failed write (full disk, no permission, a folder that went away)
//     leaves whatever had that name exactly as it was, and no temporary file;
//   - the name is replaced as a name: a symbolic or hard link there is
//     replaced by the new regular file, and whatever it pointed to is never
//     written;
//   - nothing but a regular file is ever opened, so a FIFO, a device or a
//     socket cannot block the caller.
//
// No GTK here: plain POSIX calls on file names in the file system's own
// encoding. Callable from any thread; each call blocks only for the disk.
#pragma once

#include <cstddef>

// What may happen to an entry that already has the target name.
enum class ExistingName {
  kKeep,     // never replaced: the write reports kNameTaken instead
  kReplace,  // a regular file the caller may write, or a symbolic link, is
             // replaced; a folder, FIFO, device or socket is left alone
};

enum class WriteOutcome {
  kWritten,         // `name` is now a regular file holding the data
  kNameTaken,       // kKeep, and something has that name (nothing written)
  kNotRegularFile,  // kReplace, and a folder, FIFO, device or socket has
                    // that name (nothing written)
  kFailed,          // a system call failed; `error` says why (nothing written)
};

struct WriteResult {
  WriteOutcome outcome;
  int error;  // errno for kFailed, 0 otherwise
};

// Writes `size` bytes at `data` as the file `name` in the folder `folder`
// (both in the file-name encoding; a `name` with separators, as a user may
// type one, names a file in the folders it reaches). A replaced
// regular file's permission bits carry over to the new file; a new file gets
// 0666 less the umask. The temporary file is a hidden ".ondulo-" name in the
// same folder, gone again when the call returns.
WriteResult write_file_safely(const char* folder, const char* name, const void* data, std::size_t size,
                              ExistingName existing);

// Whether anything (a file, a link, also a dangling one, a folder, a FIFO,
// ...) has the name `name` in `folder` (a name as write_file_safely takes). Looks at the entry, never opens
// it. An entry that cannot be looked at counts as free: a write there then reports why it fails.
bool name_is_taken(const char* folder, const char* name);

// Opens `path` for reading when it is, after following links, a regular
// file; -1 with errno set otherwise (EINVAL for a folder, FIFO, device or
// socket). Never blocks on the entry and never opens one that is not a
// regular file. The caller closes the descriptor.
int open_regular_file(const char* path);
