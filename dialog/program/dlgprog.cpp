// The PROGRAM interpreter: runs the lines of one PROGRAM into a command
// buffer and an options buffer, records the first failure, finishes the
// command, resolves the controls that statements name, and runs the
// statements that steer a run and deliver commands.
#include "dialog/program/dlgprog.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/lang/dlgread.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/program/dlgprogrun.h"
#include "dialog/runtime/dlgbutton.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/text.h"
#include "engine/interp/frontend.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/window.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/bridge.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"

namespace {

// Also the size of the options buffer. dlg_addtocmd checks both buffers against pd->cmdlen alone,
// so this must never be smaller than DLG_CMD_SIZE, or an append to the options could run past
// their end.
constexpr int32_t LINE_SIZE = 5000;

// The output class is global state, so the old one is put back once the text is out.
void print_in(unsigned char cls, const std::string &text) {
  const unsigned char saved = out_class;
  out_class = cls;
  (void)out_text(text.c_str());
  out_class = saved;
}

// The run's record of a statement's result; true when the run stops.
bool note_rc(dlg_progdata *pd, int r) {
  // The first failure stays unless a code from 9000 up replaces it: 101 followed by 198 leaves
  // 101, 101 followed by 9001 leaves 9001. The value -1 means a plain exit and resets the record
  // to 0.
  if (r != 0 && (pd->rc == 0 || r >= 9000 || r == -1)) {
    pd->rc = r == -1 ? 0 : r;
    txt_lcopy(pd->rcname, pd->errname, DLG_PNAME_SIZE);
  }
  // Cleared after every result, so that a control named by one statement is not blamed for the
  // failure of a later one.
  pd->errname[0] = '\0';
  // Zero and negative codes other than -1 let the run go on; -1 and positive codes stop it.
  return r != 0 && !(r < 0 && r != -1);
}

// The text pointer and the length pointer must change together. curused points into the run state
// itself, so a dlg_progdata must not be copied or moved during a run.
void use_cmd(dlg_progdata *pd) {
  pd->curstring = pd->cmdstring;
  pd->curused = &pd->cmdused;
}

void trim_command(dlg_progdata *pd) {
  while (pd->cmdused > 0 && pd->cmdstring[pd->cmdused - 1] == ' ') --pd->cmdused;
  pd->cmdstring[pd->cmdused] = '\0';
}

// The command finished as at the end of a run: the xi prefix, the options
// after a comma, trailing blanks off.  Each step's failure is recorded.
void finish_command(dlg_progdata *pd) {
  // A beginoptions block may still be open here, and dlg_addtocmd appends to whichever buffer is
  // current.
  use_cmd(pd);
  if (pd->xi) {
    // The copy is needed because the prefix overwrites the start of the same buffer. With "regress
    // y x" the result is "xi: regress y x"; the blank comes from the lead argument.
    const std::string old = pd->cmdstring;
    std::strcpy(pd->cmdstring, "xi:");
    pd->cmdused = 3;
    (void)note_rc(pd, dlg_addtocmd(pd, true, old.c_str(), false));
  }
  if (pd->optstring[0]) {
    // Trimming first puts the comma right against the last word: "regress y " becomes "regress y,
    // " and then, with the option robust, "regress y, robust". The options are not tried if the
    // comma did not fit.
    trim_command(pd);
    int r = dlg_addtocmd(pd, false, ",", true);
    if (!r) r = dlg_addtocmd(pd, true, pd->optstring, false);
    (void)note_rc(pd, r);
  }
  trim_command(pd);
}

// The xi flags belong to the command text and go with it. The choice of current buffer is left
// alone, so a clear inside an options block does not end the block.
void clear_cmd(dlg_progdata *pd) {
  pd->cmdstring[0] = '\0';
  pd->cmdused = 0;
  pd->xi = pd->allowxi = false;
}
void clear_opt(dlg_progdata *pd) {
  pd->optstring[0] = '\0';
  pd->optused = 0;
}

// The flag changes only when nothing follows the word; a stray argument gives 9002 and leaves it
// as it was.
int st_flag(dlg_progdata *, bool *flag) {
  if (int r = dlg_prog_end_check()) return r;
  *flag = true;
  return 0;
}

int st_beginoptions(dlg_progdata *pd) {
  if (int r = dlg_prog_end_check()) return r;
  // There is no separate flag for an open block: the current buffer being optstring is what marks
  // it, here and in endoptions, clear and nuvra.
  if (pd->curstring == pd->optstring) {
    dlg_prog_msg("beginoptions cannot be nested");
    return 9011;
  }
  pd->curstring = pd->optstring;
  pd->curused = &pd->optused;
  return 0;
}

int st_endoptions(dlg_progdata *pd) {
  if (int r = dlg_prog_end_check()) return r;
  if (pd->curstring == pd->cmdstring) {
    dlg_prog_msg("too many endoptions");
    return 9012;
  }
  use_cmd(pd);
  return 0;
}

int st_clear(dlg_progdata *pd) {
  const std::string w = tok_next(tok_chars_prog);
  if (w.empty()) {
    clear_cmd(pd);
    clear_opt(pd);
    return 0;
  }
  if (!dlg_prog_at_end()) return 9002;
  const bool cur_is_opt = pd->curstring == pd->optstring;
  // The word curstring means the buffer being appended to at this moment, so inside an options
  // block it clears the options and outside it the command. The word cmdstring clears the command
  // from either place.
  if (w == "cmdstring" || (w == "curstring" && !cur_is_opt))
    clear_cmd(pd);
  else if (w == "optstring" || w == "curstring")
    clear_opt(pd);
  else
    return 9002;
  return 0;
}

// Returns -1 for a stop without error, which note_rc turns into code 0, or the positive number
// given. run_lines does not call finish_command after an exit, so options gathered until then are
// not joined to the command.
int st_exit(dlg_progdata *) {
  const std::string w = tok_next(tok_chars_prog);
  if (w.empty()) return -1;
  size_t i = w[0] == '-' || w[0] == '+' ? 1 : 0;
  // At most nine digits after the sign, so the largest number is 999999999 and std::stoi cannot
  // overflow. A sign alone is refused.
  if (i == w.size() || w.size() - i > 9) return 9002;
  for (size_t j = i; j < w.size(); ++j)
    if (w[j] < '0' || w[j] > '9') return 9002;
  if (!dlg_prog_at_end()) return 9002;
  const int n = std::stoi(w);
  // Both 0 and -1 mean a plain stop; any other negative number, such as -5, is a syntax error.
  if (n == 0 || n == -1) return -1;
  return n > 0 ? n : 9002;
}

int st_call(dlg_progdata *pd) {
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.rck = pd->dlg;
  // The message is the whole rest of the line, taken as text and not word by word.
  const std::string rest = txt_skip_spaces(tok_rest());
  const bool ok = handle_message(&ci, rest.c_str());
  // The message may have closed the dialog, so this is asked before anything else reads it.
  // run_lines acts on the flag, whatever the result was.
  if (dlg_watch_closed(pd->watch)) pd->closed = true;
  return ok ? 0 : 9997;
}

int st_close(dlg_progdata *pd) {
  if (int r = dlg_prog_end_check()) return r;
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.rck = pd->dlg;
  ctrlinfo_resolve(&ci, 1);
  dlg_press_cancel(ci.hr, pd->dlg);
  // Set without asking the watch: after a close statement the run ends at this line.
  pd->closed = true;
  return 0;
}

UiId dialog_window(const dlg_progdata *pd) { return dlg_get_id(pd->dlg, "_dlg_hwnd"); }

int st_stopbox(dlg_progdata *pd) {
  const UiId hr = dialog_window(pd);
  const int r = stopbox_parse_show(hr, false);
  if (r == 0) return 0;
  if (r == 1) return 9998;
  dlg_prog_msg("program syntax error");
  return 9002;
}

// What nuvra's finishing changes, put back when the command cannot go.
struct buffers_copy {
  // in_opt is needed because finish_command always leaves the command as the current buffer, even
  // when the statement stood inside an options block.
  std::string cmd, opt;
  bool xi, allowxi, in_opt;
};

// Finishes the command and delivers it in one of three ways: through the command window, with
// hidden queue through submit_command, or with hidden alone or hidden immediate by running it at
// once. A delivery that is refused puts the buffers back; one that goes through empties them for
// the next command.
int st_nuvra(dlg_progdata *pd) {
  bool hidden = false, queue = false;
  const std::string w1 = tok_next(tok_chars_prog);
  if (!w1.empty()) {
    if (w1 != "hidden") {
      dlg_error_msg(("nuvra; " + w1 + " invalid modifier").c_str());
      return 9002;
    }
    hidden = true;
    const std::string w2 = tok_next(tok_chars_prog);
    if (!w2.empty()) {
      // An unknown second word becomes w3 itself and is refused below; after queue or immediate,
      // w3 is the next word, which must be absent. So "hidden later" complains about later, and
      // "hidden queue now" about now.
      const std::string w3 = w2 == "queue" || w2 == "immediate" ? tok_next(tok_chars_prog) : w2;
      if (!w3.empty()) {
        dlg_error_msg(("nuvra hidden; " + w3 + " invalid modifier").c_str());
        return 9002;
      }
      queue = w2 == "queue";
    }
  }
  // Taken after the modifiers are checked and before finish_command, which changes both the text
  // and the current buffer.
  const buffers_copy saved{pd->cmdstring, pd->optstring, pd->xi, pd->allowxi,
                           pd->curstring == pd->optstring};
  finish_command(pd);
  const std::string cmd = pd->cmdstring;
  // Read before the command runs, because a command run at once can close the dialog that holds
  // this member.
  const UiId owner = dialog_window(pd);
  bool refused = false;
  if (!hidden) {
    // Room for the text and Enter (and the clearing key of a console).
    if ((uint64_t)cmd.size() + 2 > keyq_room()) {
      refused = true;
    } else {
      cmdwin_set_text(cmd.c_str());
      cmdwin_submit();
    }
  } else if (queue) {
    // The silent marker, the text and Enter go whole or not at all.
    if ((uint64_t)cmd.size() + 2 > keyq_room())
      refused = true;
    else
      submit_command(cmd.c_str(), gui_gedi_debug_level() >= 3);
  } else {
    dlg_set_wait_cursor(true);
    int rc = 0;
    refused = !run_command_now(cmd.c_str(), &rc, gui_gedi_debug_level() >= 3);
    dlg_set_wait_cursor(false);
    // Only a command that really ran has a return code; a refusal keeps the code of the previous
    // one.
    if (!refused) pd->lastrc = rc;
    if (dlg_watch_closed(pd->watch)) pd->closed = true;
  }
  if (refused) {
    txt_lcopy(pd->cmdstring, saved.cmd.c_str(), pd->cmdlen);
    // The lengths must match the restored text, since dlg_addtocmd writes at the recorded length
    // and does not search for the terminator.
    pd->cmdused = (int32_t)std::strlen(pd->cmdstring);
    txt_lcopy(pd->optstring, saved.opt.c_str(), LINE_SIZE);
    pd->optused = (int32_t)std::strlen(pd->optstring);
    pd->xi = saved.xi;
    pd->allowxi = saved.allowxi;
    // finish_command has already selected the command buffer, so only an open options block needs
    // to be selected again.
    if (saved.in_opt) {
      pd->curstring = pd->optstring;
      pd->curused = &pd->optused;
    }
    return dlg_busy_box(owner);
  }
  // Delivery also ends an open options block, so an endoptions after it fails with 9012 unless a
  // new beginoptions came between.
  use_cmd(pd);
  clear_cmd(pd);
  clear_opt(pd);
  return 0;
}

using statement_fn = int (*)(dlg_progdata *);
// One statement word and its function. The function starts with the tokenizer just past the word
// and returns 0, -1 to exit, or an error code.
struct statement {
  const char *word;
  statement_fn run;
};

// dlg_program_line searches this from the top for an exact match, so words are case sensitive and
// their order does not matter. The lambdas fix the extra argument where several words share one
// function.
const statement statements[] = {
    {"allowxi", [](dlg_progdata *pd) { return st_flag(pd, &pd->allowxi); }},
    {"beginoptions", st_beginoptions},
    {"by", [](dlg_progdata *pd) { return dlg_st_ifexp(pd, 1); }},
    {"bysort", [](dlg_progdata *pd) { return dlg_st_ifexp(pd, 2); }},
    {"call", st_call},
    {"clear", st_clear},
    {"close", st_close},
    {"endoptions", st_endoptions},
    {"exit", st_exit},
    {"hoption", [](dlg_progdata *pd) { return dlg_st_option(pd, true); }},
    {"hoptionarg", [](dlg_progdata *pd) { return dlg_st_optionarg(pd, true); }},
    {"if", [](dlg_progdata *pd) { return dlg_program_if(pd, true); }},
    {"ifexp", [](dlg_progdata *pd) { return dlg_st_ifexp(pd, 0); }},
    {"inrange", dlg_st_inrange},
    {"nuvra", st_nuvra},
    {"option", [](dlg_progdata *pd) { return dlg_st_option(pd, false); }},
    {"optionarg", [](dlg_progdata *pd) { return dlg_st_optionarg(pd, false); }},
    {"put", dlg_st_put},
    {"repfile", dlg_st_repfile},
    {"require", dlg_st_require},
    {"stopbox", st_stopbox},
    {"varlist", dlg_st_varlist},
    {"weight", dlg_st_weight},
    {"xi", [](dlg_progdata *pd) { return st_flag(pd, &pd->xi); }},
};

// The box that explains an empty required field.
void required_box(const dlg_progdata *pd) {
  // Pieces of the message: P is the part put in front, S the separator before the label. With
  // several tabs the result reads: On the "Main" tab, then a new line and "Variable" must be
  // filled in.
  const std::string Q = "\"";
  std::string S = "\n", P;
  char title[DLG_PNAME_SIZE];
  const std::string L = dlg_ctrl_errlabel(pd->dlg, pd->rcname, title);
  const std::string T = std::string(title).substr(0, 129);
  cls_key tabs = cls_member_key(pd->dlg, "_dlg_tablist");
  if (tabs) (void)cls_deref(&tabs, nullptr, nullptr, nullptr);
  // The tab is named only if the count is not 1, as a dialog with a single page needs no hint
  // where to look.
  const int32_t npages = tabs ? cls_array_lastindex(tabs) + 1 : 0;
  const UiId hr = dialog_window(pd);
  // A disabled window cannot be used to mend the field, so the text first sends the user to the
  // dialog named by the first page label, or to "another" if there is no label.
  if (hr && ui().window_enabled && !ui().window_enabled(hr)) {
    const char *t = dlg_first_page_label(pd->dlg);
    const std::string label = std::string(t ? t : "").substr(0, 129);
    const std::string W = label.empty() ? " another" : " the " + Q + label + Q;
    P = "An error exists on" + W + " dialog.\nReturn to that dialog and resolve the issue before "
        "proceeding.\n\nDetails:  ";
    S = " ";
  }
  std::string msg;
  if (!L.empty())
    msg = P + (!T.empty() && npages != 1 ? "On the " + Q + T + Q + " tab," : "") + S + Q + L + Q +
          " must be filled in.";
  else if (!T.empty())
    msg = "On the " + Q + T + Q + " tab," + S + "a required field is not filled in";
  else
    msg = "A required field is not filled in";
  (void)stopbox_owned(BOX_STOP, hr, msg.c_str());
}

}  // namespace

