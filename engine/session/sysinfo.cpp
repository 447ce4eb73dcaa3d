// The executable's folder from /proc/self/exe, and memory from sysinfo(2).
#include "engine/session/sysinfo.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/session/paths.h"

// Asks the operating system about the process and its machine, with no state kept between calls.
// The executable's folder comes from the link /proc/self/exe, and the lookup beside the executable
// builds on it. That folder call returns true on failure, whereas the other bool functions here
// return true on success.
bool sys_module_dir(char *buf) {
  buf[0] = 0;
  char exe[SYS_MODULE_DIR_SIZE + 1];
  // readlink adds no terminating zero, and a full buffer of 501 bytes may hold a cut-off path, so
  // that count is refused.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
  if (n <= 0 || n >= (ssize_t)sizeof exe) return true;
  exe[n] = 0;
  char *slash = std::strrchr(exe, '/');
  // The 2 counts the slash and the terminating zero: "/a/b" has its last slash at 2 and needs 4
  // bytes for "/a/".
  if (!slash || slash - exe + 2 > (ssize_t)SYS_MODULE_DIR_SIZE) return true;
  slash[1] = 0;
  std::strcpy(buf, exe);
  return false;
}

bool sys_find_in_exe_dir(char *name, size_t size) {
  char dir[SYS_MODULE_DIR_SIZE];
  if (sys_module_dir(dir)) return false;
  char full[SYS_MODULE_DIR_SIZE + 512];
  if (!path_join(full, sizeof full, dir, name) || !file_exists(full)) return false;
  // name is both input and result, so it stays untouched on every false return.
  if (std::strlen(full) >= size) return false;
  std::strcpy(name, full);
  return true;
}

bool sys_memory_status(uint64_t *total, uint64_t *available) {
  struct sysinfo si;
  if (sysinfo(&si) != 0) return false;
  *total = (uint64_t)si.totalram * si.mem_unit;
  *available = (uint64_t)si.freeram * si.mem_unit;
  return true;
}

int sys_processors() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n < 1 ? 1 : n > INT32_MAX ? INT32_MAX : (int)n;
}

bool user_name(char *buf) {
  buf[0] = 0;
  long bufsize = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no size.
  std::vector<char> work(bufsize > 0 ? (size_t)bufsize : 16384);
  passwd pw;
  passwd *found = nullptr;
  // A user without an entry yields 0 with found null, so both are tested.
  if (getpwuid_r(getuid(), &pw, work.data(), work.size(), &found) != 0 || !found ||
      !found->pw_name)
    return false;
  if (std::strlen(found->pw_name) > 31) return false;
  std::strcpy(buf, found->pw_name);
  return true;
}

// The working directory itself: at the root that is "/", not an empty text.
char *os_curdir_text(char *buf) { return cwd_read(buf, 500); }

bool sys_os_version(char *name, char *release, char *machine) {
  struct utsname u;
  if (uname(&u) != 0) return false;
  snprintf(name, 65, "%s", u.sysname);
  snprintf(release, 65, "%s", u.release);
  snprintf(machine, 65, "%s", u.machine);
  return true;
}
