// The window words fopen and fsave.  The dialog opens in the folder of the
// last file dialog and the working folder is the same afterwards; every
// argument is checked whole against its limit, never cut.
#include "dialog/builtin/winfiledlg.h"

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "dialog/builtin/builtinrun.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/mainloop.h"
#include "w/cwd.h"
#include "w/uibackend.h"

namespace {

constexpr size_t NAME_MAX_CHARS = 32, TITLE_MAX = 498, FILTER_MAX = 5399, EXT_MAX = 32;
// The longest file name the dialog takes.
constexpr size_t PATH_MAX_CHARS = 498;

// The next argument without its double quotes; false at the end.
bool next_arg(char *buf, std::string *out) {
  tok_next_into(buf, tok_chars_std, false);
  if (!buf[0]) return false;
  out->clear();
  for (const char *p = buf; *p; ++p)
    if (*p != '"') *out += *p;
  return true;
}

int too_long(const char *what) {
  return err_line((std::string(what) + " too long").c_str(), 198);
}

// "Data|*.dta|All|*.*" as pairs of a description and its patterns.
std::vector<std::pair<std::string, std::string>> filter_pairs(const std::string &f) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t p; (p = f.find('|', start)) != std::string::npos; start = p + 1)
    parts.push_back(f.substr(start, p - start));
  if (start < f.size()) parts.push_back(f.substr(start));
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  if (parts.size() % 2) pairs.emplace_back(parts.back(), parts.back());
  return pairs;
}

}  // namespace

int window_file_dialog(bool save) {
  if (builtin_no_windows()) return err_report(8002);
  LineBuffer buf;
  if (!buf.p) return 9710;
  std::string name, title, filter, ext, extra;
  if (!next_arg(buf.p, &name)) return err_report(198);
  if (int rc = name_check(name.c_str(), true)) return rc;
  if (name.size() > NAME_MAX_CHARS) return err_report(198);
  if (!next_arg(buf.p, &title) || !next_arg(buf.p, &filter)) return err_report(198);
  if (title.size() > TITLE_MAX) return too_long("title");
  if (filter.size() > FILTER_MAX) return too_long("filter");
  if (next_arg(buf.p, &ext) && ext.size() > EXT_MAX) return too_long("extension");
  if (next_arg(buf.p, &extra)) return err_notallowed(extra.c_str());
  const char *old = macro_find(name.c_str());
  const std::string initial = old ? old : "";
  if (initial.size() > PATH_MAX_CHARS)
    return err_line((initial + ": filename too long").c_str(), 198);

  cwd_save(CWD_RUN);
  (void)cwd_restore(CWD_DIALOG);
  UiFileDialogRequest req;
  req.kind = save ? UI_FILE_SAVE : UI_FILE_OPEN;
  req.title = title;
  (void)get_cwd(&req.folder);
  req.initial_name = initial;
  req.default_ext = ext;
  req.filters = filter_pairs(filter);
  req.must_exist = true;
  UiFileDialogResult res;
  const bool chosen = ui().file_dialog && ui().file_dialog(req, &res) && !res.paths.empty();
  if (chosen) {
    // The folder the user ended in is the next dialog's.
    std::string dir = res.paths[0];
    const size_t slash = dir.rfind('/');
    if (slash != std::string::npos) {
      dir.resize(slash ? slash : 1);
      if (chdir(dir.c_str()) == 0) cwd_save(CWD_DIALOG);
    }
  }
  (void)cwd_restore(CWD_RUN);
  if (!chosen) {
    macro_drop(name.c_str());
    return 601;
  }
  return macro_set(name.c_str(), res.paths[0].c_str());
}