void dlg_prog_msg(const std::string &text) { dlg_debug_msg(text.c_str()); }

// Looks ahead by reading a word and handing it back, so the caller can still read it.
bool dlg_prog_at_end() {
  const char *t = tok_next(tok_chars_prog);
  if (!t[0]) return true;
  tok_unget();
  return false;
}

int dlg_prog_end_check() {
  if (dlg_prog_at_end()) return 0;
  dlg_prog_msg("program syntax error");
  return 9002;
}

// Appends text to the current buffer with at most one blank at the joint. Blanks at the end of the
// buffer and the start of the text count as a request for a lead blank: "regress  " plus "  y"
// gives "regress y". On failure the buffer and its length stay unchanged.
int dlg_addtocmd(dlg_progdata *pd, bool lead, const char *text, bool trail) {
  const auto len = (int32_t)std::strlen(text);
  // Measured with leading blanks included, before any are stripped. A single piece that is too
  // long gives 9004; a total that is too long gives 9003 below.
  if (len >= pd->cmdlen) {
    if (debug) {
      char msg[80];
      std::snprintf(msg, sizeof msg, "addtocmd: len=%d >= pd->cmdlen=%d", len, pd->cmdlen);
      dlg_prog_msg(msg);
    }
    return 9004;
  }
  int32_t cur = *pd->curused;
  while (cur > 0 && pd->curstring[cur - 1] == ' ') {
    --cur;
    lead = true;
  }
  while (*text == ' ') {
    ++text;
    lead = true;
  }
  const auto n = (int32_t)std::strlen(text);
  // A buffer never starts with a separating blank.
  if (cur == 0) lead = false;
  const int32_t need = (lead ? 1 : 0) + n + (trail ? 1 : 0);
  // Equality is refused too, which keeps one byte for the terminator: with cmdlen 5000 the text
  // holds at most 4999 characters.
  if (cur + need >= pd->cmdlen) {
    dlg_prog_msg("resulting command too long");
    return 9003;
  }
  char *p = pd->curstring + cur;
  if (lead) *p++ = ' ';
  // The text must not lie in the part of the buffer being written, which is why finish_command
  // passes a copy of the old command.
  std::memcpy(p, text, (size_t)n);
  p += n;
  if (trail) *p++ = ' ';
  *p = '\0';
  *pd->curused = cur + need;
  return 0;
}

