// The file commands `mkdir`, `rmdir` and `copy` (also `cp`): each argument is
// one token, quoted or not, checked like a `net` file argument; the source
// of `copy` may be a URL.
#include "net/netcmd.h"

#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/textstream.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/urlcopy.h"

namespace {

// The next argument, quoted or not, into dst (NET_FILE_SIZE bytes): 0, or
// 198 after the message.
int file_token(char *dst) {
  char arg[TOK_FILENAME_MAX + 1];
  if (tok_filename(arg)) return err_report(198);
  return net_file_arg(dst, arg);
}

// The option tail: anything else (if, in, weights) or an option not
// allowed ends the command with 198 after the parse's own message.
int options_tail(bool options) { return cmd_parse_options_only(options) ? 198 : 0; }

void error_name(const char *lead, const char *name) { out_line_in(OUT_ERROR, {lead, name}); }

}  // namespace

int mkdir_cmd() {
  char dir[NET_FILE_SIZE];
  if (int rc = file_token(dir)) return rc;
  if (int rc = options_tail(true)) return rc;
  const bool pub = opt_switch("public", 3, 0) == 1;
  if (opt_finish()) return 198;
  if (dir_create(dir, pub)) {
    error_name("could not create directory ", dir);
    return 693;
  }
  return 0;
}

int rmdir_cmd() {
  char dir[NET_FILE_SIZE];
  if (int rc = file_token(dir)) return rc;
  if (int rc = options_tail(false)) return rc;
  if (dir_remove(dir)) {
    error_name("could not remove directory ", dir);
    return 693;
  }
  return 0;
}

int copy_cmd() {
  char src[NET_FILE_SIZE], dst[NET_FILE_SIZE];
  if (int rc = file_token(src)) return rc;
  if (int rc = file_token(dst)) return rc;
  if (int rc = options_tail(true)) return rc;
  const bool replace = opt_switch("replace", 7, 0) == 1;
  const bool append = opt_switch("append", 6, 0) == 1;
  (void)opt_switch("public", 3, 0);
  const bool text = opt_switch("text", 1, 0) == 1;
  if (opt_finish()) return 198;
  const int flags = FO_WRITE | (replace ? FO_REPLACE : append ? FO_APPEND : 0);
  int rc;
  if (!text) {
    rc = url_copy_checked(src, dst, flags);
  } else {
    char tmp[TMP_PATH_SIZE];
    tmp_newname(tmp);
    char local[TMP_PATH_SIZE];
    tmp_newname(local);
    rc = url_copy_checked(src, local, 0);
    if (rc == 0) rc = copytextfile(local, tmp, true);
    if (rc == 0) rc = url_fetch(tmp, dst, flags);
    file_unlink(local);
    file_unlink(tmp);
  }
  return rc < 0 ? -rc : rc;
}
