// The `type` command: Qtag and help files laid out as Qtag (help files in
// old-style help layout), other files as plain text.  A file named by a URL
// is shown with the command links of a downloaded page.
#include "viewer/type.h"

#include <cstring>
#include <string>

#include "engine/core/filexfer.h"
#include "engine/core/options.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/which.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "viewer/which.h"
#include "w/console.h"

namespace {

// Link kinds of the command and Tovi links of a page that came from the web.
constexpr unsigned char URL_CMD_LINK = 22;
constexpr unsigned char URL_TOVI_LINK = 24;

bool one_of(const char *ext, std::initializer_list<const char *> list) {
  for (const char *e : list)
    if (strcmp(ext, e) == 0) return true;
  return false;
}

int show_file(const char *path, bool asis, bool qtag, bool all_lines, bool showtabs) {
  if (asis) return file_show_lines(path, all_lines, showtabs, false);
  char ext[9];
  path_suffix(ext, path, sizeof ext);
  if (qtag || one_of(ext, {".qtag", ".QTAG"})) return type_show_qtag(path);
  if (one_of(ext, {".nvhlp", ".NVHLP", ".hlp", ".HLP"})) {
    out_qtag("{n6hlp}\n");
    return type_show_qtag(path);
  }
  return file_show_lines(path, all_lines, showtabs, false);
}

}  // namespace

int type_show_qtag(const char *path) {
  std::string name = path;
  const int fd = file_open(name.data(), FO_READ | FO_TEXT);
  if (fd < 0) return -fd;
  int rc = 0;
  if (out_shown()) {
    qstream *s = out_stream();
    unsigned char pending_cr = 0;
    qstream_reset_eol(&pending_cr);
    char block[512];
    for (;;) {
      const int64_t got = file_read(fd, block, sizeof block);
      if (got <= 0) break;
      if (s) qstream_write_lines(&pending_cr, s, block, (size_t)got);
      if ((rc = poll_step())) break;
    }
  }
  file_close(fd);
  return rc;
}

int type_cmd() {
  if (int rc = which_parse_using()) return rc;
  const bool showtabs = opt_find("showtabs", 1, false) > 0;
  const bool asis = opt_find("asis", 1, false) > 0;
  const bool qtag = !asis && opt_find("qtag", 4, false) > 0;
  const bool starbang = !qtag && opt_find("starbang", 4, false) > 0;
  if (int rc = opt_finish()) return rc;
  const bool all_lines = qtag || !starbang;
  const bool url = file_is_url(cmd_using);
  if (!url && path_absolute(cmd_using, sizeof cmd_using)) return file_error(601, cmd_using);
  qstream *results = out_results;
  unsigned char kinds[2] = {0, 0};
  if (results) {
    kinds[0] = results->cmd_link_kind;
    kinds[1] = results->tovi_link_kind;
    if (url) {
      results->cmd_link_kind = URL_CMD_LINK;
      results->tovi_link_kind = URL_TOVI_LINK;
    }
  }
  const int rc = show_file(cmd_using, asis, qtag, all_lines, showtabs);
  if (results) {
    results->cmd_link_kind = kinds[0];
    results->tovi_link_kind = kinds[1];
  }
  return rc;
}
