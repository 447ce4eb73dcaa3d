// Fetching, executing and reporting command lines, and the timing of lines.
#include "engine/interp/pipeline.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/shortcopy.h"
#include "engine/core/text.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/control.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/dofile.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/programs.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/trace.h"
#include "engine/output/logcmd.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/exit.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "w/console.h"
#include "w/gui.h"
#include "w/linereader.h"
#include "w/pump.h"

unsigned char cmd_busy = 0;
int cmd_last_rc = 0;
unsigned char cmd_expanded = 0;
double cmd_last_elapsed = 0;
time_rec cmd_rmsg_start = {-1, 0, 0, 0, 0, 0, 0};
bool cmd_input_ended = false;

// The line that ends the session when the console input has ended.
static constexpr char END_OF_INPUT_LINE[] = "exit, clear";

static void set_busy(unsigned char busy) {
  cmd_busy = busy;
  if (busy) gui_set_busy();
  else gui_set_ready();
}

// The running program's record, looked up by name and owner when the
// frame does not hold it yet; null when it no longer exists.
static prog_record *current_program() {
  if (!obj_prog_current) {
    bool exists = false;
    obj_prog_current = prog_class_member ? prog_find_visible(prog_name, prog_owner, &exists)
                                         : prog_find(prog_name, prog_owner, 1);
  }
  return static_cast<prog_record *>(obj_prog_current);
}

// The program's next stored line into the buffer, its indentation byte
// shown as one blank; false when the program has no more lines.
static inline bool fetch_program_line(int max) {
  const prog_record *p = current_program();
  if (!p || prog_line_index >= prog_nlines(p)) return false;
  // A blank and the line, cut to fit max bytes with the terminator.
  const size_t room = (size_t)(max < line_bufsize ? max : line_bufsize);
  if (room > 0) {
    const char *text = prog_line(p, prog_line_index);
    const size_t len = prog_line_len(p, prog_line_index);
    const size_t n = room > 1 ? (len < room - 2 ? len : room - 2) : 0;
    if (room > 1) cmd_line[0] = ' ';
    txt_move_short(cmd_line + 1, text, n);
    cmd_line[room > 1 ? n + 1 : 0] = 0;
  }
  if (trace) trace_echo(cmd_line, false);
  ++prog_line_index;
  return true;
}

// At the console no source runs, so a Break pending there stops nothing: one
// the last command left, or one pressed while the engine waited for the
// line, is dropped before the line is read and once it has been read (the
// line editor throws the typed text away on a Break meanwhile).  Inside a
// do-file, a program or a loop a Break stays pending until a fetch takes it
// or a capture clears it.  A termination request is no Break: it ends the
// program here.
static void console_break_clear() {
  break_term_check();
  break_pending = 0;
  break_deferred = 0;
}

// The next line to run into the buffer, the parse string at its start:
// its first byte after the leading blanks; null when the source has no more.
static inline const char *fetch_line(bool from_source, bool newline_before_prompt) {
  for (;;) {
    if (from_source && prog_running) {
      if (!fetch_program_line(line_bufsize)) return nullptr;
    } else {
      if (src_reader && break_pending) return nullptr;
      const bool console = !src_reader;
      if (console) console_break_clear();
      const unsigned char busy_at_entry = cmd_busy;
      set_busy(0);
      const int n = read_command_line(line_capacity, true, false, newline_before_prompt);
      set_busy(busy_at_entry);
      if (console) console_break_clear();
      if (src_reader && src_eof != DOFILE_MORE) return nullptr;
      if (n == CONSOLE_EOF && !src_reader) {
        cmd_input_ended = true;
        snprintf(cmd_line, (size_t)line_bufsize, "%s", END_OF_INPUT_LINE);
      }
    }
    // Blank lines and comment lines are passed over.
    const char *p = txt_skip_spaces(cmd_line);
    if (*p == 0 || *p == '*') continue;
    tok_set(cmd_line);
    return p;
  }
}

bool cmd_break_at_fetch() {
  if (!break_pending) return false;
  // A termination request is no Break: it ends the program here.
  break_term_check();
  return true;
}

int cmd_fetch_line(bool from_source, bool newline_before_prompt) {
  return fetch_line(from_source, newline_before_prompt) ? 0 : 1;
}

const char *cmd_fetch_text(bool from_source, bool newline_before_prompt) {
  return fetch_line(from_source, newline_before_prompt);
}

