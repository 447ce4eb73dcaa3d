// The automation server's method logic: each method checks its arguments,
// asks one engine service and gives its (status, value) record.  Array
// replies are sized against the bus's message limit before they are built.
#include "editors/oleapp.h"

#include <csignal>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/prefix.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/matrix/matref.h"
#include "engine/session/cvalue.h"
#include "engine/session/exit.h"
#include "engine/session/mainloop.h"
#include "w/bridge.h"
#include "w/keyqueue.h"
#include "w/pump.h"
#include "w/uibackend.h"

// Answers calls by name through ole_methods, whose rows unpack the arguments and pass them to the
// ole_ functions below. Those clean up names with ole_trim or ole_name, query the engine and pack
// the outcome with the small with_ and status_only builders. Array replies charge a ReplyBudget
// against ole_reply_limit while they are put together and give OLE_NO_MEMORY once it is exceeded.
// Waiting for a free engine is the one part with state of its own: ole_free_event counts a wait
// and starts a timer, and ole_free_tick reports the waits when the engine is idle.
int64_t ole_reply_limit = 128ll * 1024 * 1024;
// Called with 1 once for every wait that ends; while it is null, waits end silently.
void (*ole_on_finish)(int) = nullptr;

namespace {

// Longer names are cut to this length, not refused.
constexpr size_t OLE_NAME_MAX = 32;

// The bytes a reply may still take: a header's worth to begin with, and
// each item's marshalled size (alignment included) as it is added.
struct ReplyBudget {
  int64_t used = 256;
  [[nodiscard]] bool add(int64_t bytes) {
    // The sum keeps the refused item, so once the limit is passed later non-negative additions
    // fail too. A total equal to the limit still fits.
    used += bytes;
    return used <= ole_reply_limit;
  }
};
// A variant item: its signature and the alignment of its value.
constexpr int64_t WRAP_BYTES = 8;

OleReply status_only(int32_t status) {
  OleReply r;
  r.status = status;
  return r;
}
OleReply with_int(int32_t status, int32_t value) {
  OleReply r;
  r.status = status;
  r.value.kind = OLE_I32;
  r.value.i = value;
  return r;
}
OleReply with_double(int32_t status, double value) {
  OleReply r;
  r.status = status;
  r.value.kind = OLE_DBL;
  r.value.d = value;
  return r;
}
// The status is left at the record's default, so this builder is for successful replies.
OleReply with_text(std::string text) {
  OleReply r;
  r.value.kind = OLE_STR;
  r.value.s = std::move(text);
  return r;
}

// A name argument: trimmed, then its first 32 bytes.
std::string ole_name(const char *text) {
  std::string s = ole_trim(text);
  if (s.size() > OLE_NAME_MAX) s.resize(OLE_NAME_MAX);
  return s;
}

// ---- pending waits -----------------------------------------------------------
int pending_waits = 0;
// 0 means that no timer runs. One timer serves however many waits are pending.
UiId wait_timer = 0;

// Adapts ole_free_tick to the timer's callback signature.
void tick_fired(void *) { ole_free_tick(); }

// ---- stored results ----------------------------------------------------------
constexpr int RES_CVALUE = -1;
// which selects the result class to search; RES_CVALUE sends the name to cvalue instead of
// res_find, so callers must test for it first.
struct ResultName {
  int which;
  std::string name;
};
// Splits "r(mean)" into RES_R and "mean". Text that fits none of the forms is kept whole as a
// RES_RETURN name.
ResultName result_name(const char *arg) {
  static constexpr struct {
    const char *prefix;
    int which;
  } forms[] = {{"e(", RES_E}, {"r(", RES_R}, {"s(", RES_S}, {"c(", RES_CVALUE}};
  const std::string a = ole_trim(arg);
  ResultName r{RES_RETURN, a};
  for (const auto &f : forms)
    if (a.size() >= 3 && a.compare(0, 2, f.prefix) == 0 && a.back() == ')') {
      // Takes off the two-character prefix and the closing parenthesis: 7 characters in "r(mean)"
      // leave 4. The test for at least 3 characters keeps this subtraction from wrapping, and
      // "r()" gives an empty name.
      r = {f.which, a.substr(2, a.size() - 3)};
      break;
    }
  // The cut comes after the form is removed, so the limit applies to the inner name.
  if (r.name.size() > OLE_NAME_MAX) r.name.resize(OLE_NAME_MAX);
  return r;
}

// ---- the dataset -------------------------------------------------------------
bool is_string_var(int64_t v) { return var_table.types[v - 1] <= 244; }
// Variables are numbered from 1 while the tables start at 0. This must hold before is_string_var
// or another lookup at v - 1; it also turns away the negative code of an unknown name.
bool var_in_range(int64_t v) { return v >= 1 && v <= var_table.count; }

// Bytes of a text item in an array: length, text, NUL, alignment.
int64_t text_bytes(size_t len, bool wrapped) {
  // A text of 5 characters is charged 13 bytes, or 21 when wrapped.
  return (int64_t)len + 8 + (wrapped ? WRAP_BYTES : 0);
}

// One variable's data over observations first to last into out.
int32_t variable_data(int64_t v, int64_t first, int64_t last, bool wrapped, ReplyBudget *budget,
                      OleValue *out) {
  *out = OleValue{};
  // out has been emptied by now, so a refused request leaves no old data behind.
  if (!var_in_range(v) || first < 1 || last > dataset.N) return OLE_BAD_ARG;
  const int64_t count = last - first + 1;
  // Refuses a reversed range such as 5 to 4, and with it any range over an empty dataset.
  if (count < 1) return OLE_BAD_ARG;
  // Built in a local and moved to out at the end, so running out of budget halfway does not hand
  // over a partial array.
  OleValue value;
  value.wrapped = wrapped;
  if (is_string_var(v)) {
    value.kind = OLE_ARR_STR;
    char cell[260];
    for (int64_t i = 0; i < count; ++i) {
      data_getstr((int)v, (int)(first + i), cell);
      const size_t len = strlen(cell);
      // String lengths differ, so each cell is charged as it is read and before it is stored.
      if (!budget->add(text_bytes(len, wrapped))) return OLE_NO_MEMORY;
      value.sv.emplace_back(cell, len);
    }
  } else {
    // Numbers have a fixed size, so the whole column is charged before the array is allocated:
    // 1,000,000 observations cost 8,000,000 bytes, or 16,000,000 wrapped.
    if (!budget->add(count * (8 + (wrapped ? WRAP_BYTES : 0)))) return OLE_NO_MEMORY;
    value.kind = OLE_ARR_DBL;
    value.dv.resize((size_t)count);
    for (int64_t i = 0; i < count; ++i) value.dv[(size_t)i] = data_getnum((int)v, (int)(first + i));
  }
  *out = std::move(value);
  return OLE_S_OK;
}

// One item per variable: its name, label, attached set name or type.
enum { PER_NAME, PER_LABEL, PER_VALLABEL, PER_TYPE };
OleReply per_variable(int what, bool wrapped) {
  OleReply r;
  ReplyBudget budget;
  OleValue v;
  v.wrapped = wrapped;
  // Types go out as bytes and the other three as strings. The kind is set before the loop, so a
  // dataset without variables still gives an array of the right kind, with no items.
  v.kind = what == PER_TYPE ? OLE_ARR_U8 : OLE_ARR_STR;
  for (int k = 1; k <= var_table.count; ++k) {
    if (what == PER_TYPE) {
      if (!budget.add(1 + (wrapped ? WRAP_BYTES : 0))) return status_only(OLE_NO_MEMORY);
      v.bv.push_back(var_table.types[k - 1]);
      continue;
    }
    // A variable without a label yields an empty string and is not skipped, which keeps item k - 1
    // belonging to variable k.
    const char *label = what == PER_LABEL ? varlab_find(var_table.names[k - 1]) : nullptr;
    const char *text = what == PER_NAME    ? var_table.names[k - 1]
                       : what == PER_LABEL ? (label ? label : "")
                                           : var_table.label_names[k - 1];
    if (!budget.add(text_bytes(strlen(text), wrapped))) return status_only(OLE_NO_MEMORY);
    v.sv.emplace_back(text);
  }
  r.value = std::move(v);
  return r;
}

// The values (texts false) or the texts of a value-label set.
OleReply value_label_arrays(const char *arg, bool texts, bool wrapped) {
  const std::string name = ole_name(arg);
  const int32_t n = vlab_count(name.c_str());
  // An unknown set and one without entries are both refused here, so n is positive from this point
  // on.
  if (n <= 0) return status_only(OLE_BAD_ARG);
  const int32_t *values = nullptr, *offsets = nullptr;
  const char *area = nullptr;
  if (vlab_arrays(name.c_str(), &values, &area, &offsets, n) != 0) return status_only(OLE_E_FAIL);
  OleReply r;
  ReplyBudget budget;
  r.value.wrapped = wrapped;
  if (!texts) {
    // A wrapped integer is charged 16 bytes against 4 for a plain one, so ten values cost 160 or
    // 40.
    if (!budget.add((int64_t)n * (4 + (wrapped ? WRAP_BYTES + 4 : 0))))
      return status_only(OLE_NO_MEMORY);
    r.value.kind = OLE_ARR_I32;
    r.value.iv.assign(values, values + n);
    return r;
  }
  r.value.kind = OLE_ARR_STR;
  for (int32_t i = 0; i < n; ++i) {
    // The texts lie in one shared area and offsets[i] is where the i-th begins. They are copied
    // into the reply, which therefore does not depend on the engine's storage.
    const char *t = area + offsets[i];
    if (!budget.add(text_bytes(strlen(t), wrapped))) return status_only(OLE_NO_MEMORY);
    r.value.sv.emplace_back(t);
  }
  return r;
}

// The variable number of a name argument; a negative code when none.
int64_t variable_of(const char *arg) { return var_indexchk(ole_name(arg).c_str(), false); }

// Observation arguments that the interface declares unsigned are handed on
// as signed 32-bit values: 2^31 and above are out of range.
int64_t as_signed(int64_t n) { return (int32_t)(uint32_t)n; }

}  // namespace

