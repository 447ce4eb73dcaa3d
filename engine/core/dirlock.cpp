// Directory locks and the writable-directory test.
#include "engine/core/dirlock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/core/filexfer.h"
#include "engine/core/textstream.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"

// directory joined with name ("" is the current directory).
static std::string join(const char *directory, const char *name) {
  // "ado" and "locked" give "ado/locked"; an empty directory adds no slash, since "/locked" would
  // lie in the root.
  std::string p(directory);
  if (!p.empty() && p.back() != '/') p += '/';
  return p + name;
}

// Only the first unused name is tried, and its outcome decides. Should all 499 names exist
// already, nothing is written and the answer is 603.
int dir_checkwritable(const char *directory, bool noisy) {
  bool ok = false;
  for (int i = 1; i <= 499; ++i) {
    std::string name = join(directory, ("empty" + std::to_string(i)).c_str());
    if (file_exists(name.c_str())) continue;
    TextStream s;
    if (!fstream_open(&s, name.c_str(), TS_WRITE, false)) {
      bool failed = fstream_puts(&s, name.c_str()) != 0;
      // The close comes first in the expression so that it runs even after a failed write; its own
      // failure counts too, as buffered data may reach the disk only then.
      failed = fstream_close(&s) || failed;
      file_unlink(name.c_str());
      ok = !failed;
    }
    break;
  }
  if (ok) return 0;
  if (noisy) {
    unsigned char saved = out_class;
    out_class = OUT_ERROR;
    out_reset_qtag();
    out_text("cannot write in directory ");
    out_text(directory);
    out_newline();
    out_class = saved;
  }
  return 603;
}

static void print_lines(const char *const *lines) {
  for (; *lines; ++lines) {
    // An empty entry gives a blank line; the null pointer ends the list.
    if (**lines) out_text(*lines);
    out_newline();
  }
}

static void lock_message(const char *directory, const std::string &lock) {
  unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_reset_qtag();
  out_text("directory ");
  out_text(directory);
  out_text(" is");
  out_newline();
  static constexpr const char *body[] = {
      "being updated by another user or process",
      "",
      "try again later",
      "",
      "if another process or user could not possibly be updating the directory,",
      "then perhaps your computer crashed in the midst of an installation in the",
      nullptr};
  print_lines(body);
  out_text("past -- erase the file ");
  out_text(lock.c_str());
  out_newline();
  out_class = saved;
}

int dir_lock(const char *directory, bool create) {
  int rc;
  // The first test is silent because a directory that does not exist yet is expected to fail it.
  // The result of dir_create is not looked at: the second, noisy test decides.
  if (create && dir_checkwritable(directory, false) != 0) dir_create(directory, true);
  if ((rc = dir_checkwritable(directory, true)) != 0) return rc;
  std::string lock = join(directory, "locked");
  // Testing for the file and then creating it would let two installers both
  // lock; exclusive creation makes the test and the creation one step.
  int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) {
    // Only EEXIST means that somebody holds the lock; other failures are reported as a file that
    // cannot be written.
    if (errno == EEXIST) {
      lock_message(directory, lock);
      return 689;
    }
    return file_error(603, lock.c_str());
  }
  const ssize_t w = file_retry([&] { return write(fd, "locked", 6); });
  bool failed = w != 6;
  if (close(fd) != 0) failed = true;
  if (failed) {
    // A lock file left behind by a failed attempt would make the next dir_lock answer 689.
    file_unlink(lock.c_str());
    return file_error(693, lock.c_str());
  }
  return 0;
}

// Call this only after dir_lock returned 0: the file is erased whoever made it.
void dir_unlock(const char *directory) { file_unlink(join(directory, "locked").c_str()); }
