// Do-files and the source frame: opening a source, its arguments, the
// fetch-and-execute loop, the clean-up at its end, and the exit command.
#include "engine/interp/sources.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/class/clsret.h"
#include "engine/class/clsstore.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/preserve.h"
#include "engine/expr/eval.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/datamem.h"
#include "engine/datacmd/dropkeep.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/control.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/dofile.h"
#include "engine/interp/fname.h"
#include "engine/interp/heldreturn.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/programs.h"
#include "engine/interp/results.h"
#include "engine/interp/sortpreserve.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/trace.h"
#include "engine/interp/version.h"
#include "engine/matrix/estholds.h"
#include "engine/output/output.h"
#include "engine/session/filecmd.h"
#include "engine/session/filelayer.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "graphics/core/gphlegacy.h"
#include "w/console.h"
#include "w/linereader.h"
#include "w/pump.h"

int32_t src_depth = 0;
txtrd *src_reader = nullptr;
int src_eof = DOFILE_MORE;
bool src_semicolon = false;
unsigned char src_loading_ado = 0;
unsigned char src_vars_added = 0;

unsigned char prog_running = 0;
int32_t prog_line_index = 0;
int32_t prog_line_count = 0;
unsigned char prog_class_member = 0;
unsigned char prog_class_program = 0;
unsigned char prog_byable = 0;
char prog_name[33];
char prog_owner[33];

unsigned char noisily_level = 0;
int32_t caller_version = 1000;

// The steps around a source's lines (its locals, its lines, its closing
// restores, the end of its frame), each run whatever the one before met: a
// refusal of the heap inside one is said once and kept as the source's 909,
// so that the frame is always put back.
namespace {
struct SourceSteps {
  int refused = 0;
  template <class Step> int run(Step &&step) {
    try {
      return step();
    } catch (const std::bad_alloc &) {
      if (!refused) refused = cmd_memory_refused();
      return 909;
    }
  }
};
}  // namespace

// ---- Arguments ---------------------------------------------------------------------

static int store_arg(int n, const char *start, size_t len, bool quoted) {
  if (len >= (size_t)line_capacity) return err_report(198);
  char name[16];
  snprintf(name, sizeof name, "_%d", n);
  if (len == 0) return quoted ? macro_set_empty(name) : 0;
  const std::string text(start, len);
  return macro_set(name, text.c_str());
}

int source_args() {
  const char *p = tok_skip_spaces();
  const size_t total = strlen(p);
  if (total >= (size_t)line_capacity) return err_report(1004);
  if (total > 0) {
    const int rc = macro_set("_0", p);
    if (rc) return rc;
  }
  int n = 0;
  for (;;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    const char *start, *end;
    bool quoted;
    p = src_split_word(p, true, &start, &end, &quoted);
    const int rc = store_arg(++n, start, (size_t)(end - start), quoted);
    if (rc) return rc;
  }
  return 0;
}

// ---- The console's do-file hooks ---------------------------------------------------

static bool hook_dofile_open() { return src_reader != nullptr; }
static int hook_dofile_read_line(char *buf, int max) {
  return dofile_read_line(buf, src_reader, max, src_semicolon, &src_eof);
}
static void hook_dofile_set_semicolon(bool semicolon) { src_semicolon = semicolon; }

// ---- Opening and ending -------------------------------------------------------------

// Reads the file name of a do, run or include line into cmd_using and
// completes it with ".do"; 0 or the reported code.
static int read_source_name(int type) {
  int rc = tok_filename(cmd_using);
  if (rc) return err_report(rc);
  if (type == SRC_INCLUDE && tok_next(tok_chars_std)[0] != 0) return err_report(198);
  rc = fname_default_ext("do");
  if (rc) return err_report(rc);
  return 0;
}

// The last comma of text outside double and compound quotes, or null: the
// options of a do or run line begin there, so that a quoted argument may
// hold commas.
static const char *last_option_comma(const char *text) {
  const char *comma = nullptr;
  for (const char *p = text; *p;) {
    if (p[0] == '"' || (p[0] == '`' && p[1] == '"')) p = tok_string_span(p, nullptr, nullptr, nullptr);
    else {
      if (*p == ',') comma = p;
      ++p;
    }
  }
  return comma;
}

// The options of a do or run line (stop, on by default, and delay) and its
// argument text, which becomes the parse string in args (a line buffer).
static int read_source_options(exec_frame *f, char *args) {
  const char *rest = tok_rest();
  const char *comma = last_option_comma(rest);
  const size_t n = comma ? (size_t)(comma - rest) : strlen(rest);
  memcpy(args, rest, n);
  args[n] = 0;
  if (comma) {
    tok_set(comma + 1);
    opt_clear();
    int rc = cmd_parse_options();
    if (rc) return rc;
    f->stop_on_error = (unsigned char)opt_switch("stop", 4, 1);
    (void)opt_switch("delay", 5, 0);
    if ((rc = opt_finish())) return rc;
  }
  tok_set(args);
  return 0;
}

