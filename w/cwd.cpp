// The working folder, its saved slots and the pwd and cd commands.  Paths
// are kept whole: a folder deeper than any fixed buffer is read back in
// full or refused, never cut into the name of another folder.
#include "w/cwd.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {
std::string cwd_slots[2];

// Prints text and a newline as plain text.
void print_plain(const std::string &text) { out_line_in(OUT_TEXT, {text.c_str()}); }
}  // namespace

bool get_cwd(std::string *out) {
  out->clear();
  // getcwd(NULL, 0) sizes the buffer itself, however deep the folder.
  char *p = getcwd(nullptr, 0);
  if (!p) return false;
  *out = p;
  free(p);
  return true;
}

void cwd_save(int slot) {
  std::string now;
  if ((slot == CWD_RUN || slot == CWD_DIALOG) && get_cwd(&now)) cwd_slots[slot] = std::move(now);
}

bool cwd_restore(int slot) {
  if (slot != CWD_RUN && slot != CWD_DIALOG) return false;
  const std::string &dir = cwd_slots[slot];
  return !dir.empty() && chdir(dir.c_str()) == 0;
}

const std::string &cwd_slot(int slot) {
  static const std::string none;
  return slot == CWD_RUN || slot == CWD_DIALOG ? cwd_slots[slot] : none;
}

void cwd_slot_set(int slot, const std::string &folder) {
  if (slot == CWD_RUN || slot == CWD_DIALOG) cwd_slots[slot] = folder;
}

int cd_change(std::string *path, bool quiet) {
  if (path->empty()) return 170;
  if (chdir(path->c_str()) != 0) {
    if (quiet) return 170;
    out_line_in(OUT_ERROR, {"unable to change to ", path->c_str()});
    return 170;
  }
  std::string full;
  if (!get_cwd(&full)) return 0;
  *path = full;
  gui_status_set(full.c_str());
  if (!quiet) print_plain(full);
  return 0;
}

int pwd_cmd() {
  if (cmd_state.by_pass) return err_report(190);
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  std::string dir;
  if (!get_cwd(&dir)) {
    out_line_in(OUT_ERROR, {"Windows refuses to provide that information"});
    return 9001;
  }
  print_plain(dir);
  return 0;
}

int cd_cmd() {
  if (cmd_state.by_pass) return err_report(190);
  if (!tok_skip_spaces()[0]) return pwd_cmd();
  // The name is read into a full line, so that a deep folder is taken
  // whole rather than refused or cut.
  LineBuffer buf;
  if (!buf.p) return 9710;
  tok_next_into(buf.p, tok_chars_file, false);
  std::string path = buf.p[0] == '"' ? buf.p + 1 : buf.p;
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  return cd_change(&path, false);
}