// ---- filters -------------------------------------------------------------------

std::string ole_trim(const char *text) {
  // A null argument counts as empty text, so the callers need no check of their own.
  if (!text) return {};
  static constexpr const char *space = " \t\r\n\v\f";
  const std::string s = text;
  const size_t a = s.find_first_not_of(space);
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(space) - a + 1);
}

// The word must start with the minimum and be a prefix of the full word. With "pro" and "program",
// "prog" passes, while "pr" is too short and "programs" too long.
bool ole_is_abbrev(const char *word, const char *minimum, const char *full) {
  return strncmp(word, minimum, strlen(minimum)) == 0 && strncmp(full, word, strlen(word)) == 0;
}

bool ole_is_program_define(const char *command) {
  const std::string c = ole_trim(command);
  // Both keywords must be followed by a space: "pro de x" is recognised, while "program define"
  // with nothing after it is not.
  const size_t blank = c.find(' ');
  if (blank == std::string::npos) return false;
  if (!ole_is_abbrev(c.substr(0, blank).c_str(), "pro", "program")) return false;
  // Trimming again skips extra blanks between the two keywords, so the next search finds the end
  // of the second word and not a gap.
  const std::string rest = ole_trim(c.c_str() + blank);
  const size_t next = rest.find(' ');
  if (next == std::string::npos) return false;
  return ole_is_abbrev(rest.substr(0, next).c_str(), "de", "define");
}

