// The home folder from the environment or the password database.
#include "platform/homedir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::string home_dir() {
  if (const char *home = std::getenv("HOME"); home && *home) return home;
  struct passwd pw, *found = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "";
}
