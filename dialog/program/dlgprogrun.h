// What the three parts of the PROGRAM interpreter share: the state of one
// run, the resolved reference to a control, the append operation and the
// helpers that read controls; the statements and the conditions use them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dialog/runtime/dlgwindow.h"
#include "engine/class/clsstore.h"

// Control names of a PROGRAM are shorter than this.
constexpr int DLG_PNAME_SIZE = 170;

// The kind of a referenced control's value.
enum : int32_t { DLG_T_STR = 1, DLG_T_NUM = 2, DLG_T_OTHER = 3 };

// The state of one run.
struct dlg_progdata {
  char *curstring = nullptr;  // cmdstring, or optstring between beginoptions and endoptions
  int32_t cmdlen = 0;         // capacity of cmdstring including the terminator
  cls_key prog = CLS_NULL;
  cls_key dlg = CLS_NULL;
  char errname[DLG_PNAME_SIZE] = "";
  char *cmdstring = nullptr;
  char *optstring = nullptr;
  int32_t cmdused = 0;
  int32_t optused = 0;
  int32_t rc = 0;
  char rcname[DLG_PNAME_SIZE] = "";
  int32_t lastrc = 0;
  int32_t line = 0;
  int32_t *curused = nullptr;
  int32_t nlines = 0;
  bool xi = false;
  bool allowxi = false;
  bool inweight = false;
  bool closed = false;  // the dialog closed or its object went: the run ends
  bool quiet_refs = false;  // conditions of a skipped block: no messages
  int32_t if_depth = 0;
  dlg_watch watch{};
  std::vector<char> linebuf;
};

// A control named by a statement, resolved.
struct dlg_objref {
  int32_t kind = 0;
  int32_t ctlkind = 0;
  cls_key key = CLS_NULL;
  char name[DLG_PNAME_SIZE] = "";
  bool hidden = false;
  bool disabled = false;
};

// Prints the text and a line end in the error class while debug is on.
void dlg_prog_msg(const std::string &text);

[[nodiscard]] int dlg_addtocmd(dlg_progdata *pd, bool lead, const char *text, bool trail);
// True when the tokenizer holds no further word on the line.
bool dlg_prog_at_end();
// 0 at the end of the line, else 9002 with its message.
[[nodiscard]] int dlg_prog_end_check();

[[nodiscard]] int dlg_objref_expect(dlg_progdata *pd, dlg_objref *ref, bool quiet);
[[nodiscard]] int dlg_objref_read(dlg_progdata *pd, dlg_objref *ref, const char *word);
[[nodiscard]] int dlg_objref_resolve(dlg_progdata *pd, dlg_objref *ref, const char *name,
                                     bool allow_other, bool quiet);
// Blanks and one leading dot off; 9011 empty, 9010 too long (each quiet or not).
[[nodiscard]] int dlg_name_normalize(const char *in, char *out, bool quiet);
std::string dlg_objref_value(const dlg_objref *ref);
std::string dlg_objref_altvalue(const dlg_objref *ref);
double dlg_objref_number(const dlg_objref *ref);
bool dlg_objref_isdefault(const dlg_objref *ref);
[[nodiscard]] int dlg_objref_kind_check(const dlg_objref *ref, int32_t kind);
// A value quoted for a command: compound quotes around one holding a
// double quote, plain ones around any other.
std::string dlg_quote_value(const std::string &v);
std::string dlg_trim(const std::string &s);

[[nodiscard]] int dlg_program_line(dlg_progdata *pd, bool execute);
[[nodiscard]] int dlg_program_if(dlg_progdata *pd, bool execute);
[[nodiscard]] int dlg_cond_eval(dlg_progdata *pd, const char *text, const char *end, bool *truth);

// The statements that read controls and append to the command.
[[nodiscard]] int dlg_st_option(dlg_progdata *pd, bool hidden_too);
[[nodiscard]] int dlg_st_optionarg(dlg_progdata *pd, bool hidden_too);
[[nodiscard]] int dlg_st_put(dlg_progdata *pd);
[[nodiscard]] int dlg_st_varlist(dlg_progdata *pd);
[[nodiscard]] int dlg_st_require(dlg_progdata *pd);
[[nodiscard]] int dlg_st_ifexp(dlg_progdata *pd, int which);
[[nodiscard]] int dlg_st_inrange(dlg_progdata *pd);
[[nodiscard]] int dlg_st_weight(dlg_progdata *pd);
[[nodiscard]] int dlg_st_repfile(dlg_progdata *pd);