static void save_state(exec_frame *f) {
  f->outer_reader = src_reader;
  f->outer_semicolon = src_semicolon;
  f->prog_running = prog_running;
  f->line_index = prog_line_index;
  f->line_count = prog_line_count;
  f->class_member = prog_class_member;
  f->class_program = prog_class_program;
  f->byable = prog_byable;
  f->outer_record = obj_prog_current;
  memcpy(f->prog_name, prog_name, sizeof prog_name);
  memcpy(f->prog_owner, prog_owner, sizeof prog_owner);
  f->trace = trace;
  f->tracedepth = tracedepth;
  f->version = version;
  f->caller_version = caller_version;
  f->missing_modern = modern_missing;
  f->rmsg = rmsg;
  f->more = more;
  f->out_level = out_threshold;
  f->noisily_level = noisily_level;
  f->by = by_state;
  ctl_save(&f->ctl);
  f->results_class = prog_results_class;
  f->tmp_name_mark = tmp_name_counter;
  f->cls_tmp_flag = cls_state.tmp_flag;
  f->tmp_file_mark = tmp_file_counter;
  f->preserve_mark = preserve_active;
  f->auto_restore = auto_restore;
  f->return_hold_temp = return_hold_temp;
  f->vars_added = src_vars_added;
  f->gph_old_open = gph_old_open;
}

// A new local level holding the arguments of the line; on failure the
// level is dropped again.
static int open_args_level() {
  ++local_level;
  int rc;
  try {
    rc = source_args();
  } catch (const std::bad_alloc &) {
    rc = cmd_memory_refused();
  }
  if (rc) {
    obj_delete_type(local_level);
    --local_level;
  }
  return rc;
}

// The do-file half of opening: the file name, the options, the reader and
// the arguments at a new local level.
static int open_dofile(exec_frame *f, int type) {
  const bool include = type == SRC_INCLUDE;
  int rc = read_source_name(type);
  if (rc) return rc;
  char *args = include ? nullptr : achar_line();
  if (!include && !args) return 950;
  if (!include && (rc = read_source_options(f, args))) {
    achar_release(args);
    return rc;
  }
  f->reader = txtrd_open(cmd_using, &rc);
  if (!f->reader) {
    if (args) achar_release(args);
    return rc;
  }
  console_hooks.dofile_open = hook_dofile_open;
  console_hooks.dofile_read_line = hook_dofile_read_line;
  console_hooks.dofile_set_semicolon = hook_dofile_set_semicolon;

  if (!include) {
    rc = open_args_level();
    achar_release(args);
    if (rc) {
      txtrd_close(f->reader);
      return rc;
    }
  }
  return 0;
}

// The program half: the record the dispatcher found (or the one of the
// command word in the current context) and the arguments at a new level.
static int open_program(exec_frame *f) {
  f->program = prog_found ? prog_found : static_cast<prog_record *>(prog_find(cmd_word, prog_owner, 1));
  prog_found = nullptr;
  if (!f->program) return err_report(199);
  return open_args_level();
}

int source_open(exec_frame *f, int type) {
  const bool include = type == SRC_INCLUDE;
  const bool program = type == SRC_PROGRAM;
  // Locals of a new level are stored under the level's type code, which
  // may not pass the last code kept for local levels.
  if (src_depth >= SRC_DEPTH_MAX || (!include && local_level >= MACRO_LEVEL_MAX)) {
    prog_found = nullptr;
    return err_report(1000);
  }
  f->stop_on_error = 1;
  f->prog_was_in_use = 0;
  f->reader = nullptr;
  f->program = nullptr;
  if (program && profiling)
    profile_mark(profile_class[0] ? profile_class : prog_owner, prog_running ? prog_name : nullptr,
                 false);
  profile_class[0] = '\0';

  int rc = program ? open_program(f) : open_dofile(f, type);
  if (rc) return rc;
  if (trace) {
    if (program) {
      const char *owner = f->program->owner;
      trace_enter(0, owner, prog_name_of(f->program));
    } else {
      trace_enter(0, nullptr, nullptr);
    }
  }

  save_state(f);
  obj_prog_current = nullptr;
  prog_line_index = 0;
  ctl_clear_loop();
  if (!include) {
    preserve_active = -1;
    auto_restore = 0;
    cls_state.tmp_flag = 0;
  }

  if (program) {
    prog_record *p = f->program;
    rmsg = 0;
    prog_running = 1;
    snprintf(prog_name, sizeof prog_name, "%s", prog_name_of(p));
    snprintf(prog_owner, sizeof prog_owner, "%s", p->owner[0] ? p->owner : prog_name);
    obj_prog_current = p;
    f->prog_was_in_use = p->in_use;
    p->in_use = 1;
    p->run_stamp = cmd_counter;
    prog_line_count = prog_nlines(p);
    prog_class_program = p->class_member;
    prog_class_member = p->class_member;
    prog_byable = p->byable;
    prog_results_class = p->results_class;
  } else {
    src_reader = f->reader;
    src_eof = DOFILE_MORE;
    src_semicolon = false;
    if (!include) {
      if (!src_loading_ado) prog_owner[0] = 0;
      prog_class_program = 0;
      prog_results_class = RCLASS_NONE;
    }
    prog_running = 0;
    by_state = ByState{};
    prog_byable = 0;
    prog_class_member = 0;
  }

  noisily_level = out_threshold;
  if (type == SRC_RUN) out_threshold = 3;
  if (!include) {
    return_hold_temp = 0;
    src_vars_added = 0;
  }
  ++src_depth;
  if (!include) {
    caller_version = version;
    // A program runs under the version it was defined under.
    if (program) version = f->program->version;
  }
  return 0;
}

