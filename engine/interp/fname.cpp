// File-name completion of the command line.
#include "engine/interp/fname.h"

#include <cstring>

#include "engine/interp/cmdstate.h"
#include "engine/session/paths.h"

// Completes names in place, checking each length before writing. fname_default_ext runs
// fname_absolute first, so its own 7197 leaves cmd_using already absolute. fname_shown works back
// from the completed name to a short one for messages.
static_assert(FNAME_MAX < CMD_USING_SIZE);

int fname_absolute(char *name) {
  if (name[0] == '/' || strstr(name, "://")) return 0;
  char dir[FNAME_MAX + 2];
  cwd_read(dir, sizeof dir);
  size_t d = strlen(dir);
  const size_t n = strlen(name);
  const bool slash = d > 0 && dir[d - 1] == '/';
  if (d == 0 || d + (slash ? 0 : 1) + n > (size_t)FNAME_MAX) return 7197;
  // The name moves first, with its NUL, to make room for the directory: "a.dta" under "/home"
  // moves up 6 bytes.
  memmove(name + d + (slash ? 0 : 1), name, n + 1);
  memcpy(name, dir, d);
  if (!slash) name[d] = '/';
  return 0;
}

int fname_default_ext(const char *ext) {
  const int rc = fname_absolute(cmd_using);
  if (rc) return rc;
  const size_t n = strlen(cmd_using);
  if (n == 0 || cmd_using[n - 1] == ':') return 0;
  // Stopping at a separator keeps a directory's dot from counting: "/a.b/c" still gets the
  // extension.
  for (size_t i = n; i-- > 0;) {
    const char c = cmd_using[i];
    if (c == '/' || c == '\\') break;
    if (c == '.') return 0;
  }
  const size_t e = strlen(ext);
  if (n + 1 + e > (size_t)FNAME_MAX) return 7197;
  cmd_using[n] = '.';
  memcpy(cmd_using + n + 1, ext, e + 1);
  return 0;
}

std::string fname_shown(const std::string &typed, const char *completed) {
  const std::string done(completed);
  const size_t dot = done.rfind('.');
  if (dot == std::string::npos || done.find('/', dot) != std::string::npos) return typed;
  const std::string ext = done.substr(dot);
  // Typed "auto" completed to "/d/auto.dta" shows "auto.dta". The size test keeps the subtraction
  // below from wrapping.
  if (done.size() >= typed.size() + ext.size() &&
      done.compare(done.size() - ext.size() - typed.size(), typed.size(), typed) == 0 &&
      (typed.size() < ext.size() || typed.compare(typed.size() - ext.size(), ext.size(), ext) != 0))
    return typed + ext;
  return typed;
}
