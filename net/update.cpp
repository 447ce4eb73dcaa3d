// Updates: whether a downloaded new executable waits in the NUVRA folder,
// and `update swap`, which puts it in place of the running one.  The other
// forms of `update` and the start-up check are not built yet.
#include "net/update.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "engine/session/urlcopy.h"
#include "net/sysdir.h"

const char *const update_exe_name = "wnuvra";

namespace {

std::string in_nuvra(const char *name) {
  const char *dir = sysdir_get("NUVRA");
  return std::string(dir ? dir : "") + name;
}

std::string bin_name() { return std::string(update_exe_name) + ".bin"; }
std::string old_name() { return std::string(update_exe_name) + "_old"; }

}  // namespace

bool update_exe_pending() { return file_exists(in_nuvra(bin_name().c_str()).c_str()) != 0; }

void update_startup_check(int *) {}

int update_swap(bool clear) {
  if (data_change_count != 0 && !clear) return err_report(4);
  const std::string b = in_nuvra(bin_name().c_str());
  const std::string e = in_nuvra(update_exe_name);
  const std::string o = in_nuvra(old_name().c_str());
  out_line_in(OUT_TEXT, {"    1.  Removing older backups"});
  if (!file_exists(b.c_str())) {
    out_line_in(OUT_ERROR, {"File ", b.c_str(), " was not found, aborting swap."});
    return 601;
  }
  out_line_in(OUT_TEXT, {"        removing ", old_name().c_str()});
  (void)unlink(o.c_str());
  out_line_in(OUT_TEXT, {"    2.  Backing up current executables."});
  struct stat st {};
  const bool have_old = stat(e.c_str(), &st) == 0;
  if (have_old) {
    out_line_in(OUT_TEXT, {"        copying ", update_exe_name, " to ", old_name().c_str()});
    int rc = file_copy(e.c_str(), o.c_str(), FO_WRITE | FO_REPLACE | FO_QUIET);
    if (rc == 0 && chmod(o.c_str(), st.st_mode & 07777) != 0) rc = 695;
    if (rc) {
      out_line_in(OUT_ERROR, {"Could not copy ", e.c_str(), " to ", o.c_str()});
      return 695;
    }
    // The new executable takes the old one's mode bits.
    (void)chmod(b.c_str(), st.st_mode & 07777);
  }
  // A rename within the folder replaces the executable in one step; the
  // downloaded file is never started here.
  if (rename(b.c_str(), e.c_str()) != 0) {
    out_line_in(OUT_ERROR, {"Could not rename ", b.c_str(), " to ", e.c_str()});
    return 695;
  }
  out_line_in(OUT_TEXT, {"    3.  New executable in place; the new version runs the next time Nuvra"});
  out_line_in(OUT_TEXT, {"        is started."});
  return 0;
}

int update_cmd() {
  const std::string word = tok_next(tok_chars_std);
  if (word != "swap") return cmd_not_yet("update");
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool clear = opt_switch("clear", 5, 0) == 1;
  if (int rc = opt_finish()) return rc;
  return update_swap(clear);
}
