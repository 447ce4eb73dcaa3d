// Replacing a file: a regular file is written to a temporary beside its
// final target, flushed and renamed over it, keeping the old file's mode and
// owner; a symbolic link stays a link; a device, fifo or socket is written in
// place and never unlinked or renamed over; a directory is refused.  The
// temporary is unnamed where the file system allows (O_TMPFILE), so that a
// writer killed before the end leaves nothing; a named one holds the host
// and process id, and the next replacement of the target removes those of
// processes that are gone.
#include "engine/session/filereplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/filexfer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"

// More links than this in a row is a loop, as the system itself counts.
constexpr int LINK_HOPS_MAX = 40;
// The temporary's name keeps at most this much of the target's, and less
// when the host name needs the room, so that it fits the file system's name
// limit with its prefix and suffix.
constexpr size_t TEMP_BASE_MAX = 200;
constexpr size_t TEMP_NAME_MAX = 255;
constexpr size_t TEMP_HOST_MAX = 64;
// A temporary is ".BASE~HOST~PID~XXXXXX": "~" never appears in the host part.
constexpr char TEMP_SEP = '~';
constexpr int TEMP_SUFFIX = 6;
constexpr int TEMP_LINK_TRIES = 100;

// This host's name as it appears in temporary names.
static const std::string &temp_host() {
  static const std::string host = [] {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0 || !buf[0]) snprintf(buf, sizeof buf, "localhost");
    std::string h(buf, strnlen(buf, TEMP_HOST_MAX));
    for (char &c : h)
      if (c == '/' || c == TEMP_SEP) c = '_';
    return h;
  }();
  return host;
}

// The folder (with its "/", or "") and the name of path.
static void split_path(const std::string &path, std::string *folder, std::string *base) {
  size_t slash = path.rfind('/');
  *folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  *base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of the names of target's temporaries, without the process id:
// ".BASE~HOST~".
static std::string temp_stem(const std::string &base) {
  const std::string &host = temp_host();
  const size_t fixed = 1 + 1 + host.size() + 1 + 10 + 1 + TEMP_SUFFIX;
  std::string b = base.substr(0, std::min(TEMP_BASE_MAX, TEMP_NAME_MAX - fixed));
  return "." + b + TEMP_SEP + host + TEMP_SEP;
}

// Removes the temporaries of the target named base in folder that were left
// by processes of this host that no longer run.
static void temp_sweep(const std::string &folder, const std::string &base) {
  const std::string stem = temp_stem(base);
  DIR *d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  const int dfd = dirfd(d);
  while (const dirent *e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n.size() <= stem.size() + 1 + TEMP_SUFFIX || n.substr(0, stem.size()) != stem) continue;
    std::string_view rest = n.substr(stem.size());
    if (rest[rest.size() - TEMP_SUFFIX - 1] != TEMP_SEP) continue;
    std::string_view digits = rest.substr(0, rest.size() - TEMP_SUFFIX - 1);
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const long long pid = std::stoll(std::string(digits));
    if (pid <= 0 || pid > INT_MAX || pid == getpid()) continue;
    if (kill((pid_t)pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      (void)unlinkat(dfd, e->d_name, 0);
  }
  closedir(d);
}

// The name of a temporary of the target: ".BASE~HOST~PID~", then the suffix.
static std::string temp_prefix(const std::string &folder, const std::string &base) {
  return folder + temp_stem(base) + std::to_string(getpid()) + TEMP_SEP;
}

// Whether an unnamed temporary can later be given a name (through
// /proc/self/fd, which linkat follows without privileges).
static bool unnamed_linkable() {
  static const bool ok = access("/proc/self/fd", X_OK) == 0;
  return ok;
}


// Gives the unnamed temporary a fresh name beside its target.  0, or 603 /
// 699 with r->err; 909 (ENOMEM) when the heap refuses the names, before
// any is linked.
static int temp_link(FileReplace *r) try {
  std::string folder, base;
  split_path(r->target, &folder, &base);
  const std::string prefix = temp_prefix(folder, base);
  const std::string from = "/proc/self/fd/" + std::to_string(r->fd);
  static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int tries = 0; tries < TEMP_LINK_TRIES; ++tries) {
    unsigned char rnd[TEMP_SUFFIX];
    if (getrandom(rnd, sizeof rnd, GRND_NONBLOCK) != (ssize_t)sizeof rnd)
      for (int i = 0; i < TEMP_SUFFIX; ++i) rnd[i] = (unsigned char)(rand() ^ (tries * 31 + i));
    std::string name = prefix;
    for (unsigned char c : rnd) name += LETTERS[c % (sizeof LETTERS - 1)];
    if (file_retry([&] { return linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW); }) == 0) {
      r->temp.swap(name);  // no allocation once the name exists
      r->unnamed = false;
      return 0;
    }
    if (errno != EEXIST) break;
  }
  r->err = errno;
  return file_disk_full(errno) ? 699 : 693;
} catch (const std::bad_alloc &) {
  r->err = ENOMEM;
  return 909;
}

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
  const int fd = file_retry([&] { return open(r->target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); });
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