bool ole_is_input(const char *command) {
  const std::string c = ole_trim(command);
  // Without a space find gives npos and substr takes the whole command, so "input" alone matches
  // too.
  return ole_is_abbrev(c.substr(0, c.find(' ')).c_str(), "inp", "input");
}

// ---- command execution ----------------------------------------------------------

OleReply ole_do_command(const char *command) {
  const std::string c = ole_trim(command);
  // Measured after trimming, so blanks around the command do not count towards the limit.
  if (c.size() > OLE_COMMAND_MAX) return with_int(OLE_BAD_ARG, 1004);
  // Commands that begin with these four characters are reported as done without being run.
  if (c.compare(0, 4, "exit") == 0) return with_int(OLE_S_OK, 0);
  // These are not run either. The status is still OLE_S_OK, so a client has to look at the value
  // to notice.
  if (ole_is_program_define(c.c_str()) || ole_is_input(c.c_str())) return with_int(OLE_S_OK, 10001);
  int rc = 0;
  // Refused while a line executes: the client is told so and retries once
  // the engine is free, rather than having its command dropped.
  if (!run_command_now(c.c_str(), &rc, true)) return with_int(OLE_BUSY, 0);
  // The status tells whether the command was run and the value carries its return code; a command
  // that fails in the engine still gives OLE_S_OK.
  return with_int(OLE_S_OK, rc);
}

// Queues the command as input and returns at once, so the value 0 means that it was queued, not
// that it succeeded. A client learns of the end through ole_engine_free or a wait.
OleReply ole_do_command_async(const char *command) {
  const std::string c = ole_trim(command);
  if (c.size() > OLE_COMMAND_MAX) return with_int(OLE_BAD_ARG, 1004);
  // The whole command and its Enter, or nothing: a cut line would wait in
  // the queue to be glued to the next one.
  if ((uint64_t)keyq_room() < c.size() + 1) return with_int(OLE_BUSY, 0);
  submit_command(c.c_str(), true);
  return with_int(OLE_S_OK, 0);
}

// An empty queue is part of the test because a command from ole_do_command_async may be queued and
// not yet started; without it a wait could end before that command runs.
bool ole_engine_free() { return !keyq_not_empty() && !cmd_busy && !eng_toplevel_running; }