int cmd_execute_line() {
  const unsigned char busy_at_entry = cmd_busy;
  set_busy(1);
  if (cmd_shutting_down) {
    cmd_exit_app = 1;
    cmd_leave_source = 1;
    set_busy(busy_at_entry);
    return 0;
  }
  // A Break is not cleared here: one that came since the source's last
  // look (in the report of the line before, in the drop of its variables,
  // while this line was read) is taken below, or by the next fetch.
  break_term_check();
  by_state.pass = 0;
  by_state.last_group = 1;
  cmd_leave_source = 0;

  time_rec start;
  if (rmsg) time_now(&start, false);
  else start.ticks = -1;

  int rc = 0;
  cmd_expanded = 0;
  // A Break that came while a do-file's or a program's line was read (after
  // the source's look before the fetch) is taken here: the line does not
  // run, and the source ends with the Break.  Inside a block every line is
  // dispatched, also one read past, so that the block's nesting is kept;
  // the block takes the Break before its next fetch.
  if (break_pending && executing && ctl_block_level == 0 && (prog_running || src_reader)) rc = 1;
  else try {
    if (!prog_running) {
      // A loop expands its own header and body.
      if (!prefix_scan_loop()) {
        rc = macro_expand();
        cmd_expanded = 1;
      }
    } else if (executing) {
      const bool show = trace && traceexpand;
      const uint32_t before = show ? txt_hash(cmd_line) : 0;
      rc = macro_expand();
      cmd_expanded = 1;
      if (show && txt_hash(cmd_line) != before) trace_echo(cmd_line, true);
    }
  } catch (const std::bad_alloc &) {
    rc = cmd_memory_refused();
  }
  cmd_last_rc = rc;
  if (rc == 0) {
    cmd_set_word(tok_next(tok_chars_std));
    cmd_last_rc = cmd_dispatch();
    cmd_drop_unkept_vars();
    if (qstream_log_lost) log_look_for_lost();
    if (cmd_leave_source) {
      if (cmd_exit_app) {
        eng_exit(0);
        // From here on every line is an exit, so the sources unwind.
        cmd_shutting_down = 1;
      } else {
        cmd_leave_source = 0;
      }
      set_busy(busy_at_entry);
      return 0;
    }
  }
  cmd_report_rc(&start);
  set_busy(busy_at_entry);
  return 1;
}

void cmd_report_rc(const time_rec *start) {
  time_rec end{};
  int secs = 0, hund = 0;
  if (rmsg) {
    time_now(&end, true);
    if (start->ticks >= 0) time_elapsed(start, &end, &secs, &hund);
  }
  out_class = OUT_TEXT;
  // Lines of a block or of a one-line if report through the line that
  // opened them.
  if (prog_running || ctl_block_level > 0) return;
  const int rc = cmd_last_rc;
  char buf[80];
  if (rc != 0) {
    if (rc == 1) {
      // A termination request that came with the Break (one that landed
      // just after a region that held it, say) ends the program here: it
      // is never reported as a Break.
      break_term_check();
      out_class = OUT_ERROR;
      if (out_results) out_results->lines_since_more = 0;
      out_qtag("{hline 2}Break{hline 2}\n");
      out_class = OUT_TEXT;
    }
    snprintf(buf, sizeof buf, "{search r(%d):r(%d);}", rc, rc);
    out_qtag(buf);
    if (!rmsg) out_newline();
  } else if (rmsg) {
    out_text("r;");
  }
  if (rmsg) {
    snprintf(buf, sizeof buf, " t=%d.%02d %d:%02d:%02d\n", secs, hund, end.hour, end.minute,
             end.second);
    out_text(buf);
    cmd_last_elapsed = (secs * 100 + hund) / 100.0;
  }
}

int cmd_source() {
  if (prog_running) return 4;
  if (src_reader) return 3;
  if (eng_batch_flag) return 2;
  return 1;
}

int cmd_read_source_line(int level, int max, bool newline_before_prompt) {
  if (prog_running && level == 4) return fetch_program_line(max) ? 0 : 1;
  if (src_reader && (level == 3 || level == 4)) {
    if (break_pending) return 1;
    read_command_line(max, true, false, newline_before_prompt);
    return src_eof != DOFILE_MORE ? 1 : 0;
  }
  if (eng_batch_flag && !src_reader && level == 1) return 1;
  return read_command_line(max, false, false, newline_before_prompt) == CONSOLE_EOF ? 1 : 0;
}

bool prefix_scan_loop() {
  tok_state st;
  tok_save(&st);
  const char *w = tok_next(tok_chars_std);
  while (match_abbrev(w, "capture", 3) || match_abbrev(w, "noisily", 1) ||
         match_abbrev(w, "quietly", 1))
    w = tok_next(tok_chars_std);
  const bool loop = match_abbrev(w, "forvalues", 4) || match_abbrev(w, "foreach", 7) ||
                    match_abbrev(w, "while", 2);
  tok_restore(&st);
  return loop;
}

void time_now(time_rec *rec, bool with_date) {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  rec->ticks = (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
  rec->hour = rec->minute = rec->second = rec->day = rec->month = rec->year = 0;
  if (!with_date) return;
  const time_t now = time(nullptr);
  tm lt;
  if (!localtime_r(&now, &lt)) return;
  rec->hour = lt.tm_hour;
  rec->minute = lt.tm_min;
  rec->second = lt.tm_sec;
  rec->day = lt.tm_mday;
  rec->month = lt.tm_mon + 1;
  rec->year = lt.tm_year + 1900;
}

void time_elapsed(const time_rec *start, const time_rec *end, int *seconds, int *hundredths) {
  int64_t ms = end->ticks - start->ticks;
  if (ms < 0) ms = 0;
  // Rounded to the nearest hundredth, carrying into the seconds.
  const int64_t cs = (ms + 5) / 10;
  *seconds = (int)(cs / 100);
  *hundredths = (int)(cs % 100);
}

double time_since(const time_rec *start, const time_rec *now) {
  return (double)(now->ticks - start->ticks) / 1000.0;
}

uint32_t txt_hash(const char *text) {
  uint32_t h = 0;
  for (const unsigned char *p = (const unsigned char *)text; *p; ++p) h = h * 31u + *p;
  return h % 1997333137u;
}
