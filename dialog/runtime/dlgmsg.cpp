// Message handling.  An action line may run while a command is being
// parsed (dialogs get their events whenever the engine pumps messages), so
// the tokenizer is saved around every line and put back afterwards.
#include "dialog/runtime/dlgmsg.h"

#include <cstring>
#include <string>
#include <vector>

#include "dialog/lang/dlgread.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/program/dlgprog.h"
#include "viewer/viewer.h"
#include "engine/class/clsdot.h"
#include "engine/class/clsobject.h"
#include "engine/core/cells.h"
#include "engine/core/text.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/gui.h"

// Runs action lines: handle_message points the tokenizer at a private copy of the line, and
// dispatch chooses the route by its first word. Scripts send each of their lines back through
// handle_message, programs go to dlg_program_exec, and member paths run through dlg_run_method on
// the control or the dialog. This depth is shared by scripts and programs, including those started
// by dlg_program_run, so whoever raises it must lower it by one when done. Repeated click actions
// are limited separately, by the msgcount member of the control.
int dlg_nest_depth = 0;

namespace {

void trace_line(const char *a, const char *b) {
  if (!debug) return;
  // The output class is global, so it is put back after the trace; otherwise the next command
  // output would carry the wrong class.
  const unsigned char cls = out_class;
  out_class = OUT_TEXT;
  (void)out_text(a);
  if (b) (void)out_text(b);
  (void)out_newline();
  out_class = cls;
}

// The member name of a script or program action, refused (empty) when
// more follows it or the nesting is too deep.
cls_key block_member(cls_key rck, std::string *name) {
  *name = dlg_word();
  // The second dlg_word must come back empty, which enforces a single argument. The depth is
  // tested before it is raised: at 20 a block still starts and makes it 21, and the next one is
  // refused.
  if (!dlg_word().empty() || dlg_nest_depth > DLG_NEST_MAX || name->empty()) return CLS_NULL;
  cls_key k = cls_member_key(rck, name->c_str());
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  return k;
}

bool run_script(const ctrlinfo *ctx) {
  std::string name;
  const cls_key lines = block_member(ctx->rck, &name);
  if (!lines) return false;
  ++dlg_nest_depth;
  // The last index is read again on each pass, since a line of the script may lengthen or shorten
  // the array.
  for (int32_t i = 0; i <= cls_array_lastindex(lines); ++i) {
    const char *s = cls_get_string(cls_array_get(lines, i), nullptr);
    if (!s) continue;
    const std::string line = s;  // the script may change its own array
    (void)handle_message(ctx, line.c_str());
  }
  --dlg_nest_depth;
  // True means that the script was found and run; the results of its lines are not passed on.
  return true;
}

bool run_program(const ctrlinfo *ctx) {
  std::string name;
  const cls_key lines = block_member(ctx->rck, &name);
  if (!lines) return false;
  // The command built here is thrown away: an action runs a program for its effects, while
  // dlg_program_run hands the command to its caller.
  std::vector<char> cmd(DLG_CMD_SIZE);
  char ctl[DLG_CTLNAME_SIZE];
  ++dlg_nest_depth;
  (void)dlg_program_exec(cmd.data(), name.c_str(), lines, ctx->rck, ctl, true);
  --dlg_nest_depth;
  return true;
}

bool dispatch(const ctrlinfo *ctx) {
  const std::string kw = dlg_word();
  if (kw == ".") return false;
  // An action line needs a control, so it fails when the context has none; gaction runs the same
  // syntax on the dialog.
  if (kw == "action") return ctx->cck && dlg_run_method(tok_rest(), ctx->cck) == 0;
  if (kw == "gaction") return dlg_run_method(tok_rest(), ctx->rck) == 0;
  if (kw == "script") return run_script(ctx);
  if (kw == "program") return run_program(ctx);
  if (kw == "view") return viewer_dialog_help() == 0;
  // The word just read is the start of the member path itself, so it goes back before the rest of
  // the line is taken.
  tok_unget();
  return dlg_run_method(tok_rest(), ctx->rck) == 0;
}

}  // namespace