void ole_free_event() {
  ++pending_waits;
  // Started for the first wait and left alone for later ones. A backend without timers leaves the
  // wait pending until ole_free_tick is called in some other way.
  if (!wait_timer && ui().timer_start) wait_timer = ui().timer_start(10, tick_fired, nullptr);
}

void ole_free_tick() {
  // While the engine is busy the timer keeps running and the next tick tests again.
  if (pending_waits == 0 || !ole_engine_free()) return;
  // The count is taken and cleared, and the timer stopped, before any callback runs. A callback
  // that asks for another wait thus starts a fresh count and timer, and its wait is not wiped out
  // afterwards.
  const int n = pending_waits;
  pending_waits = 0;
  if (wait_timer && ui().timer_stop) ui().timer_stop(wait_timer);
  wait_timer = 0;
  for (int i = 0; i < n; ++i)
    if (ole_on_finish) ole_on_finish(1);
}

int ole_pending_waits() { return pending_waits; }

// Drops the waits without calling ole_on_finish, unlike ole_free_tick.
void ole_reset() {
  pending_waits = 0;
  if (wait_timer && ui().timer_stop) ui().timer_stop(wait_timer);
  wait_timer = 0;
}

// Calls the break handler directly as a plain function; no signal is raised.
void ole_set_break() { break_signal_handler(SIGINT); }

void ole_show(int mode) {
  // Just the low 16 bits of the mode count, so 65537 acts as 1. Values other than 1 and 2, 0
  // included, show the window.
  switch ((uint16_t)mode) {
    case 1:
      gui_initial_show = GUI_HIDDEN;
      gui_show_main(GUI_HIDDEN);
      break;
    case 2:
      gui_initial_show = GUI_MINIMISED;
      gui_show_main(GUI_MINIMISED);
      break;
    default:
      // A minimised window is restored, a hidden one shown: both normal.
      gui_show_main(GUI_SHOWN);
      gui_initial_show = GUI_SHOWN;
      break;
  }
}

void ole_release() {
  // Both flags are set before the exit call so that code run by it already finds them set.
  cmd_shutting_down = 1;
  cmd_exit_app = 1;
  eng_exit_process(0);
}

// ---- macros, scalars, stored results ------------------------------------------------

OleReply ole_macro_value(const char *arg) {
  LineBuffer buf;
  if (!buf.p) return status_only(OLE_NO_MEMORY);
  // The text is copied into the reply before buf goes out of scope, so the result may point into
  // the buffer.
  return with_text(macro_get_full(ole_name(arg).c_str(), buf.p));
}

OleReply ole_scalar_type(const char *arg) {
  int32_t len = 0;
  // An unknown scalar is not an error here: the value is 0 for none, 1 for a number and 2 for a
  // string. A length of 0 marks a numeric scalar.
  if (scalar_lookup(ole_name(arg).c_str(), &len) != 0) return with_int(OLE_S_OK, 0);
  return with_int(OLE_S_OK, len == 0 ? 1 : 2);
}

OleReply ole_scalar_numeric(const char *arg) {
  const std::string name = ole_name(arg);
  int32_t len = 0;
  // A missing scalar and a string one are both bad arguments, while a read that fails afterwards
  // gives OLE_E_FAIL. The failing replies carry sys_missing as their value.
  if (scalar_lookup(name.c_str(), &len) != 0 || len != 0)
    return with_double(OLE_BAD_ARG, sys_missing);
  double x = sys_missing;
  if (scalar_getnum(name.c_str(), &x, true) != 0) return with_double(OLE_E_FAIL, sys_missing);
  return with_double(OLE_S_OK, x);
}

OleReply ole_scalar_string(const char *arg) {
  const std::string name = ole_name(arg);
  int32_t len = 0;
  // The reverse of the numeric case: a length of 0 means a number, which is refused.
  if (scalar_lookup(name.c_str(), &len) != 0 || len == 0) return status_only(OLE_BAD_ARG);
  char text[245];
  if (scalar_getstr(name.c_str(), text, sizeof text, true) != 0) return status_only(OLE_E_FAIL);
  return with_text(text);
}

OleReply ole_return_type(const char *arg) {
  const ResultName r = result_name(arg);
  if (r.which == RES_CVALUE) {
    double num;
    const char *text;
    const int kind = cvalue(r.name.c_str(), &num, &text);
    // The codes agree with those for stored results below: 0 none, 1 number, 2 string. Code 3, a
    // matrix, can come from res_find alone.
    return with_int(OLE_S_OK, kind == CVAL_NUMBER ? 1 : kind == CVAL_STRING ? 2 : 0);
  }
  const int found = res_find(r.which, r.name.c_str());
  return with_int(OLE_S_OK, found == RES_NUMBER   ? 1
                            : found == RES_STRING ? 2
                            : found == RES_MATRIX ? 3
                                                  : 0);
}