int dlg_program_line(dlg_progdata *pd, bool execute) {
  const char *text = cls_get_string(cls_array_get(pd->prog, pd->line), nullptr);
  // The tokenizer works on this buffer, which the next line overwrites. A longer line is cut to
  // fit.
  txt_lcopy(pd->linebuf.data(), text ? text : "", LINE_SIZE);
  if (debug) print_in(OUT_TEXT, std::string(">> ") + pd->linebuf.data() + "\n");
  tok_set(pd->linebuf.data());
  const std::string word = tok_next(tok_chars_prog);
  // In a skipped block only an if is still processed. Other lines are not checked, so an unknown
  // word there raises no error.
  if (!execute) return word == "if" ? dlg_program_if(pd, false) : 0;
  // Empty lines and lines starting with an asterisk do nothing.
  if (word.empty() || word[0] == '*') return 0;
  for (const statement &s : statements)
    if (word == s.word) return s.run(pd);
  dlg_prog_msg("invalid cmd");
  return 9001;
}

// Runs the lines of the program until the last, an exit, a failure or the
// dialog's closing.
static void run_lines(dlg_progdata *pd) {
  // The position lives in the run state, so a statement that moves pd->line makes the loop
  // continue from there.
  for (pd->line = 0; pd->line < pd->nlines; ++pd->line) {
    const int r = dlg_program_line(pd, true);
    // A closed dialog ends the loop but still reaches finish_command, which works on the buffers
    // alone. An exit code is recorded as 0 here, so it does not wipe an earlier failure.
    if (pd->closed) {
      (void)note_rc(pd, r == -1 ? 0 : r);
      break;
    }
    // An exit or a failure leaves the command as built so far, without the xi prefix and the
    // options.
    if (note_rc(pd, r)) {
      pd->errname[0] = '\0';
      return;
    }
  }
  finish_command(pd);
}