// Drops the variables whose temporary names were made since mark: those of
// tempvar, marksample and the like die with the source that named them.
static void drop_temp_vars(int32_t mark) {
  if (tmp_name_counter == mark) return;
  int n = 0;
  for (int v = 1; v <= var_table.count; ++v)
    if (tmp_isvarname(var_table.names[v - 1], mark)) {
      var_table.vl_numbers[n] = v;
      var_table.vl_pairs[n][0] = 0;
      var_table.vl_pairs[n][1] = v;
      ++n;
    }
  if (n == 0) return;
  var_table.vl_count = n;
  (void)vars_keep_drop(false);
  if (cmd_state.nvars_visible > var_table.count) cmd_state.nvars_visible = var_table.count;
}

int source_end(exec_frame *f, int type, bool from_class) {
  const bool include = type == SRC_INCLUDE;
  const bool program = type == SRC_PROGRAM;
  // What may ask the heap runs as a step of its own; the frame's own
  // fields are put back whatever the steps meet.
  SourceSteps steps;
  auto step = [&steps](auto &&what) {
    (void)steps.run([&] {
      what();
      return 0;
    });
  };
  if (program && profiling) step([] { profile_mark(prog_owner, prog_name, true); });
  if (program) {
    rmsg = f->rmsg;
    // A program that calls itself stays in use until its outermost run ends.
    if (void *p = prog_find(prog_name, prog_owner, 1); p == f->program && !f->prog_was_in_use)
      f->program->in_use = 0;
  } else {
    txtrd_close(src_reader);
    src_reader = f->outer_reader;
    src_eof = DOFILE_MORE;
    src_semicolon = f->outer_semicolon;
  }

  if (!include) {
    out_threshold = f->out_level;
    noisily_level = f->noisily_level;
    step([f] { fh_close_temps(f->tmp_name_mark); });
    if (version >= 310) step([f] { tmp_eraseall(f->tmp_file_mark); });
    trace = f->trace;
    tracedepth = f->tracedepth;
    version = f->version;
    more_set(f->more);
    modern_missing = f->missing_modern;
    caller_version = f->caller_version;
  }
  prog_running = f->prog_running;
  prog_line_index = f->line_index;
  prog_line_count = f->line_count;
  prog_class_member = f->class_member;
  ctl_restore(&f->ctl);
  by_state = f->by;

  if (!include) {
    step([f] { est_level_end(f->auto_restore, f->tmp_name_mark); });
    auto_restore = f->auto_restore;
    if (return_hold_temp) step([f] { return_hold_drop_temp(f->tmp_name_mark); });
    return_hold_temp = f->return_hold_temp;
    prog_byable = f->byable;
    prog_class_program = f->class_program;
    // Class objects bound to temporary names die with the source.
    if (cls_state.tmp_flag) step([f] { cls_drop_temporaries(f->tmp_name_mark); });
    cls_state.tmp_flag = f->cls_tmp_flag;
    src_vars_added = f->vars_added;
    // An rclass program's pending returns become r() here.
    step([f] { source_end_cleanup(f->tmp_name_mark, prog_results_class); });
    prog_results_class = f->results_class;
    step([f] { drop_temp_vars(f->tmp_name_mark); });
    tmp_name_counter = f->tmp_name_mark;
    preserve_active = f->preserve_mark;
  }
  --src_depth;
  if (trace) {
    // The owner shows only when it differs from the program's own name.
    const bool own = strcmp(prog_owner, prog_name) == 0;
    if (program) step([own] { trace_enter(1, own ? nullptr : prog_owner, prog_name); });
    else step([] { trace_enter(1, nullptr, nullptr); });
  }

  memcpy(prog_name, f->prog_name, sizeof prog_name);
  memcpy(prog_owner, f->prog_owner, sizeof prog_owner);
  obj_prog_current = f->outer_record;
  if (include) return steps.refused;

  if (gph_old_open && !f->gph_old_open) step([] { (void)gph_old_end(false); });
  --local_level;
  if (!from_class) step(cret_clear);

  // Once the exit routine has run (exit, NUVRA) the sources unwind silently.
  if (type == SRC_DO && !cmd_shutting_down) {
    const unsigned char saved = out_class;
    out_class = OUT_TEXT;
    out_newline();
    out_text("end of do-file");
    out_newline();
    if (src_depth == 0 && !eng_batch_flag) out_newline();
    out_class = saved;
  }
  return steps.refused;
}