// Replies with OLE_S_OK whatever is found; for a c() name that is not a number the value is
// sys_missing, so a client that must tell the cases apart asks ole_return_type first.
OleReply ole_return_numeric(const char *arg) {
  const ResultName r = result_name(arg);
  if (r.which == RES_CVALUE) {
    double num = sys_missing;
    const char *text;
    return with_double(OLE_S_OK,
                       cvalue(r.name.c_str(), &num, &text) == CVAL_NUMBER ? num : sys_missing);
  }
  (void)res_find(r.which, r.name.c_str());
  // Takes no name: it reads what the res_find just above located, so no other search may come
  // between the two calls.
  return with_double(OLE_S_OK, res_found_num());
}

OleReply ole_return_string(const char *arg) {
  const ResultName r = result_name(arg);
  if (r.which == RES_CVALUE) {
    double num;
    const char *text;
    // A c() value that is not a string is refused, whereas the other classes go on to whatever
    // text res_found_text gives.
    if (cvalue(r.name.c_str(), &num, &text) != CVAL_STRING) return status_only(OLE_BAD_ARG);
    char out[499];
    return with_text(cvalue_text(r.name.c_str(), out, sizeof out));
  }
  LineBuffer buf;
  if (!buf.p) return status_only(OLE_NO_MEMORY);
  (void)res_find(r.which, r.name.c_str());
  // As with the number, this depends on the res_find directly before it. The text is copied while
  // buf still exists.
  return with_text(res_found_text(buf.p, (size_t)line_bufsize));
}

// ---- matrices ----------------------------------------------------------------------

OleReply ole_matrix_data(const char *arg, bool wrapped) {
  const std::string name = ole_name(arg);
  int64_t n = 0;
  // With 3 as the last argument n serves as the number of elements; elsewhere 1 is passed for rows
  // and 2 for columns.
  if (mat_ref_dims(name.c_str(), &n, 3) != 0) return status_only(OLE_E_FAIL);
  ReplyBudget budget;
  // Charged before the resize, so an oversized matrix is refused without allocating its copy.
  // Twelve elements cost 96 bytes, or 192 wrapped.
  if (!budget.add(n * (8 + (wrapped ? WRAP_BYTES : 0)))) return status_only(OLE_NO_MEMORY);
  OleReply r;
  r.value.kind = OLE_ARR_DBL;
  r.value.wrapped = wrapped;
  r.value.dv.resize((size_t)n);
  // An empty matrix skips the read and gives an empty array with the current status.
  if (n > 0 && mat_ref_values(name.c_str(), r.value.dv.data()) != 0) return status_only(OLE_E_FAIL);
  return r;
}

OleReply ole_matrix_names(const char *arg, bool columns, bool wrapped) {
  const std::string name = ole_name(arg);
  int64_t n = 0;
  if (mat_ref_dims(name.c_str(), &n, columns ? 2 : 1) != 0) return status_only(OLE_E_FAIL);
  LineBuffer buf;
  if (!buf.p) return status_only(OLE_NO_MEMORY);
  // The pointers are filled in to refer to text in buf, so buf must live until the loop below has
  // copied the names. Starting from "" keeps strlen valid for a slot left unset.
  std::vector<const char *> names((size_t)n, "");
  // A return of 1 is reported as a general failure and other nonzero codes as lack of memory.
  if (int rc =
          mat_ref_names(name.c_str(), names.data(), n, buf.p, (size_t)line_bufsize, columns, 2))
    return status_only(rc == 1 ? OLE_E_FAIL : OLE_NO_MEMORY);
  OleReply r;
  ReplyBudget budget;
  r.value.kind = OLE_ARR_STR;
  r.value.wrapped = wrapped;
  for (const char *t : names) {
    if (!budget.add(text_bytes(strlen(t), wrapped))) return status_only(OLE_NO_MEMORY);
    r.value.sv.emplace_back(t);
  }
  return r;
}

OleReply ole_matrix_dim(const char *arg, bool columns) {
  int64_t n = -1;
  const int rc = mat_ref_dims(ole_name(arg).c_str(), &n, columns ? 2 : 1);
  // On failure the value is -1 whatever n holds, so it cannot be taken for a dimension.
  return with_int(rc ? OLE_E_FAIL : OLE_S_OK, rc ? -1 : (int32_t)n);
}