int dlg_program_exec(char *cmd, const char *name, cls_key lines, cls_key dialog, char *ctlname,
                     bool report, bool *closed) {
  (void)name;
  if (closed) *closed = false;
  tok_fullstate saved;
  // The tokenizer state is shared, and a run may start while a caller is in the middle of a line;
  // the state is restored as soon as the lines have run.
  tok_save_all(&saved);
  std::vector<char> opt(LINE_SIZE, '\0');
  dlg_progdata pd;
  pd.cmdlen = (int32_t)DLG_CMD_SIZE;
  pd.cmdstring = cmd;
  cmd[0] = '\0';
  pd.optstring = opt.data();
  use_cmd(&pd);
  if (lines) (void)cls_deref(&lines, nullptr, nullptr, nullptr);
  pd.prog = lines;
  pd.dlg = dialog;
  // Without lines the loop does not run, and the result is an empty command with code 0.
  pd.nlines = lines ? cls_array_lastindex(lines) + 1 : 0;
  pd.watch = dlg_watch_of(dialog);
  pd.linebuf.assign(LINE_SIZE, '\0');
  run_lines(&pd);
  tok_restore_all(&saved);
  if (ctlname) txt_lcopy(ctlname, pd.rcname, (int)DLG_CTLNAME_SIZE);
  if (debug && pd.rc) {
    char head[32];
    std::snprintf(head, sizeof head, "error %d\n", pd.rc);
    print_in(OUT_ERROR, std::string(head) + "cmd was |" + cmd + "|\n");
  }
  if (closed) *closed = pd.closed;
  // required_box reads members of the dialog, so it must not run once the dialog is closed.
  if (report && pd.rc == 101 && !pd.closed) required_box(&pd);
  return pd.rc;
}

