// The serset slots.  No serset is made yet, so there is nothing to release.
#include "graphics/core/serset.h"

#include "engine/core/cells.h"
#include "engine/interp/dispatch.h"

void serset_drop_all() {}

// No serset is ever current yet.
double serset_num(double var, double obs) {
  (void)var;
  (void)obs;
  return sys_missing;
}
char *serset_str(double var, double obs, char *buf) {
  (void)var;
  (void)obs;
  buf[0] = 0;
  return buf;
}

int serset_value_text(char *out) {
  out[0] = 0;
  return cmd_not_yet("serset");
}

// No serset is ever current yet: nothing to write.
int serset_write(FileHandle *h) {
  (void)h;
  return 0;
}

int serset_read(FileHandle *h) {
  (void)h;
  return cmd_not_yet("file sersetread");
}