// ---- the dataset -----------------------------------------------------------------

OleReply ole_variable_data(int64_t var, int64_t first, int64_t last, bool wrapped) {
  OleReply r;
  ReplyBudget budget;
  // The value is filled on success alone, so a failing status comes with an empty value.
  r.status = variable_data(var, first, last, wrapped, &budget, &r.value);
  return r;
}

OleReply ole_variable_data_by_name(const char *name, int64_t first, int64_t last, bool wrapped) {
  // An unknown name gives a negative number, which the range check refuses. An observation of
  // 4294967295 becomes -1 and is refused as well, not treated as a very large bound.
  return ole_variable_data(variable_of(name), as_signed(first), as_signed(last), wrapped);
}

OleReply ole_variables_data(int64_t var1, int64_t var2, int64_t first, int64_t last, bool wrapped) {
  if (!var_in_range(var1) || !var_in_range(var2) || first < 1 || last > dataset.N)
    return status_only(OLE_BAD_ARG);
  // Variables in reverse order are refused for the whole call. Reversed observations are not
  // tested here; variable_data reports them for each variable.
  const int64_t count = var2 - var1 + 1;
  if (count < 1) return status_only(OLE_BAD_ARG);
  OleReply r;
  ReplyBudget budget;
  r.value.kind = OLE_ARR_VAR;
  for (int64_t i = 0; i < count; ++i) {
    OleValue one;
    // Covers the element's own wrapping, on top of what variable_data charges for its contents.
    // The one budget runs across all the variables, so the limit applies to the reply as a whole.
    if (!budget.add(WRAP_BYTES * 2)) return status_only(OLE_NO_MEMORY);
    const int32_t status = variable_data(var1 + i, first, last, wrapped, &budget, &one);
    // A reply over the limit fails as a whole; a bad range leaves the
    // element empty.
    if (status < 0 || status == OLE_NO_MEMORY) return status_only(status);
    r.value.items.push_back(std::move(one));
  }
  return r;
}

OleReply ole_variables_all_data(int64_t first, int64_t last, bool wrapped) {
  // A bound of 0 means open: 0 and 0 give the whole dataset, 0 and 10 the first ten observations.
  // With no variables the range check on variable 1 refuses the call.
  return ole_variables_data(1, var_table.count, first == 0 ? 1 : first,
                            last == 0 ? dataset.N : last, wrapped);
}

OleReply ole_cell_numeric(int64_t var, int64_t obs) {
  // The order matters: is_string_var reads the type table at var - 1 and may run just after
  // var_in_range has passed.
  if (!var_in_range(var) || obs < 1 || obs > dataset.N || is_string_var(var))
    return with_double(OLE_BAD_ARG, sys_missing);
  return with_double(OLE_S_OK, data_getnum((int)var, (int)obs));
}

OleReply ole_cell_numeric_by_name(const char *name, int64_t obs) {
  return ole_cell_numeric(variable_of(name), obs);
}

OleReply ole_cell_string(int64_t var, int64_t obs) {
  if (!var_in_range(var) || obs < 1 || obs > dataset.N) return status_only(OLE_BAD_ARG);
  char cell[260];
  return with_text(data_getstr((int)var, (int)obs, cell));
}

OleReply ole_cell_string_by_name(const char *name, int64_t obs) {
  return ole_cell_string(variable_of(name), obs);
}

// ---- the method table ----------------------------------------------------------