// ---- object references ----------------------------------------------------------

int dlg_name_normalize(const char *in, char *out, bool quiet) {
  while (*in == ' ') ++in;
  // Only one dot is dropped: ".main.x" becomes "main.x", and "..x" becomes ".x".
  if (*in == '.') ++in;
  std::string name = in;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) {
    if (!quiet) dlg_prog_msg("name invalid (0 length)");
    return 9011;
  }
  // At most 169 characters pass, so the copy below fits an out buffer of DLG_PNAME_SIZE bytes,
  // which the caller must supply.
  if (name.size() >= (size_t)DLG_PNAME_SIZE) {
    if (!quiet) dlg_prog_msg("name |" + name + "| too long");
    return 9010;
  }
  std::strcpy(out, name.c_str());
  return 0;
}

// Codes 2, 5 and 14 fall to DLG_T_OTHER; dlg_objref_resolve refuses them unless the caller allows
// such controls.
static int32_t kind_of_code(int32_t code) {
  switch (code) {
    case 3: case 6: case 7: case 8: case 9: case 10: case 12: case 13: case 16: return DLG_T_STR;
    case 1: case 4: case 11: case 15: case 17: return DLG_T_NUM;
    default: return DLG_T_OTHER;
  }
}

int dlg_objref_resolve(dlg_progdata *pd, dlg_objref *ref, const char *name, bool allow_other,
                       bool quiet) {
  quiet = quiet || pd->quiet_refs;
  *ref = dlg_objref{};
  txt_lcopy(ref->name, name, DLG_PNAME_SIZE);
  cls_key k = cls_find_key_from(pd->dlg, name);
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  // Not found has its own code, 9016, because read_group treats it differently from a control of
  // the wrong type.
  if (!k) {
    if (!quiet) dlg_prog_msg(std::string("object ") + name + " not found");
    return 9016;
  }
  const int32_t code = dlg_ctrl_kind(k);
  if (code == 0) {
    if (!quiet) dlg_prog_msg(std::string("object ") + name + " not of known type");
    return 9013;
  }
  if ((code == 2 || code == 5 || code == 14) && !allow_other) {
    if (!quiet) dlg_prog_msg(std::string("object ") + name + " unable to be used in this context");
    return 9013;
  }
  ref->key = k;
  ref->ctlkind = code;
  ref->kind = kind_of_code(code);
  ref->disabled = dlg_get_num(k, "disabled") == 1;
  // A disabled control counts as hidden too, so testing hidden covers both; the disabled field
  // tells them apart.
  ref->hidden = dlg_get_num(k, "hidden") == 1 || ref->disabled;
  return 0;
}

