// File layer for local files.
#include "engine/session/filelayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/output/output.h"

static bool write_failed = false;

int file_error(int rc, const char *name) {
  unsigned char saved = out_class;
  const char *msg = nullptr;
  switch (rc) {
    case 601: msg = "not found"; break;
    case 602: msg = "already exists"; break;
    case 603: msg = "could not be opened"; break;
    case 608: msg = "is read-only; cannot be modified or erased"; break;
    case 610: msg = "not Nuvra format"; break;
    case 688: msg = "is corrupt"; break;
    case 692: msg = "I/O error on read"; break;
    case 693: msg = "I/O error on write"; break;
    default: break;
  }
  if (msg) {
    out_class = OUT_ERROR;
    out_reset_qtag();
    out_qtag("{p 0 4}\n");
    out_text("file ");
    if (name) {
      out_text(name);
      out_qtag(" ");
    }
    out_text(msg);
    out_newline();
    out_qtag("{p_end}\n");
  } else if (rc == 698) {
    out_class = OUT_TEXT;
    out_text("(note: file ");
    if (name) {
      out_text(name);
      out_text(" ");
    }
    out_text("not found)");
    out_newline();
  } else if (rc == 699) {
    out_class = OUT_ERROR;
    out_text("insufficient disk space");
    out_newline();
  } else {
    out_class = OUT_ERROR;
    snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "error %d", rc);
    out_msgbuf();
    out_newline();
  }
  out_class = saved;
  return rc;
}

int file_exists(const char *path) {
  struct stat st;
  if (stat(path, &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return access(path, R_OK) == 0 ? 1 : 0;
}

int file_open(char *name, int flags) {
  if (name[0] == '"') memmove(name, name + 1, strlen(name));
  bool quiet = flags & FO_QUIET;
  int fd;
  if (flags & FO_WRITE) {
    if (file_exists(name)) {
      if (!(flags & FO_REPLACE)) {
        if (!quiet) file_error(602, name);
        return -602;
      }
      if (unlink(name) != 0) {
        if (!quiet) file_error(608, name);
        return -608;
      }
    } else if ((flags & FO_REPLACE) && !quiet) {
      file_error(698, name);
    }
    fd = open(name, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
      if (!quiet) file_error(603, name);
      return -603;
    }
    return fd;
  }
  fd = open(name, O_RDONLY);
  if (fd < 0) {
    if (!quiet) file_error(601, name);
    return -601;
  }
  return fd;
}

int file_open_raw(const char *name, int flags) {
  size_t n = strlen(name);
  if (n && name[n - 1] == ':') return -1;
  return open(name, (flags & 1) ? O_RDWR : O_RDONLY);
}

int file_close(int fd) { return close(fd); }

int file_unlink(const char *name) { return unlink(name); }

bool file_write_checked(int fd, const void *data, size_t n) {
  if (write_failed) return true;
  const char *p = static_cast<const char *>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      write_failed = true;
      return true;
    }
    p += w;
    n -= (size_t)w;
  }
  return false;
}
void file_write_reset() { write_failed = false; }
bool file_write_failed() { return write_failed; }

bool dir_create(const char *path, bool writable) {
  std::string p(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return mkdir(p.c_str(), writable ? 0755 : 0555) != 0;
}

void path_absolute(char *path, size_t size) {
  if (path[0] == '/') return;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return;
  std::string out(cwd);
  const char *rest = path;
  if (rest[0] == '.' && rest[1] == '/') rest += 2;
  if (*rest) out += "/" + std::string(rest);
  if (out.size() < size) memcpy(path, out.c_str(), out.size() + 1);
}