// ---- The source loop -----------------------------------------------------------------

// The source's lines, fetched and run until it ends; its rc.
static int run_lines(const exec_frame &f, int type) {
  int rc = 0;
  for (;;) {
    // A Break that came since the last look (while the last line's command
    // did its whole work, as its code was reported, or since) ends the
    // source before its next line.
    if (cmd_break_at_fetch()) {
      rc = 1;
      break;
    }
    if (type != SRC_PROGRAM) {
      const unsigned char saved = out_class;
      out_class = OUT_TEXT;
      out_newline();
      out_class = saved;
    }
    if (cmd_fetch_line(true, false) != 0) {
      // A line too long or a failed read was reported by the reader; it
      // ends the file with the code of that failure.
      rc = break_pending ? 1 : src_eof == DOFILE_TOO_LONG ? 1004 : src_eof == DOFILE_READ_FAILED ? 692 : 0;
      break;
    }
    const bool go_on = cmd_execute_line() != 0;
    rc = cmd_last_rc;
    if (!go_on || (f.stop_on_error && rc != 0)) break;
  }
  return rc;
}

// Whatever the lines and the closing steps meet, a refused allocation
// included, the frame ends: the source stack, the running program's name
// and state are the caller's again.
int run_source(int type, bool from_class) {
  if (by_state.pass != 0) return err_report(190);
  exec_frame f;
  int rc = source_open(&f, type);
  if (rc) return rc;
  SourceSteps steps;
  // A program learns its by situation, and a sortpreserve program saves the
  // order, once its locals exist.
  const bool keep_order = type == SRC_PROGRAM && f.program->sortpreserve;
  if (type == SRC_PROGRAM) {
    rc = steps.run(by_program_locals);
    if (!rc && keep_order) rc = steps.run(sortpreserve_begin);
    if (rc) {
      (void)source_end(&f, type, from_class);
      return rc;
    }
  }
  rc = steps.run([&f, type] { return run_lines(f, type); });
  if (type != SRC_INCLUDE && preserve_active != -1) {
    const int rrc = steps.run([] { return restore_do(1); });
    if (rrc && !rc) rc = rrc;
  }
  // Before the source ends, which would drop the index first.
  if (keep_order) {
    const int src = steps.run(sortpreserve_end);
    if (src && !rc) rc = src;
  }
  const int erc = source_end(&f, type, from_class);
  return rc ? rc : erc;
}

// ---- Handlers ------------------------------------------------------------------------

int cmd_do() { return run_source(SRC_DO, false); }
int cmd_run() { return run_source(SRC_RUN, false); }
int cmd_include() { return run_source(SRC_INCLUDE, false); }

// exit [=exp] [, clear NUVRA]: ends the current source; at the console (or
// with NUVRA) refused while the data in memory have changed unless clear is
// given.  A nonzero =exp is returned as the return code instead.
int cmd_exit() {
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.exp_mode = 0;
  cmd_state.options_mode = 0;
  cmd_implicit_equals();
  int rc = cmd_parse();
  if (rc) return rc;
  const bool clear = opt_switch("clear", 5, 0) != 0;
  const bool whole = opt_switch("NUVRA", 5, 0) != 0;
  if ((rc = opt_finish())) return rc;
  const bool console = src_depth == 0 && !prog_running;
  if ((console || whole) && data_change_count != 0 && !clear) return err_report(4);
  if (weight_spec.given) {
    int32_t code;
    (void)dbl_toint(eval_expr_double(&weight_spec.exp, 1), &code);
    if (code != 0 && !(by_running() && (code == 2000 || code == 2001))) return code;
  }
  cmd_leave_source = 1;
  if (whole) cmd_exit_app = 1;
  return 0;
}