// A group form: or(names...) or radio(prefix names...), the word "(" next.
static int read_group(dlg_progdata *pd, dlg_objref *ref, bool radio) {
  (void)tok_next(tok_chars_prog);  // the "("
  std::string prefix;
  int count = 0, rc = 0;
  dlg_objref last, found;
  bool have = false;
  for (;;) {
    const std::string w = tok_next(tok_chars_prog);
    // The list ends at the closing parenthesis or at the end of the line.
    if (w.empty() || w == ")") break;
    if (radio && prefix.empty()) {
      if (w.size() >= (size_t)DLG_PNAME_SIZE) return 9008;
      prefix = w;
      continue;
    }
    // With radio(main r1 r2) the names looked up are main.r1 and main.r2.
    std::string full = radio ? prefix + "." + w : w;
    if (full.size() >= (size_t)DLG_PNAME_SIZE) return 9008;
    char name[DLG_PNAME_SIZE];
    if (int r = dlg_name_normalize(full.c_str(), name, false)) return r;
    ++count;
    dlg_objref one;
    int r = dlg_objref_resolve(pd, &one, name, false, false);
    // While a weight is being read, a radio button the dialog does not have is passed over. The
    // code is kept in case none of the names exists.
    if (r == 9016 && radio && pd->inweight) {
      rc = r;
      continue;
    }
    if (r) return r;
    last = one;
    rc = 0;
    // After a match the remaining names are still read and resolved, so the tokenizer ends past
    // the group and a bad name is still reported. A hidden control cannot be the match.
    if (have || one.hidden) continue;
    if ((r = dlg_objref_kind_check(&one, radio ? DLG_T_NUM : DLG_T_STR))) return r;
    // A radio button matches when its number is 1, a text control when its value is more than
    // blanks. For or(a b c) with a blank, b hidden and c holding x, the result is c.
    const bool filled =
        radio ? dlg_objref_number(&one) == 1 : !!*txt_skip_spaces(dlg_objref_value(&one).c_str());
    if (filled) {
      found = one;
      have = true;
    }
  }
  if ((radio && prefix.empty()) || count == 0) return 9008;
  // With no match the last control resolved stands for the group, so the caller gets a valid
  // reference to an unfilled control. No key at all means every name was passed over.
  if (!last.key) return rc ? rc : 9008;
  *ref = have ? found : last;
  return 0;
}