namespace {

// The first argument as text, for methods whose signature starts with "s". The pointer belongs to
// the argument array and is good as long as that is.
const char *S(const OleArg *a) { return a[0].s.c_str(); }

OleReply variable_index(const OleArg *a) {
  // For an unknown name the negative code itself goes out as the value, with a successful status.
  return with_int(OLE_S_OK, var_indexchk(ole_name(S(a)).c_str(), false));
}
OleReply variable_label(const OleArg *a) {
  const int64_t k = variable_of(S(a));
  // An unknown variable gives success with no value, while a known one without a label gives an
  // empty string, so the two can be told apart.
  if (!var_in_range(k)) return status_only(OLE_S_OK);
  const char *label = varlab_find(var_table.names[k - 1]);
  return with_text(label ? label : "");
}
OleReply variable_name(const OleArg *a) {
  if (!var_in_range(a[0].n)) return status_only(OLE_BAD_ARG);
  return with_text(var_table.names[a[0].n - 1]);
}
OleReply variable_type(const OleArg *a) {
  const int64_t k = variable_of(S(a));
  OleReply r;
  r.value.kind = OLE_U8;
  // An unknown name is answered with vstUndef in place of a type, not with an error status.
  r.value.i = var_in_range(k) ? (int32_t)var_table.types[k - 1] : (int32_t)vstUndef;
  return r;
}
OleReply variable_value_label(const OleArg *a) {
  if (!var_in_range(a[0].n)) return status_only(OLE_BAD_ARG);
  return with_text(var_table.label_names[a[0].n - 1]);
}
OleReply value_label_count(const OleArg *a) {
  return with_int(OLE_S_OK, vlab_count(ole_name(S(a)).c_str()));
}
OleReply value_label_for_value(const OleArg *a) {
  char text[246];
  // The integer argument is narrowed to 32 bits and then widened to double for the lookup. A value
  // without a label gives success with no text.
  if (!vlab_lookup_name(ole_name(S(a)).c_str(), (double)(int32_t)a[1].n, text, sizeof text))
    return status_only(OLE_S_OK);
  return with_text(text);
}
OleReply is_free(const OleArg *) { return with_int(OLE_S_OK, ole_engine_free() ? 1 : 0); }
OleReply free_event(const OleArg *) {
  ole_free_event();
  return status_only(OLE_S_OK);
}
OleReply is_missing(const OleArg *a) {
  OleReply r;
  r.value.kind = OLE_BOOL;
  r.value.i = a[0].d >= sys_missing ? 1 : 0;  // false for a NaN
  return r;
}
OleReply missing_value(const OleArg *) { return with_double(OLE_S_OK, sys_missing); }
OleReply set_break(const OleArg *) {
  ole_set_break();
  return status_only(OLE_S_OK);
}
OleReply show(const OleArg *a) {
  ole_show((int)a[0].n);
  return status_only(OLE_S_OK);
}
OleReply error_code(const OleArg *) { return with_int(OLE_S_OK, capture_rc); }

}  // namespace

