// The `which` command.  A command word goes to the interpreter's report;
// a file of the system's own kinds is looked for along the ado path and
// shown with its version lines.
#include "viewer/which.h"

#include <cstring>
#include <string>

#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/which.h"
#include "engine/output/output.h"
#include "engine/session/paths.h"
#include "w/console.h"

namespace {

bool is_help_suffix(const std::string &ext) {
  for (const char *h : {".nvhlp", ".NVHLP", ".hlp", ".HLP", ".ihlp", ".IHLP"})
    if (ext == h) return true;
  return false;
}

// Every (with all) or the first base.ext along the ado path.
int search_adopath(const std::string &typed, const std::string &base, const std::string &ext,
                   bool all) {
  char path[TOK_FILENAME_MAX + 1];
  bool found = false;
  for (int n = 1; adopath_find(base.c_str(), ext.c_str() + 1, n, path, sizeof path); ++n) {
    found = true;
    if (all) out_note({});
    out_note({path});
    if (break_pending) return 1;
    int rc = 0;
    if (path_asciisuffix(path)) rc = file_show_lines(path, false, false, is_help_suffix(ext));
    else if (ext == ".plugin") rc = which_plugin_version(path);
    if (rc) return rc;
    if (!all) break;
  }
  if (found) return 0;
  out_line_in(OUT_ERROR, {"file ", typed.c_str(), " not found along adopath"});
  return 111;
}

}  // namespace

int which_parse_using() {
  tok_pushback("using");
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.using_mode = 1;
  cmd_state.exp_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  return cmd_parse();
}

int which_entry() {
  if (int rc = which_parse_using()) return rc;
  const bool all = opt_find("all", 1, false) > 0;
  if (int rc = opt_finish()) return rc;
  char ext[13];
  path_suffix(ext, cmd_using, sizeof ext);
  if (!ext[0]) return which_cmd(all);
  if (strcmp(ext, ".ado") == 0) {
    path_rmsuffix(cmd_using);
    return which_cmd(all);
  }
  const std::string typed = cmd_using;
  if (!path_nuvrasuffix(cmd_using)) {
    out_line_in(OUT_ERROR, {"file ", typed.c_str(), " not allowable filetype"});
    return 610;
  }
  std::string base = typed;
  base.resize(base.size() - strlen(ext));
  return search_adopath(typed, base, ext, all);
}