int dlg_objref_read(dlg_progdata *pd, dlg_objref *ref, const char *word) {
  const std::string w = word;
  // Only a following parenthesis makes these words a group; otherwise they are ordinary control
  // names.
  if ((w == "or" || w == "radio") && *tok_skip_spaces() == '(') return read_group(pd, ref, w == "radio");
  char name[DLG_PNAME_SIZE];
  if (int r = dlg_name_normalize(word, name, false)) return r;
  return dlg_objref_resolve(pd, ref, name, false, false);
}

int dlg_objref_expect(dlg_progdata *pd, dlg_objref *ref, bool quiet) {
  const std::string w = tok_next(tok_chars_prog);
  if (w.empty()) {
    if (!quiet) dlg_prog_msg("nothing found where <ename> expected");
    return 9015;
  }
  return dlg_objref_read(pd, ref, w.c_str());
}

std::string dlg_objref_value(const dlg_objref *ref) {
  const cls_key v = cls_member_key(ref->key, "value");
  int type = 0;
  const char *s = v ? cls_get_string(v, &type) : nullptr;
  return s ? s : "";
}

std::string dlg_objref_altvalue(const dlg_objref *ref) {
  const char *s = cls_member_string(ref->key, "altvalue");
  return s ? s : "";
}

double dlg_objref_number(const dlg_objref *ref) {
  const cls_key v = cls_member_key(ref->key, "value");
  // A value that is absent or not stored as a number reads as missing, so a caller needs no type
  // check first.
  return v && cls_typeof(v) == CLS_DOUBLE ? cls_get_double(v) : sys_missing;
}

bool dlg_objref_isdefault(const dlg_objref *ref) {
  const cls_key d = cls_member_key(ref->key, "defaultval");
  // A control without a default never counts as being at its default, even when its value is
  // empty.
  if (!d) return false;
  if (ref->kind == DLG_T_STR) {
    const char *s = cls_get_string(d, nullptr);
    return s && dlg_objref_value(ref) == s;
  }
  if (ref->kind == DLG_T_NUM)
    return cls_typeof(d) == CLS_DOUBLE && dlg_objref_number(ref) == cls_get_double(d);
  return false;
}

int dlg_objref_kind_check(const dlg_objref *ref, int32_t kind) {
  if (ref->kind == kind) return 0;
  dlg_prog_msg(std::string(ref->name) + " not type " + (kind == DLG_T_STR   ? "T_STR"
                                                        : kind == DLG_T_NUM ? "T_NUM"
                                                                            : "???"));
  return 9003;
}

std::string dlg_quote_value(const std::string &v) {
  // The value say "hi" contains double quotes, which would end a plain quoted string early, so it
  // gets the compound form.
  if (v.find('"') != std::string::npos) return "`\"" + v + "\"'";
  return "\"" + v + "\"";
}

std::string dlg_trim(const std::string &s) {
  // Only blanks are removed, not tabs. Text of blanks alone must return here, before npos is used
  // as a position.
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}
