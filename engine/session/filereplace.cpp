// Replacing a file: a regular file is written to a temporary name beside its
// final target, flushed and renamed over it, keeping the old file's mode and
// owner; a symbolic link stays a link; a device, fifo or socket is written in
// place and never unlinked or renamed over; a directory is refused.
#include "engine/session/filereplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/session/filelayer.h"

// More links than this in a row is a loop, as the system itself counts.
constexpr int LINK_HOPS_MAX = 40;
// The temporary's name keeps this much of the target's, so that it fits the
// file system's name limit with its prefix and suffix.
constexpr size_t TEMP_BASE_MAX = 200;

// Follows symbolic links from name to the name that is finally written.
// *st holds what that name is when *exists; a missing final name (also a
// dangling link's target) is created.  0, or 603 with r->err.
static int replace_resolve(const char *name, FileReplace *r, struct stat *st, bool *exists) {
  std::string path(name);
  for (int hop = 0; hop <= LINK_HOPS_MAX; ++hop) {
    if (lstat(path.c_str(), st) != 0) {
      if (errno != ENOENT) {
        r->err = errno;
        return 603;
      }
      *exists = false;
      r->target = path;
      return 0;
    }
    if (!S_ISLNK(st->st_mode)) {
      *exists = true;
      r->target = path;
      return 0;
    }
    std::vector<char> link((size_t)(st->st_size > 0 ? st->st_size : PATH_MAX) + 1);
    ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0 || (size_t)n >= link.size()) {
      r->err = n < 0 ? errno : ENAMETOOLONG;
      return 603;
    }
    std::string to(link.data(), (size_t)n);
    // A relative link is read from the link's own folder.
    size_t slash = path.rfind('/');
    if (to.empty() || to[0] != '/') to = (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + to;
    path = to;
  }
  r->err = ELOOP;
  return 603;
}

static mode_t current_umask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Gives the new file the old one's owner, group and permission bits.  Where
// the owner or the group cannot be kept, the bits that would now grant
// access to someone else are dropped rather than passed on.
static void replace_keep_attributes(int fd, const struct stat &old) {
  mode_t mode = old.st_mode & 07777;
  bool owner_kept = old.st_uid == geteuid(), group_kept = old.st_gid == getegid();
  if (!owner_kept || !group_kept) {
    if (fchown(fd, old.st_uid, old.st_gid) == 0) {
      owner_kept = group_kept = true;
    } else if (!group_kept && fchown(fd, (uid_t)-1, old.st_gid) == 0) {
      group_kept = true;
    }
  }
  if (!owner_kept) mode &= ~(mode_t)S_ISUID;
  if (!group_kept) mode &= ~(mode_t)(S_ISGID | S_IRWXG);
  (void)fchmod(fd, mode);
}

// A device, fifo or socket: opened for writing without waiting (a fifo
// without a reader fails at once), then switched back to blocking writes.
static int replace_open_in_place(FileReplace *r) {
  int fd;
  do fd = open(r->target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    r->err = errno;
    return 603;
  }
  int fl = fcntl(fd, F_GETFL);
  if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    r->err = errno;
    close(fd);
    return 603;
  }
  r->fd = fd;
  return 0;
}

int file_replace_begin(const char *name, int flags, mode_t new_mode, FileReplace *r) {
  *r = FileReplace{};
  r->replace = (flags & FO_REPLACE) != 0;
  struct stat st;
  bool exists = false;
  if (!name || !*name) {
    r->err = ENOENT;
    return 603;
  }
  if (int rc = replace_resolve(name, r, &st, &exists)) return rc;
  if (exists && S_ISDIR(st.st_mode)) {
    r->err = EISDIR;
    return 603;
  }
  struct stat own;
  bool named = lstat(name, &own) == 0;  // a dangling link exists as a name
  if ((exists || named) && !r->replace) {
    r->err = EEXIST;
    return 602;
  }
  r->existed = exists;
  if (exists && !S_ISREG(st.st_mode)) return replace_open_in_place(r);
  // A file its owner made read-only is not replaced behind their back,
  // although the folder would allow the rename.
  if (exists && faccessat(AT_FDCWD, r->target.c_str(), W_OK, AT_EACCESS) != 0) {
    r->err = errno;
    return 608;
  }

  size_t slash = r->target.rfind('/');
  std::string folder = slash == std::string::npos ? "" : r->target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? r->target : r->target.substr(slash + 1);
  if (base.size() > TEMP_BASE_MAX) base.resize(TEMP_BASE_MAX);
  std::string tmpl = folder + "." + base + ".XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) {
    r->err = errno;
    return 603;
  }
  if (exists)
    replace_keep_attributes(fd, st);
  else
    (void)fchmod(fd, new_mode & 07777 & ~current_umask());
  r->fd = fd;
  r->temp = buf.data();
  return 0;
}

static bool disk_full(int e) { return e == ENOSPC || e == EDQUOT; }

// Renames the temporary onto the target: over it when replacing, else only
// while the target does not exist.  0, or 602 / 603 with r->err.
static int replace_move(FileReplace *r) {
  const char *tmp = r->temp.c_str(), *target = r->target.c_str();
  if (r->replace) {
    if (rename(tmp, target) == 0) return 0;
  } else if (renameat2(AT_FDCWD, tmp, AT_FDCWD, target, RENAME_NOREPLACE) == 0) {
    return 0;
  } else if (errno == EINVAL || errno == ENOSYS) {
    // A file system without the exchange-free rename: a hard link refuses
    // an existing target too.
    if (link(tmp, target) == 0) {
      unlink(tmp);
      return 0;
    }
  }
  r->err = errno;
  return errno == EEXIST ? 602 : 603;
}

int file_replace_publish(FileReplace *r) {
  if (r->temp.empty()) return 0;
  int rc = replace_move(r);
  if (rc) {
    file_replace_abort(r);
    return rc;
  }
  r->temp.clear();
  return 0;
}

int file_replace_commit(FileReplace *r) {
  int rc = 0;
  if (!r->temp.empty() && fsync(r->fd) != 0) {
    r->err = errno;
    rc = disk_full(errno) ? 699 : 693;
  }
  if (close(r->fd) != 0 && rc == 0) {
    r->err = errno;
    rc = disk_full(errno) ? 699 : 693;
  }
  r->fd = -1;
  if (r->temp.empty()) return rc;
  if (rc == 0) rc = replace_move(r);
  if (rc) unlink(r->temp.c_str());
  r->temp.clear();
  return rc;
}

int file_replace_write(const char *name, const std::string &text, mode_t new_mode, int *err) {
  FileReplace out;
  int rc = file_replace_begin(name, FO_REPLACE, new_mode, &out);
  if (rc == 0) {
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(out.fd, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += (size_t)n;
    }
    if (done == text.size()) {
      rc = file_replace_commit(&out);
    } else {
      out.err = errno;
      file_replace_abort(&out);
      rc = 693;
    }
  }
  if (err) *err = out.err;
  return rc;
}

void file_replace_abort(FileReplace *r) {
  if (r->fd >= 0) close(r->fd);
  r->fd = -1;
  if (!r->temp.empty()) unlink(r->temp.c_str());
  r->temp.clear();
}

const char *file_replace_cause(const FileReplace *r) { return r->err ? strerror(r->err) : ""; }
