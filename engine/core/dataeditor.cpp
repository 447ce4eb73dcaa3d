// The Data Editor's back end.  Every operation runs between edop_begin and
// edop_finish: nothing prints while it runs, a failure puts the counts of
// observations, variables and columns back and shows its stop box, and a
// success counts as a change of the data and echoes its log as commands.
#include "engine/core/dataeditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/colmoves.h"
#include "engine/core/datamem.h"
#include "engine/core/preserve.h"
#include "engine/core/rename.h"
#include "engine/core/sortcmd.h"
#include "engine/core/sortlist.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dropkeep.h"
#include "engine/datacmd/retype.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/output/output.h"
#include "w/msgbox.h"

namespace {

// Entries past this limit are dropped by edlog_push without failing the operation. A wide gap of
// new columns still fits, because edlog_push_gen folds neighbouring byte columns into one entry.
constexpr int ED_LOG_MAX = 20;
constexpr unsigned char ED_SILENT = 5;  // output threshold while an operation runs

// Kinds of log entry, each echoed as one command.
enum : uint8_t {
  LOG_GEN_BYTE = 2,   // var..value: columns added
  LOG_SET_OBS = 3,    // value: the new count
  LOG_DROP_COL = 4,   // the operation's text: the dropped name
  LOG_DROP_OBS = 5,   // value: the observation
  LOG_DROP_IF = 6,
  LOG_SORT = 7,
  LOG_DROP_VAR = 8,
  LOG_GEN_STR = 9,    // value: the observation
  LOG_REPLACE_STR = 10,
  LOG_GEN_NUM = 11,
  LOG_REPLACE_NUM = 12,
  LOG_RENAME = 13,    // the operation's text: the old name
  LOG_LABEL = 14,
  LOG_FORMAT = 15,
};

// Holds numbers only. Names and types are looked up when the log is echoed, after the operation,
// so var must be the variable's number as it stands at the end, not one from before a drop or
// move.
struct EdLogEntry {
  uint8_t kind;
  int16_t var;
  int32_t value;
};

// The state of one operation, living on ed_run's stack: the counts to return to on failure, the
// log to echo on success, and one text shared by all the log entries.
struct EditOp {
  int code = 0;  // 0, or the failure's code
  unsigned char threshold = 0;
  bool quiet = false;
  int32_t nobs = 0, nvar = 0, ncols = 0;
  int32_t changes = 0;  // the data-change counter at the start
  int nlog = 0;
  EdLogEntry log[ED_LOG_MAX] = {};
  std::string text;  // the cell text, name, label or format involved
  std::string name;  // the name the failure message shows
};

// Spans the time from ed_begin to ed_end and is shared by all operations. The columns hold
// variable numbers, so whatever drops or moves a variable must renumber them too.
struct EdState {
  int bits = 0;
  int32_t level_preserve = -1;  // the level's active preserve, set aside
  bool preserved = false;       // the editor holds a snapshot of its own
  std::vector<int32_t> columns; // variable number of each column
};
EdState ed;

// ---- The operation frame ---------------------------------------------------------------

void edop_begin(EditOp &op) {
  op.threshold = out_threshold;
  out_threshold = ED_SILENT;
  op.nobs = dataset.N;
  op.nvar = var_table.count;
  op.ncols = (int32_t)ed.columns.size();
  op.changes = data_change_count;
}

// Only records the failure and returns the bit. The caller passes ED_FAILED up, and edop_finish
// does the undoing and shows the box.
int edop_fail(EditOp &op, int code, std::string name = {}) {
  op.code = code;
  op.name = std::move(name);
  return ED_FAILED;
}

void edlog_push(EditOp &op, uint8_t kind, int var, int32_t value = 0) {
  if (op.nlog < ED_LOG_MAX) op.log[op.nlog++] = {kind, (int16_t)var, value};
}

// A byte column added: joins the last entry when it is the next variable.
void edlog_push_gen(EditOp &op, int var) {
  // With variables 5, 6 and 7 added in turn, the first makes an entry {5, 5} and the next two
  // raise its value to 7, so one entry stands for all three.
  if (op.nlog > 0 && op.log[op.nlog - 1].kind == LOG_GEN_BYTE && op.log[op.nlog - 1].value + 1 == var)
    ++op.log[op.nlog - 1].value;
  else
    edlog_push(op, LOG_GEN_BYTE, var, var);
}


const char *name_of(int v) { return var_table.names[v - 1]; }

void echo_line(const std::string &line) { out_line_in(OUT_TEXT, {line.c_str()}); }

// Runs after the operation has succeeded, so a renamed or retyped variable shows its new name and
// type. An old or dropped name can only come from op.text.
void edlog_echo(const EditOp &op) {
  const std::string quoted = "\"" + op.text + "\"";
  // A blank cell was stored as missing, and an empty right-hand side would not be a command, so
  // the echo writes a dot.
  const std::string number = op.text.empty() ? "." : op.text;
  for (int k = 0; k < op.nlog; ++k) {
    const EdLogEntry &e = op.log[k];
    const std::string var = e.var > 0 && e.var <= var_table.count ? name_of(e.var) : "";
    const std::string in = " in " + std::to_string(e.value);
    const std::string type = e.var > 0 && e.var <= var_table.count ? type_name(var_table.types[e.var - 1]) : "";
    switch (e.kind) {
      case LOG_GEN_BYTE:
        // One entry can cover several variables: var 5 with value 7 echoes three gen byte lines.
        for (int v = e.var; v <= e.value && v <= var_table.count; ++v)
          echo_line(std::string("- gen byte ") + name_of(v) + " = .");
        break;
      case LOG_SET_OBS: echo_line("- set obs " + std::to_string(e.value)); break;
      case LOG_DROP_COL: echo_line("- drop " + op.text); break;
      case LOG_DROP_OBS: echo_line("- drop in " + std::to_string(e.value)); break;
      case LOG_DROP_IF:
        echo_line("- drop if " + var + " == " +
                  (type_is_str(var_table.types[e.var - 1]) ? quoted : op.text));
        break;
      case LOG_SORT: echo_line("- sort " + var); break;
      case LOG_DROP_VAR: echo_line("- drop " + var); break;
      case LOG_GEN_STR: echo_line("- gen " + type + " " + var + " = " + quoted + in); break;
      case LOG_REPLACE_STR: echo_line("- replace " + var + " = " + quoted + in); break;
      case LOG_GEN_NUM: echo_line("- gen " + type + " " + var + " = " + number + in); break;
      case LOG_REPLACE_NUM: echo_line("- replace " + var + " = " + number + in); break;
      case LOG_RENAME: echo_line("- rename " + op.text + " " + var); break;
      case LOG_LABEL: echo_line("- label var " + var + " " + quoted); break;
      case LOG_FORMAT: echo_line("- format " + var + " " + op.text); break;
      default: break;
    }
  }
  out_flush();
}

// The stop box of a failure, up to three lines by its code.
void edop_show_failure(const EditOp &op) {
  const std::string name = op.name;
  static const std::string rule1 = "Names are 1-32 characters long and start with";
  static const std::string rule2 = "a letter or underscore";
  std::string l1, l2, l3;
  switch (op.code) {
    case 100: l1 = "data full; unable to drop variable"; break;
    case 101: l1 = "data full; no room to add more variables"; break;
    case 102: l1 = "data full; no room to add more observations"; break;
    case 103: l1 = "data full; unable to drop observation"; break;
    case 104: l1 = "No; " + name + " is a numeric variable"; break;
    case 105: l1 = name + " is not a valid name", l2 = rule1, l3 = rule2; break;
    case 106: l1 = "Another variable is already named " + name; break;
    case 107: l1 = "The new name is too long.", l2 = rule1, l3 = rule2; break;
    case 108: l1 = "Variable does not exist yet.", l2 = "Put some data in the column first."; break;
    case 109: l1 = name.substr(0, 50) + " is not a valid display format."; break;
    default: l1 = "Edit:  error code " + std::to_string(op.code); break;
  }
  (void)stopbox(BOX_STOP, l1.c_str(), l2.c_str(), l3.c_str());
}

// Failure: the counts come back and the box is shown (none for a refused
// text in quiet mode); the result is 2 for that, 1 for another quiet
// failure, else 0.  Success: one change of the data and the echo; the bits.
int edop_finish(EditOp &op, int bits) {
  // The caller's threshold comes back first, before the box or the echo, which would otherwise run
  // under the silent one.
  out_threshold = op.threshold;
  if (bits & ED_FAILED) {
    // Operations add variables at the end of the table, so cutting back to the starting count
    // removes new columns and a leftover scratch variable alike.
    ed_cut_vars(op.nvar);
    // The count is only ever lowered here; observations already removed are not brought back.
    dataset.N = std::min(dataset.N, op.nobs);
    // New columns are appended at the end, so shortening the list is enough to forget them.
    if ((int32_t)ed.columns.size() > op.ncols) ed.columns.resize((size_t)op.ncols);
    if (op.code == 104 && op.quiet) return 2;
    edop_show_failure(op);
    return op.quiet ? 1 : 0;
  }
  // Both tests are needed: a new variable label returns no bits but leaves a log entry, and must
  // still count as a change.
  if (bits == 0 && op.nlog == 0) return 0;
  // One change of the data, however many the commands it ran counted.
  data_change_count = op.changes;
  data_touch();
  if ((ed.bits & ED_ECHO) && !op.quiet) edlog_echo(op);
  return bits;
}

// ---- Cells, observations and columns --------------------------------------------------

void put_empty_or_missing(int v, int32_t i) {
  // The buffer is zeroed to the full string size, so a string cell of whatever width up to
  // TYPE_STR_MAX can be filled from it.
  static const char blank[TYPE_STR_MAX + 1] = {};
  if (type_is_str(var_table.types[v - 1])) data_putstr(v, i, blank);
  else data_putnum(v, i, sys_missing);
}

// The text into a string cell, the rest of the cell cleared.
void put_text(int v, int32_t i, const std::string &text) {
  // Zeroing the whole buffer clears what follows the text, so a shorter text leaves nothing of the
  // longer one before it. Text beyond TYPE_STR_MAX is cut.
  char cell[TYPE_STR_MAX + 1] = {};
  memcpy(cell, text.data(), std::min(text.size(), (size_t)TYPE_STR_MAX));
  data_putstr(v, i, cell);
}

// Observations up to obs, one record kept free beyond them.
int edop_addobs(EditOp &op, int32_t obs) {
  // Never shrinks the data: an observation that already exists needs no work and logs nothing.
  if (obs <= dataset.N) return 0;
  // The sum is done in 64 bits so that obs + 1 cannot overflow. With room for 12 records and obs
  // 12, need is 1, which keeps the spare record.
  const int64_t need = (int64_t)obs + 1 - dataset.maxobs;
  if (need > 0 && data_growobs(need) != 0) return edop_fail(op, 102);
  for (int32_t i = dataset.N + 1; i <= obs; ++i)
    for (int v = 1; v <= var_table.count; ++v) put_empty_or_missing(v, i);
  // Raised only after the new rows are filled, and before any column is added, because edop_addvar
  // fills up to this count.
  dataset.N = obs;
  edlog_push(op, LOG_SET_OBS, 0, obs);
  return ED_OBS;
}

std::string ed_nextname() { return ed_new_var_name(1); }

// A new column of the type, filled with "" or missing: its variable, or 0.
int edop_addvar(EditOp &op, int type) {
  // Unlike its neighbours this returns a variable number, so 0 means failure and callers must turn
  // it into ED_FAILED themselves.
  const std::string name = ed_nextname();
  if (var_add(name.c_str(), type) != 0) return edop_fail(op, 101), 0;
  const int v = var_table.count;
  for (int32_t i = 1; i <= dataset.N; ++i) put_empty_or_missing(v, i);
  ed.columns.push_back(v);
  return v;
}

// Drops the variable of column c (0-based); with echo it is logged.
int edop_dropvar(EditOp &op, size_t c, bool echo) {
  // Also catches a column number below 1, which column() turns into the largest size_t.
  if (c >= ed.columns.size()) return 0;
  const int v = ed.columns[c];
  // The name is copied now because the variable is gone when the echo needs it.
  op.text = name_of(v);
  const int32_t nobs = dataset.N;
  var_table.vl_numbers[0] = v;
  var_table.vl_count = 1;
  if (vars_keep_drop(false) != 0) return edop_fail(op, 100);
  ed.columns.erase(ed.columns.begin() + (std::ptrdiff_t)c);
  // Later variables move down by one. Columns {3, 1, 2} losing variable 1 become {3, 2} and then
  // {2, 1}.
  for (int32_t &e : ed.columns)
    if (e > v) --e;
  if (echo) edlog_push(op, LOG_DROP_COL, 0);
  // The drop itself can change the number of observations, so the count taken before it decides
  // whether ED_OBS is reported.
  return dataset.N != nobs ? (ED_CELLS | ED_ATTRS | ED_OBS) : (ED_CELLS | ED_ATTRS);
}

// How the old values reach the new variable: ToString starts blank, Widen copies strings, Promote
// copies numbers.
enum class Retype { ToString, Widen, Promote };

// Column c gets a new variable of the type in place of its own: a scratch
// variable filled from the old one takes the old one's name, and the old
// one is dropped.
int edop_retype(EditOp &op, size_t c, int type, Retype how) {
  const int v = ed.columns[c];
  const int d = var_add_delete(type, true);
  if (d < 0) return edop_fail(op, 101);
  char text[TYPE_STR_MAX + 1];
  for (int32_t i = 1; i <= dataset.N; ++i) {
    // Nothing is copied here, so the caller must first make sure that the numeric column holds
    // only missing values.
    if (how == Retype::ToString) put_empty_or_missing(d, i);
    else if (how == Retype::Widen) put_text(d, i, data_getstr(v, i, text));
    else data_putnum(d, i, data_getnum(v, i));
  }
  // The value label's name is carried over only between numeric types.
  if (how == Retype::Promote) memcpy(var_table.label_names[d - 1], var_table.label_names[v - 1], VAR_NAME_SIZE);
  var_swapnames(v, d);
  ed.columns[c] = d;
  // The old variable is appended as a temporary extra column so that edop_dropvar can find it and
  // renumber the rest in the same pass.
  ed.columns.push_back(v);
  if (edop_dropvar(op, ed.columns.size() - 1, false) & ED_FAILED) {
    // The user's variable gets its name back before the new one goes.
    var_swapnames(v, d);
    ed.columns[c] = v;
    ed.columns.pop_back();
    return ED_FAILED;
  }
  const int nd = ed.columns[c];
  // The new variable goes to the old one's place. With columns {1, 2, 3, 4} and variable 2 retyped
  // as 5, the drop leaves {1, 4, 2, 3}; moving 4 to 2 then gives {1, 2, 3, 4} again. If the move
  // is not done, the numbers already stand right.
  if (!var_move(nd, v, false)) {
    for (int32_t &e : ed.columns) {
      if (e == nd) e = v;
      else if (e >= v && e < nd) ++e;
    }
  }
  return 0;
}

// A blank cell or a lone dot is a number too, with the value missing, so it can go into a numeric
// column.
struct CellText {
  bool number = false;
  double value = sys_missing;
  std::string text;  // the number as typed (trimmed), or the string without quotes
};

// Tries a number first, on the text without outer blanks, and falls back to a string that keeps
// them: " 12 " is the number 12 with text "12", while " ab " stays four characters long.
CellText ed_parsecell(const char *typed) {
  CellText t;
  std::string raw(typed, strnlen(typed, 245));
  const size_t a = raw.find_first_not_of(' '), b = raw.find_last_not_of(' ');
  const std::string trimmed = a == std::string::npos ? "" : raw.substr(a, b - a + 1);
  if (trimmed.empty() || trimmed == ".") {
    t.number = true;
    t.text = trimmed;
    return t;
  }
  double x;
  if (!parse_real(trimmed.c_str(), &x, true)) {
    t.number = true;
    t.value = x;
    t.text = trimmed;
    return t;
  }
  // The echo puts the text between double quotes, so a quote inside would end it early. Removing
  // them before the cut lets the limit count only characters that are stored.
  raw.erase(std::remove(raw.begin(), raw.end(), '"'), raw.end());
  if (raw.size() > (size_t)TYPE_STR_MAX) raw.resize(TYPE_STR_MAX);
  t.text = raw;
  return t;
}

// String types are numbered by their width, so this is also the type to ask for. An empty string
// still takes width 1.
int str_width(const CellText &t) { return std::max<int>(1, (int)t.text.size()); }

// Adds rows, then missing columns up to c, then changes the type if the value does not fit, and
// only then stores it. A failure at any step leaves the added rows and columns for edop_finish to
// take away.
int edop_setcell(EditOp &op, size_t c, int32_t obs, const char *old_text, const char *new_text) {
  // Leaving a cell unchanged must not count as an edit, so this comes before anything is added.
  if (strcmp(old_text, new_text) == 0) return 0;
  const CellText t = ed_parsecell(new_text);
  // Rows come before columns, so that a column added below is also filled for the new rows.
  int bits = edop_addobs(op, obs);
  if (bits & ED_FAILED) return bits;
  // With 3 columns and c at 5, byte columns fill indexes 3 and 4, and the typed value gets index 5
  // below.
  while (ed.columns.size() < c) {
    if (!edop_addvar(op, TYPE_BYTE)) return ED_FAILED;
    edlog_push_gen(op, var_table.count);
    bits |= ED_NEWCOL;
  }
  const bool new_col = c == ed.columns.size();
  if (new_col) {
    // The new column is made to fit its first value, so none of the retyping below is needed for
    // it.
    if (!edop_addvar(op, t.number ? type_needed_for(TYPE_BYTE, t.value) : str_width(t))) return ED_FAILED;
    bits |= ED_NEWCOL;
  }
  int v = ed.columns[c];
  // The new value may break the order, so the data may no longer claim to be sorted by this
  // variable.
  if (const int pos = sortlist_pos(v); pos >= 0) sortlist_cut(pos);
  const int type = var_table.types[v - 1];
  // The column's type decides, not the text: a number typed into a string column is stored as the
  // characters typed.
  if (type_is_str(type)) {
    if (type < str_width(t) && (edop_retype(op, c, str_width(t), Retype::Widen) & ED_FAILED))
      return ED_FAILED;
    v = ed.columns[c];
    put_text(v, obs, t.text);
    edlog_push(op, new_col ? LOG_GEN_STR : LOG_REPLACE_STR, v, obs);
  } else if (t.number) {
    const int wider = type_needed_for(type, t.value);
    // Only integer types are promoted, as when 1000 goes into a byte column; a column of another
    // numeric type keeps its type.
    if (type_is_integer(type) && wider != type && (edop_retype(op, c, wider, Retype::Promote) & ED_FAILED))
      return ED_FAILED;
    v = ed.columns[c];
    data_putnum(v, obs, t.value);
    edlog_push(op, new_col ? LOG_GEN_NUM : LOG_REPLACE_NUM, v, obs);
  } else {
    // Text may turn a numeric column into a string one only while it holds no values, since the
    // conversion would lose them. In quiet mode this refusal reaches the caller as 2.
    for (int32_t i = 1; i <= dataset.N; ++i)
      if (!is_missing(data_getnum(v, i))) return edop_fail(op, 104, name_of(v));
    if (edop_retype(op, c, str_width(t), Retype::ToString) & ED_FAILED) return ED_FAILED;
    v = ed.columns[c];
    put_text(v, obs, t.text);
    // The change of type is echoed as a drop and a gen. Both entries use the new variable's
    // number, which works because it has taken the old one's name.
    edlog_push(op, LOG_DROP_VAR, v);
    edlog_push(op, LOG_GEN_STR, v, obs);
  }
  // Set last, because a retype on the way leaves the dropped variable's name here.
  op.text = t.text;
  return bits | ED_CELLS;
}

// Observations of the range first..last removed as obs_keep_drop does for
// a command; the marker variable it adds goes again.
int ed_keep_drop(int mode, int ref_var, int32_t ref_obs, int32_t first, int32_t last) {
  const int32_t saved_first = obs_range.first, saved_last = obs_range.last;
  const uint8_t saved_in = obs_range.in_given, saved_if = obs_range.if_given;
  obs_range.first = first;
  obs_range.last = last;
  obs_range.in_given = 1;
  obs_range.if_given = 0;
  const int32_t nvar = var_table.count;
  const int rc = obs_keep_drop(mode, ref_var, ref_obs);
  ed_cut_vars(nvar);
  obs_range.first = saved_first;
  obs_range.last = saved_last;
  obs_range.in_given = saved_in;
  obs_range.if_given = saved_if;
  return rc;
}

int edop_dropobs(EditOp &op, int32_t obs) {
  if (obs < 1 || obs > dataset.N) return 0;
  if (ed_keep_drop(OBS_DROP, 0, 0, obs, obs) != 0) return edop_fail(op, 103);
  edlog_push(op, LOG_DROP_OBS, 0, obs);
  return ED_CELLS | ED_OBS;
}

// The observations to drop are found by comparing with the cell at obs; the text passed in serves
// only the echo.
int edop_dropif(EditOp &op, size_t c, int32_t obs, const char *text) {
  if (c >= ed.columns.size() || obs < 1 || obs > dataset.N) return 0;
  const int v = ed.columns[c];
  op.text = text;
  if (ed_keep_drop(OBS_DROP_EQUAL, v, obs, 1, dataset.N) != 0) return edop_fail(op, 103);
  edlog_push(op, LOG_DROP_IF, v);
  return ED_CELLS | ED_OBS;
}

std::string trimmed(const char *text) {
  std::string s = text;
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The tests go from the cheapest to the table's own: an unchanged name is no edit, then length,
// then inner blanks, and var_rename judges the rest.
int edop_rename(EditOp &op, size_t c, const char *typed) {
  if (c >= ed.columns.size()) return edop_fail(op, 108);
  const int v = ed.columns[c];
  const std::string name = trimmed(typed);
  if (name == name_of(v)) return 0;
  if (name.size() > (size_t)VAR_NAME_SIZE - 1) return edop_fail(op, 107, name);
  if (name.find(' ') != std::string::npos) return edop_fail(op, 105, name);
  // A copy is needed, as name_of points into the table that the rename changes.
  const std::string old = name_of(v);
  // Code 110 means that the name is taken; any other failure is shown as an invalid name.
  if (const int rc = var_rename(v, name.c_str())) return edop_fail(op, rc == 110 ? 106 : 105, name);
  op.text = old;
  edlog_push(op, LOG_RENAME, v);
  return ED_ATTRS;
}

// Returns 0 even on success, so the log entry alone tells edop_finish that the data changed.
// Quotes are removed because the echo adds its own, and the label is cut at 80 bytes.
int edop_varlabel(EditOp &op, size_t c, const char *typed) {
  if (c >= ed.columns.size()) return edop_fail(op, 108);
  const int v = ed.columns[c];
  std::string label = typed;
  label.erase(std::remove(label.begin(), label.end(), '"'), label.end());
  if (label.size() > 80) label.resize(80);
  char current[96];
  if (label == varlab_get_n(v, current, sizeof current)) return 0;
  if (const int rc = varlab_set(v, label.c_str())) return edop_fail(op, rc);
  op.text = label;
  edlog_push(op, LOG_LABEL, v);
  return 0;
}

int edop_format(EditOp &op, size_t c, const char *typed) {
  if (c >= ed.columns.size()) return edop_fail(op, 108);
  const int v = ed.columns[c];
  const std::string fmt = trimmed(typed);
  if (fmt == var_table.formats[v - 1]) return 0;
  FormatSpec spec;
  // The length is tested first so that the copy below cannot cut the format short. The parsed
  // result is not kept; parsing only proves that the format suits a string (2) or a number (1).
  if (fmt.size() >= (size_t)VAR_FORMAT_SIZE ||
      dfmt_parse(fmt.c_str(), type_is_str(var_table.types[v - 1]) ? 2 : 1, &spec))
    return edop_fail(op, 109, fmt);
  snprintf(var_table.formats[v - 1], VAR_FORMAT_SIZE, "%s", fmt.c_str());
  dataset.vars_changed = true;
  op.text = fmt;
  edlog_push(op, LOG_FORMAT, v);
  return ED_CELLS | ED_ATTRS;
}

int edop_sort(EditOp &op, size_t c) {
  if (c >= ed.columns.size()) return edop_fail(op, 108);
  const int v = ed.columns[c];
  // Read before sorting, as it names the order that the data had until now.
  const int16_t first = var_table.sort_list[0];
  if (first != v) {
    // A stable sort: observations of equal values keep their order.
    if (dataset.N > 0 && sort_cmd_stable(&v, 1, 1, dataset.N, true) != 0) return edop_fail(op, 101);
    // Ties keep their former order, so the old first key becomes the second. Sorting by 5 data
    // that was sorted by 2 gives the list 5, 2, 0; with no former order it is 5, 0.
    var_table.sort_list[0] = (int16_t)v;
    var_table.sort_list[1] = first;
    if (first) var_table.sort_list[2] = 0;
  }
  edlog_push(op, LOG_SORT, v);
  return ED_CELLS | ED_ATTRS | ED_OBS;
}

// Runs one operation under its permission bit.
template <class F>
int ed_run(int bit, F &&operation, bool quiet = false, int *refused = nullptr) {
  if (!(ed.bits & bit)) return 0;
  EditOp op;
  op.quiet = quiet;
  edop_begin(op);
  const int r = edop_finish(op, operation(op));
  if (refused) *refused = op.code ? r : 0;
  return op.code ? 0 : r;
}

// Turns a column number counted from 1 into an index. Below 1 it gives the largest size_t, which
// fails every test against the column count.
size_t column(int col) { return col < 1 ? (size_t)-1 : (size_t)col - 1; }

// Drops the editor's own snapshot, the data and their change counter
// staying as they are.
void ed_discard_snapshot() {
  if (ed.preserved && preserve_active != -1) (void)restore_do(3);
  ed.preserved = false;
}

}  // namespace

// Lowers the visible count for one call, so that the variables above keep are the ones dropped,
// and then puts it back for the command that is running.
void ed_cut_vars(int32_t keep) {
  const int32_t visible = cmd_state.nvars_visible;
  cmd_state.nvars_visible = keep;
  cmd_drop_unkept_vars();
  cmd_state.nvars_visible = visible;
}

// Gives the k-th free name from the current count upwards. With 3 variables and var4 taken, k = 1
// gives var5 and k = 2 gives var6.
std::string ed_new_var_name(int k) {
  for (int n = var_table.count + 1;; ++n) {
    std::string name = "var" + std::to_string(n);
    if (var_index(name.c_str()) == 0 && --k <= 0) return name;
  }
}

// Takes the columns from the variable list, which must be filled beforehand. The level's own
// preserve is hidden until ed_end, so that the editor's snapshots do not disturb it.
void ed_begin(int bits) {
  ed.bits = bits;
  ed.level_preserve = preserve_active;
  preserve_active = -1;
  ed.preserved = false;
  ed.columns.assign(var_table.vl_numbers, var_table.vl_numbers + var_table.vl_count);
}

void ed_end() {
  // Must come before the level's preserve is put back, or the discard would act on that one
  // instead.
  ed_discard_snapshot();
  preserve_active = ed.level_preserve;
  ed.level_preserve = -1;
}

const std::vector<int32_t> &ed_columns() { return ed.columns; }
void ed_set_columns(const std::vector<int32_t> &columns) { ed.columns = columns; }

int ed_dropvar(int col) {
  return ed_run(ED_DROP, [&](EditOp &op) { return edop_dropvar(op, column(col), true); });
}
int ed_dropobs(int32_t obs) {
  return ed_run(ED_DROP, [&](EditOp &op) { return edop_dropobs(op, obs); });
}
int ed_dropif(int col, int32_t obs, const char *text) {
  return ed_run(ED_DROP, [&](EditOp &op) { return edop_dropif(op, column(col), obs, text); });
}
int ed_setcell(int col, int32_t obs, const char *old_text, const char *new_text) {
  // Needed here because edop_setcell adds columns until it reaches the index, and the huge index
  // for a column below 1 would keep it adding.
  if (col < 1 || obs < 1) return 0;
  return ed_run(ED_EDIT, [&](EditOp &op) { return edop_setcell(op, column(col), obs, old_text, new_text); });
}
int ed_setcell_quiet(int col, int32_t obs, int *refused, const char *old_text, const char *new_text) {
  *refused = 0;
  // The caller's refused is cleared before this test, and ed_run leaves it alone when editing is
  // not permitted, so both cases read as no refusal.
  if (col < 1 || obs < 1) return 0;
  return ed_run(
      ED_EDIT, [&](EditOp &op) { return edop_setcell(op, column(col), obs, old_text, new_text); }, true,
      refused);
}
int ed_rename(int col, const char *name) {
  return ed_run(ED_EDIT, [&](EditOp &op) { return edop_rename(op, column(col), name); });
}
int ed_varlabel(int col, const char *label) {
  return ed_run(ED_EDIT, [&](EditOp &op) { return edop_varlabel(op, column(col), label); });
}
int ed_format(int col, const char *format) {
  return ed_run(ED_EDIT, [&](EditOp &op) { return edop_format(op, column(col), format); });
}
int ed_sort(int col) {
  return ed_run(ED_SORT, [&](EditOp &op) { return edop_sort(op, column(col)); });
}

// Returns true on failure. The earlier snapshot is dropped first, so after a failure there is none
// to restore. The four numbers are only kept for ed_restore to hand back.
bool ed_preserve(EdPreserved *state, int32_t a, int32_t b, int32_t c, int32_t d) {
  ed_discard_snapshot();
  const unsigned char threshold = out_threshold;
  out_threshold = ED_SILENT;
  const int rc = preserve_do(true);
  out_threshold = threshold;
  if (rc) {
    (void)stopbox(BOX_STOP, "Could not preserve; temporary file system error.",
                  "Exit the editor and type verinst.", "See installation instructions.");
    return true;
  }
  *state = EdPreserved{{a, b, c, d}, ed.columns};
  ed.preserved = true;
  out_line_in(OUT_TEXT, {"- preserve"});
  out_flush();
  return false;
}

// Returns 0 and leaves the four outputs untouched when there is no snapshot or the restore fails,
// and 3 when the data are back.
int ed_restore(EdPreserved *state, int32_t *a, int32_t *b, int32_t *c, int32_t *d) {
  if (!ed.preserved) return 0;
  const unsigned char threshold = out_threshold;
  out_threshold = ED_SILENT;
  const int rc = restore_do(5);
  out_threshold = threshold;
  if (rc) return 0;
  *a = state->view[0];
  *b = state->view[1];
  *c = state->view[2];
  *d = state->view[3];
  // The column list must come back with the data, as its variable numbers belong to the restored
  // table.
  ed.columns = state->columns;
  out_line_in(OUT_TEXT, {"- restore"});
  out_flush();
  return 3;
}

// Counts the observation itself, so values 3, 5, 3 with obs 1 give 2. A result of 0 comes from a
// column or observation outside the data.
int32_t ed_countequal(int col, int32_t obs) {
  const size_t c = column(col);
  if (c >= ed.columns.size() || obs < 1 || obs > dataset.N) return 0;
  const int v = ed.columns[c];
  int32_t n = 0;
  if (type_is_str(var_table.types[v - 1])) {
    char ref[TYPE_STR_MAX + 1], text[TYPE_STR_MAX + 1];
    data_getstr(v, obs, ref);
    for (int32_t i = 1; i <= dataset.N; ++i) n += strcmp(data_getstr(v, i, text), ref) == 0;
  } else {
    const double ref = data_getnum(v, obs);
    for (int32_t i = 1; i <= dataset.N; ++i) n += data_getnum(v, i) == ref;
  }
  return n;
}
