// Replacing a file: the one routine of the file layer through which every
// writer that creates or replaces a file opens it and puts it in place, so
// that a failed write never destroys what the name pointed at.
#pragma once
#include <sys/types.h>

#include <string>

// The mode of a new file the engine writes for the user: read-write for
// all, less the umask.
constexpr mode_t FILE_USER_MODE = 0666;

// A file being written.  A regular file (or a missing one) is written to a
// temporary in the folder of its final target and renamed over it when
// committed; a device, fifo or socket is written in place.  Where the file
// system offers it the temporary has no name until it is complete (a
// process killed meanwhile leaves nothing behind); otherwise, and for the
// moment between naming it and the rename, its name holds the host and the
// process id, and the next replacement of the same target removes such
// temporaries whose process on this host is gone.
struct FileReplace {
  int fd = -1;
  std::string target;  // the name finally written: a symbolic link's final target
  std::string temp;    // the named temporary beside target; empty when it has
                       // no name (unnamed) or the file is written in place
  bool unnamed = false;  // the temporary has no name yet
  bool replace = false;  // an existing target may be replaced
  bool existed = false;  // the target existed when the file was opened
  int err = 0;           // errno of the last failure, for messages that name the cause
  // The call that failed when the file was put in place ("fsync", "close",
  // "link", "rename"), for messages that name it; null otherwise.
  const char *failed_call = nullptr;
};

// Opens name for writing.  flags are the file layer's: FO_REPLACE allows
// replacing an existing file (without it an existing name gives 602).  A
// new file gets new_mode less the umask; a replaced one keeps the old
// file's permission bits, and its owner and group where the process may set
// them.  Prints nothing.  Returns 0, or 602 (exists), 608 (a read-only
// file), 603 (a directory, a fifo without a reader, a socket, a folder where
// no file can be made).
[[nodiscard]] int file_replace_begin(const char *name, int flags, mode_t new_mode,
                                     FileReplace *r);
// The same, with a temporary that has a name from the start (r->temp), for
// writers that open the file by name.
[[nodiscard]] int file_replace_begin_named(const char *name, int flags, mode_t new_mode,
                                           FileReplace *r);
// Flushes and closes the file and renames the temporary over the target
// (without FO_REPLACE only when the target still does not exist).  Returns
// 0, 699 when the disk is full, 602 when a file appeared meanwhile, 693
// when another call fails (r->failed_call names it); on failure the
// temporary is removed and the old file is as it was.  Prints nothing.
// Each call a signal breaks off is made again (file_retry).
[[nodiscard]] int file_replace_commit(FileReplace *r);
// The same, but the descriptor stays open for writing: for logs, which are
// put in place as soon as they are made and then grow.
[[nodiscard]] int file_replace_publish(FileReplace *r);
// Writes text as the whole new contents of name (replacing it) and commits
// it; on any failure the old file stays.  0 or the codes above, *err (may be
// null) the errno of the failure.
[[nodiscard]] int file_replace_write(const char *name, const std::string &text, mode_t new_mode,
                                     int *err);
// Gives the file up: closes it and removes the temporary; the old file stays.
void file_replace_abort(FileReplace *r);
// The errno text of r's last failure ("" when none).
const char *file_replace_cause(const FileReplace *r);
// After a failed commit's message: "(" the call that failed ": " its cause
// ")" in the error class; nothing when no call is named.
void file_replace_say_call(const FileReplace *r);