// A row holds the method's name, one signature letter per argument, the argument names separated
// by blanks, and the function to call. The letters, the names and the a[i] used must agree in
// number and order: "s" arguments are read from .s, "d" from .d and the integer letters from .n.
// Rows ending in AsVariants call the same function as their plain partner with wrapped set to
// true. The array has a fixed size, so adding or removing a row means changing OLE_METHOD_COUNT as
// well.
const OleMethod ole_methods[OLE_METHOD_COUNT] = {
    {"DoCommand", "s", "nuvraCommand", [](const OleArg *a) { return ole_do_command(S(a)); }},
    {"DoCommandAsync", "s", "nuvraCommand",
     [](const OleArg *a) { return ole_do_command_async(S(a)); }},
    {"MacroValue", "s", "macroName", [](const OleArg *a) { return ole_macro_value(S(a)); }},
    {"ScalarType", "s", "scalarName", [](const OleArg *a) { return ole_scalar_type(S(a)); }},
    {"ScalarNumeric", "s", "scalarName", [](const OleArg *a) { return ole_scalar_numeric(S(a)); }},
    {"ScalarString", "s", "scalarName", [](const OleArg *a) { return ole_scalar_string(S(a)); }},
    {"NvReturnType", "s", "nvReturnName", [](const OleArg *a) { return ole_return_type(S(a)); }},
    {"NvReturnNumeric", "s", "nvReturnName",
     [](const OleArg *a) { return ole_return_numeric(S(a)); }},
    {"NvReturnString", "s", "nvReturnName",
     [](const OleArg *a) { return ole_return_string(S(a)); }},
    {"MatrixData", "s", "matrixName", [](const OleArg *a) { return ole_matrix_data(S(a), false); }},
    {"MatrixDataAsVariants", "s", "matrixName",
     [](const OleArg *a) { return ole_matrix_data(S(a), true); }},
    {"MatrixRowNames", "s", "matrixName",
     [](const OleArg *a) { return ole_matrix_names(S(a), false, false); }},
    {"MatrixColNames", "s", "matrixName",
     [](const OleArg *a) { return ole_matrix_names(S(a), true, false); }},
    {"MatrixRowNamesAsVariants", "s", "matrixName",
     [](const OleArg *a) { return ole_matrix_names(S(a), false, true); }},
    {"MatrixColNamesAsVariants", "s", "matrixName",
     [](const OleArg *a) { return ole_matrix_names(S(a), true, true); }},
    {"MatrixRowDim", "s", "matrixName",
     [](const OleArg *a) { return ole_matrix_dim(S(a), false); }},
    {"MatrixColDim", "s", "matrixName", [](const OleArg *a) { return ole_matrix_dim(S(a), true); }},
    {"VariableData", "iii", "variableIndex startObservation endObservation",
     [](const OleArg *a) { return ole_variable_data(a[0].n, a[1].n, a[2].n, false); }},
    {"VariableDataAsVariants", "iii", "variableIndex startObservation endObservation",
     [](const OleArg *a) { return ole_variable_data(a[0].n, a[1].n, a[2].n, true); }},
    {"VariableDataFromName", "suu", "variableName startObservation endObservation",
     [](const OleArg *a) { return ole_variable_data_by_name(S(a), a[1].n, a[2].n, false); }},
    {"VariableDataFromNameAsVariants", "suu", "variableName startObservation endObservation",
     [](const OleArg *a) { return ole_variable_data_by_name(S(a), a[1].n, a[2].n, true); }},
    {"VariablesData", "uuuu", "startVariableIndex endVariableIndex startObservation endObservation",
     [](const OleArg *a) { return ole_variables_data(a[0].n, a[1].n, a[2].n, a[3].n, false); }},
    {"VariablesDataAsVariants", "uuuu",
     "startVariableIndex endVariableIndex startObservation endObservation",
     [](const OleArg *a) { return ole_variables_data(a[0].n, a[1].n, a[2].n, a[3].n, true); }},
    {"VariablesAllData", "uu", "startObservation endObservation",
     [](const OleArg *a) { return ole_variables_all_data(a[0].n, a[1].n, false); }},
    {"VariablesAllDataAsVariants", "uu", "startObservation endObservation",
     [](const OleArg *a) { return ole_variables_all_data(a[0].n, a[1].n, true); }},
    {"NvVariableIndex", "s", "variableName", variable_index},
    {"VariableLabel", "s", "variableName", variable_label},
    {"VariableLabelArray", "", "", [](const OleArg *) { return per_variable(PER_LABEL, false); }},
    {"VariableLabelAsVariants", "", "",
     [](const OleArg *) { return per_variable(PER_LABEL, true); }},
    {"NvVariableName", "i", "variableIndex", variable_name},
    {"VariableNameArray", "", "", [](const OleArg *) { return per_variable(PER_NAME, false); }},
    {"VariableNameAsVariants", "", "", [](const OleArg *) { return per_variable(PER_NAME, true); }},
    {"VariableType", "s", "variableName", variable_type},
    {"VariableTypeArray", "", "", [](const OleArg *) { return per_variable(PER_TYPE, false); }},
    {"VariableTypeAsVariants", "", "", [](const OleArg *) { return per_variable(PER_TYPE, true); }},
    {"VariableValLabel", "i", "variableIndex", variable_value_label},
    {"VariableValLabelArray", "", "",
     [](const OleArg *) { return per_variable(PER_VALLABEL, false); }},
    {"VariableValLabelAsVariants", "", "",
     [](const OleArg *) { return per_variable(PER_VALLABEL, true); }},
    {"VariableValLabelCount", "s", "valueLabelName", value_label_count},
    {"VariableValLabelForValue", "si", "valueLabelName index", value_label_for_value},
    {"VariableValLabelLabelArray", "s", "valueLabelName",
     [](const OleArg *a) { return value_label_arrays(S(a), true, false); }},
    {"VariableValLabelLabelAsVariants", "s", "valueLabelName",
     [](const OleArg *a) { return value_label_arrays(S(a), true, true); }},
    {"VariableValLabelValueArray", "s", "valueLabelName",
     [](const OleArg *a) { return value_label_arrays(S(a), false, false); }},
    {"VariableValLabelValueAsVariants", "s", "valueLabelName",
     [](const OleArg *a) { return value_label_arrays(S(a), false, true); }},
    {"UtilIsNuvraFree", "", "", is_free},
    {"UtilIsNuvraFreeEvent", "", "", free_event},
    {"UtilIsNvMissingValue", "d", "valueToCheck", is_missing},
    {"UtilGetNvMissingValue", "", "", missing_value},
    {"UtilSetNuvraBreak", "", "", set_break},
    {"UtilShowNuvra", "q", "mode", show},
    {"UtilNuvraErrorCode", "", "", error_code},
    {"CellNumeric", "uu", "variableIndex observation",
     [](const OleArg *a) { return ole_cell_numeric(a[0].n, a[1].n); }},
    {"CellNumericFromName", "su", "variableName observation",
     [](const OleArg *a) { return ole_cell_numeric_by_name(S(a), a[1].n); }},
    {"CellString", "uu", "variableIndex observation",
     [](const OleArg *a) { return ole_cell_string(a[0].n, a[1].n); }},
    {"CellStringFromName", "su", "variableName observation",
     [](const OleArg *a) { return ole_cell_string_by_name(S(a), a[1].n); }},
};