// The result is a copy, so it stays valid when further tokens are read.
std::string dlg_word() {
  const char *t = tok_next(tok_chars_std);
  return t[0] == '"' ? t + 1 : t;
}

bool handle_message(const ctrlinfo *ctx, const char *text) {
  if (!text || !*txt_skip_spaces(text)) return false;
  // Leading blanks go before the cut, so they do not use up the length limit.
  std::string line = txt_skip_spaces(text);
  if (line.size() > DLG_ACTION_MAX) line.resize(DLG_ACTION_MAX);
  trace_line("handle_message { : ", line.c_str());
  tok_fullstate saved;
  tok_save_all(&saved);
  // The tokenizer works inside this buffer, so buf must live until tok_restore_all has pointed it
  // elsewhere.
  std::vector<char> buf(line.begin(), line.end());
  buf.push_back('\0');
  tok_set(buf.data());
  const bool ok = dispatch(ctx);
  tok_restore_all(&saved);
  trace_line("} end handle_message", nullptr);
  return ok;
}

bool handle_message_guarded(const ctrlinfo *ctx, const char *text, const char *label) {
  const cls_key count = cls_member_key(ctx->cck, "msgcount");
  if (!count) return handle_message(ctx, text);
  // Counts this run in. With msgcount at 0 or 1, n is 1 or 2 and the action runs; at 2, n is 3 and
  // it is refused.
  const double n = cls_get_double(count) + 1;
  if (n > 2) {
    if (debug) {
      const unsigned char cls = out_class;
      out_class = OUT_ERROR;
      (void)out_text("possible endless loop prevented in ");
      (void)out_text(label);
      (void)out_newline();
      out_class = cls;
    }
    return true;
  }
  (void)dlg_set_num(ctx->cck, "msgcount", n);
  const bool ok = handle_message(ctx, text);
  // The count is read again because the action may have changed it. If the action set it to 0, the
  // result would be -1, and that or a missing value is stored as 0.
  const double after = dlg_get_num(ctx->cck, "msgcount") - 1;
  (void)dlg_set_num(ctx->cck, "msgcount", !is_missing(after) && after > 0 ? after : 0);
  return ok;
}

int dlg_run_method(const char *line, cls_key obj) {
  // The line may change the busy flag, so the caller's value is kept. The windows are told that
  // the engine is ready only if it was idle before the call.
  const unsigned char busy = cmd_busy;
  while (*line == '.' || *line == ' ') ++line;
  const std::string copy = line;  // the tokenizer is pointed at the line
  std::vector<char> buf(copy.begin(), copy.end());
  buf.push_back('\0');
  const int rc = cls_exec_on(buf.data(), obj);
  cmd_busy = busy;
  if (!busy) gui_set_ready();
  return rc;
}

int dlg_program_run(cls_key dialog, const char *name, char *buffer, int *flag, char *ctlname) {
  // The outputs are cleared before any check, so the 9996 and 9016 exits leave no old text behind.
  buffer[0] = '\0';
  if (ctlname) ctlname[0] = '\0';
  if (flag) *flag = 0;
  if (dlg_nest_depth > DLG_NEST_MAX) {
    dlg_debug_msg("program nested too deeply");
    return 9996;
  }
  const cls_key lines = cls_member_key(dialog, name);
  if (!lines) {
    if (debug) {
      const std::string msg = std::string("program ") + name + " not found";
      dlg_debug_msg(msg.c_str());
    }
    return 9016;
  }
  // A local flag receives the answer, so that the caller may pass a null flag.
  bool closed = false;
  ++dlg_nest_depth;
  const int rc = dlg_program_exec(buffer, name, lines, dialog, ctlname, false, &closed);
  --dlg_nest_depth;
  if (flag && closed) *flag = 1;
  return rc;
}
