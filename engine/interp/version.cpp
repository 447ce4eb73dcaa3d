// The modern-missing flag and the version prefix.
#include "engine/interp/version.h"

#include <cstring>

#include "engine/core/errors.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/settings.h"

unsigned char modern_missing = 1;

int version_prefix(int32_t v, bool missing) {
  if (strcmp(tok_next(tok_chars_std), ":") != 0) return err_report(198);
  int32_t saved_version = version;
  unsigned char saved_missing = modern_missing;
  version = v;
  modern_missing = missing ? 1 : 0;
  cmd_set_word(tok_next(tok_chars_std));
  int rc = cmd_dispatch();
  version = saved_version;
  modern_missing = saved_missing;
  return rc;
}