static int replace_begin(const char *name, int flags, mode_t new_mode, bool named_temp,
                         FileReplace *r) {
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

  std::string folder, base;
  split_path(r->target, &folder, &base);
  temp_sweep(folder, base);
  int fd = -1;
  if (!named_temp && unnamed_linkable()) {
    fd = file_retry([&] { return open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
    r->unnamed = fd >= 0;
  }
  if (fd < 0) {
    // The name is filled in where it is kept: nothing is allocated once
    // the file exists.
    r->temp = temp_prefix(folder, base) + "XXXXXX";
    fd = file_retry([&] { return mkostemp(r->temp.data(), O_CLOEXEC); });
    if (fd < 0) {
      r->err = errno;
      r->temp.clear();
      return 603;
    }
  }
  if (exists)
    replace_keep_attributes(fd, st);
  else
    (void)fchmod(fd, new_mode & 07777 & ~current_umask());
  r->fd = fd;
  return 0;
}

int file_replace_begin(const char *name, int flags, mode_t new_mode, FileReplace *r) {
  return replace_begin(name, flags, new_mode, false, r);
}

int file_replace_begin_named(const char *name, int flags, mode_t new_mode, FileReplace *r) {
  return replace_begin(name, flags, new_mode, true, r);
}


// Renames the temporary onto the target: over it when replacing, else only
// while the target does not exist.  0, or 602 / 603 with r->err.
static int replace_move(FileReplace *r) {
  const char *tmp = r->temp.c_str(), *target = r->target.c_str();
  if (r->replace) {
    if (file_retry([&] { return rename(tmp, target); }) == 0) return 0;
  } else if (file_retry([&] { return renameat2(AT_FDCWD, tmp, AT_FDCWD, target, RENAME_NOREPLACE); }) == 0) {
    return 0;
  } else if (errno == EINVAL || errno == ENOSYS) {
    // A file system without the exchange-free rename: a hard link refuses
    // an existing target too.
    if (file_retry([&] { return link(tmp, target); }) == 0) {
      unlink(tmp);
      return 0;
    }
  }
  r->err = errno;
  // The new file is whole: only its move failed, which is no open.
  r->failed_call = "rename";
  return errno == EEXIST ? 602 : file_disk_full(errno) ? 699 : 693;
}

int file_replace_publish(FileReplace *r) {
  if (r->unnamed) {
    if (int rc = temp_link(r)) {
      file_replace_abort(r);
      return rc;
    }
  }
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
  if ((r->unnamed || !r->temp.empty()) && file_sync(r->fd) != 0) {
    r->err = errno;
    r->failed_call = "fsync";
    rc = file_disk_full(errno) ? 699 : 693;
  }
  // Named only now that it is complete, and renamed over the target at once.
  if (r->unnamed && rc == 0 && (rc = temp_link(r)) != 0) r->failed_call = "link";
  r->unnamed = false;
  if (file_close_fd(r->fd) != 0 && rc == 0) {
    r->err = errno;
    r->failed_call = "close";
    rc = file_disk_full(errno) ? 699 : 693;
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
    // Whole, a write that a signal interrupted made again by the file
    // layer's rule.
    if (file_write_u(out.fd, text.data(), text.size()) == text.size()) {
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
  r->unnamed = false;
  if (!r->temp.empty()) unlink(r->temp.c_str());
  r->temp.clear();
}

const char *file_replace_cause(const FileReplace *r) { return r->err ? strerror(r->err) : ""; }

void file_replace_say_call(const FileReplace *r) {
  if (r->failed_call) file_say_call(r->failed_call, r->err);
}
