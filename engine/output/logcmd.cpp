// The log and cmdlog commands: opening, pausing, resuming, closing and
// listing the logs of the Results stream and the command log, with the
// report each of them prints.
#include "engine/output/logcmd.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/objnames.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/fname.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/logtrans.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "engine/session/settings.h"
#include "w/batchlog.h"
#include "w/console.h"
#include "w/linereader.h"

static LogRecord log_unnamed;

// The command log.
static int cmdlog_fd = -1;
static char cmdlog_path[LOG_PATH_SIZE];
static bool cmdlog_on = false;
static bool cmdlog_write_ok = false;
static bool cmdlog_lost = false;  // its failed write has been said

// ---- opening and closing ------------------------------------------------------

bool log_attach(const LogRecord *log, bool attach, bool *lost) {
  if (lost) *lost = false;
  qstream *s = out_stream();
  if (!s) return true;
  qstream_flush(s);
  const int op = attach ? 1 : 2;
  return log->is_qtag ? qstream_qtag_log(s, log->fd, op, lost)
                      : qstream_text_log(s, log->fd, op, lost);
}

// ---- logs that stop writing ---------------------------------------------------

static bool cmdlog_look_for_lost();

// Says once that the file at path lost output; *said remembers it.
static void say_lost_once(unsigned char *said, const char *path) {
  if (*said) return;
  *said = 1;
  file_error_on_results(693, path);
}

// Whether the log's file, attached to the stream it was attached to, has
// stopped taking output.
static bool log_file_disabled(const LogRecord *log) {
  if (log->fd < 0 || !log->is_on) return false;
  for (const qstream *s : {out_current, out_results})
    if (s && qstream_log_disabled(s, log->fd)) return true;
  return false;
}

void log_look_for_lost() {
  qstream_log_lost = false;
  if (log_file_disabled(&log_unnamed)) say_lost_once(&log_unnamed.lost, log_unnamed.path);
  for (const std::string &name : obj_list_names(LOG_OBJTYPE)) {
    void *obj = obj_lookup(name.c_str(), LOG_OBJTYPE);
    if (!obj) continue;
    LogRecord log;
    memcpy(&log, obj, sizeof log);
    if (log.lost || !log_file_disabled(&log)) continue;
    // Kept before the paragraph is printed, which may move the store.
    log.lost = 1;
    memcpy(obj, &log, sizeof log);
    file_error_on_results(693, log.path);
  }
  if (cmdlog_fd >= 0) (void)cmdlog_look_for_lost();
  batch_log_look_for_lost();
}

// The suffix of the last path element, lower-cased ("" when none).
static std::string lower_suffix(const char *file) {
  const char *base = file;
  for (const char *p = file; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  const char *dot = strrchr(base, '.');
  std::string sfx = dot ? dot + 1 : "";
  for (char &c : sfx) c = (char)tolower((unsigned char)c);
  return sfx;
}

// Opens a log or command-log file: a new or replaced file through the
// replace routine (still under its temporary name, *pending set), an
// appended one directly.  The descriptor, or the negated code after its
// message unless quiet.
static int open_log_file(const char *file, int mode, bool quiet, FileReplace *r, bool *pending) {
  *pending = false;
  if (file_is_url(file)) return -(quiet ? 633 : err_report(633));
  if (mode == LOG_APPEND) return file_open_append(file, quiet ? FO_QUIET : 0);
  if (int rc = file_replace_begin(file, mode == LOG_REPLACE ? FO_REPLACE : 0, FILE_USER_MODE, r))
    return -(quiet ? rc : file_error(rc, file));
  if (mode == LOG_REPLACE && !r->existed && !quiet) file_error(698, file);
  *pending = true;
  return r->fd;
}

// Puts a new or replaced log file in place; 0 or the code after its message.
static int publish_log_file(const char *file, FileReplace *r, bool quiet) {
  int rc = file_replace_publish(r);
  if (rc && !quiet) file_error(rc, file);
  return rc;
}

int log_open(const char *file, int mode, LogRecord *log, bool is_qtag, bool type_given,
             bool quiet) {
  if (log->name[0] ? obj_lookup(log->name, LOG_OBJTYPE) != nullptr : log->fd >= 0)
    return quiet ? 604 : err_report(604);
  if (!type_given) {
    const std::string sfx = lower_suffix(file);
    if (sfx == "log") is_qtag = false;
    if (sfx == "qtag") is_qtag = true;
  }
  FileReplace r;
  bool pending = false;
  const int fd = open_log_file(file, mode, quiet, &r, &pending);
  if (fd < 0) return -fd;
  log->fd = fd;
  log->is_qtag = is_qtag ? 1 : 0;
  log->is_on = 1;
  txt_lcopy(log->path, file, sizeof log->path);
  auto clear = [log] {
    log->fd = -1;
    log->is_on = log->is_qtag = 0;
  };
  if (log_attach(log, true)) {
    if (pending)
      file_replace_abort(&r);
    else
      close(fd);
    clear();
    if (!quiet) out_line_in(OUT_ERROR, {"qtag refused log request -- log not opened"});
    return 603;
  }
  if (pending) {
    if (int rc = publish_log_file(file, &r, quiet)) {
      (void)log_attach(log, false);
      clear();
      return rc;
    }
  }
  if (log->name[0] && !obj_create_copy1(log->name, LOG_OBJTYPE, 0, log, sizeof *log)) {
    (void)log_attach(log, false);
    close(fd);
    clear();
    return 950;
  }
  return 0;
}

int log_close(LogRecord *log, bool quiet) {
  if (log->fd < 0) return quiet ? 606 : err_report(606);
  bool lost = false;
  if (log->is_on) (void)log_attach(log, false, &lost);
  if (close(log->fd) != 0 && errno != EINTR) lost = true;
  if (lost) say_lost_once(&log->lost, log->path);
  const bool was_lost = log->lost != 0;
  log->fd = -1;
  log->is_on = log->is_qtag = log->lost = 0;
  return was_lost ? 693 : 0;
}

// Switches an open log on or off.  A log that lost output is said to have
// when it is switched off, and stays marked.
static int log_set_on(LogRecord *log, bool on, bool quiet) {
  if (log->fd < 0) return quiet ? 606 : err_report(606);
  if ((log->is_on != 0) == on) {
    if (!quiet) out_qtag(on ? "{txt}(log already on)\n" : "{txt}(log already off)\n");
    return 0;
  }
  log->is_on = on ? 1 : 0;
  bool lost = false;
  (void)log_attach(log, on, &lost);
  if (lost) say_lost_once(&log->lost, log->path);
  return 0;
}

int log_unnamed_state(const char **path) {
  if (path) *path = log_unnamed.path;
  if (log_unnamed.fd < 0) return 0;
  return log_unnamed.is_on ? 1 : 2;
}

// ---- the command log -------------------------------------------------------------

bool cmdlog_is_on() { return cmdlog_fd >= 0 && cmdlog_on; }

void cmdlog_write(const char *line) {
  if (!cmdlog_is_on() || !cmdlog_write_ok || out_class < out_threshold) return;
  const char *p = line;
  while (*p == ' ') ++p;
  if (strncmp(p, "cmdlog", 6) == 0 && (p[6] == ' ' || p[6] == 0)) return;
  std::string out = line;
  out += "\r\n";
  if (file_write_u(cmdlog_fd, out.data(), out.size()) != out.size()) {
    cmdlog_write_ok = false;
    qstream_log_lost = true;
  }
}

static int cmdlog_open(const char *file, int mode, bool quiet) {
  if (cmdlog_fd >= 0) return quiet ? 604 : err_report(604);
  FileReplace r;
  bool pending = false;
  const int fd = open_log_file(file, mode, quiet, &r, &pending);
  if (fd < 0) return -fd;
  if (pending)
    if (int rc = publish_log_file(file, &r, quiet)) return rc;
  cmdlog_fd = fd;
  txt_lcopy(cmdlog_path, file, sizeof cmdlog_path);
  cmdlog_on = true;
  cmdlog_write_ok = true;
  cmdlog_lost = false;
  console_hooks.cmdlog_write = cmdlog_write;
  return 0;
}

// Whether the command log lost a line; said once.
static bool cmdlog_look_for_lost() {
  if (cmdlog_write_ok) return false;
  if (!cmdlog_lost) {
    cmdlog_lost = true;
    file_error_on_results(693, cmdlog_path);
  }
  return true;
}

static int cmdlog_close(bool quiet) {
  if (cmdlog_fd < 0) return quiet ? 607 : err_report(607);
  if (close(cmdlog_fd) != 0 && errno != EINTR) cmdlog_write_ok = false;
  const bool lost = cmdlog_look_for_lost();
  cmdlog_fd = -1;
  cmdlog_on = false;
  console_hooks.cmdlog_write = nullptr;
  return lost ? 693 : 0;
}

static int cmdlog_set_on(bool on, bool quiet) {
  if (cmdlog_fd < 0) return quiet ? 607 : err_report(607);
  if (cmdlog_on == on) {
    if (!quiet) out_qtag(on ? "{txt}(cmdlog already on)\n" : "{txt}(cmdlog already off)\n");
    return 0;
  }
  cmdlog_on = on;
  return 0;
}

// ---- reports -------------------------------------------------------------------

enum : int { RULE_NONE = 0, RULE_BEFORE = 1, RULE_AFTER = 2 };

static void label_value(const char *label, const char *value, const char *tail = nullptr) {
  out_class = OUT_TEXT;
  out_text(label);
  out_class = OUT_RESULT;
  out_text(value);
  if (tail) {
    out_class = OUT_TEXT;
    out_text(", ");
    out_class = OUT_RESULT;
    out_text(tail);
  }
  out_newline();
}

// The three lines about a log: its path (with its state in a listing, when
// event is null), its type and when the event happened.
static void log_report(const LogRecord *log, const char *event, int rule) {
  if (out_threshold >= 3) return;
  const unsigned char saved = out_class;
  if (rule == RULE_BEFORE) {
    out_class = OUT_TEXT;
    out_qtag("{txt}{.-}\n");
  }
  label_value("       log:  ", log->path, event ? nullptr : (log->is_on ? "on" : "off"));
  label_value("  log type:  ", log->is_qtag ? "qtag" : "text");
  if (event) {
    char date[32], time[32];
    now_text(date, false);
    now_text(time, true);
    std::string label(7 - strlen(event), ' ');
    label += event;
    label += " on:  ";
    std::string when = std::string(date) + ", " + time;
    label_value(label.c_str(), when.c_str());
  }
  if (rule == RULE_AFTER) {
    out_class = OUT_TEXT;
    out_qtag("{txt}{.-}\n");
  }
  out_class = saved;
}

static void cmdlog_report(const char *event) {
  if (out_threshold < 3) out_line_in(OUT_TEXT, {"(cmdlog ", cmdlog_path, " ", event, ")"});
}

// r(filename), r(status) and r(type) of the file in question when it is
// open.
static int set_results(const LogRecord *log, bool cmdlog) {
  const bool open = cmdlog ? cmdlog_fd >= 0 : (log && log->fd >= 0);
  if (!open) return 0;
  int rc = rret_setstr("filename", cmdlog ? cmdlog_path : log->path);
  if (!rc) rc = rret_setstr("status", (cmdlog ? cmdlog_on : log->is_on) ? "on" : "off");
  if (!rc) rc = rret_setstr("type", cmdlog || !log->is_qtag ? "text" : "qtag");
  return rc;
}

// ---- log using -------------------------------------------------------------------

// The log's type from the switches: the one the setting does not name is
// looked at first.  *given false when neither switch was typed.
static bool log_type_switches(bool *given) {
  *given = true;
  const bool text_default = logtype == 1;
  const char *first = text_default ? "qtag" : "text";
  const char *second = text_default ? "text" : "qtag";
  // A switch given makes its own type; given with "no" the other one.
  int v = opt_switch(first, 1, -1);
  if (v >= 0) return text_default ? v == 1 : v == 0;
  v = opt_switch(second, 1, -1);
  if (v >= 0) return text_default ? v == 0 : v == 1;
  *given = false;
  return !text_default;
}

static int log_using(bool cmdlog) {
  tok_pushback("using");
  cmd_state.varlist_mode = 3;
  cmd_state.using_mode = 1;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.exp_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const bool replace = opt_find("replace", 7, false) != 0;
  const bool append = opt_find("append", 6, false) != 0;
  const int mode = replace ? LOG_REPLACE : append ? LOG_APPEND : LOG_NEW;
  // Before version 7 "noproc" opened the command log.
  if (!cmdlog && version < 700 && opt_switch("proc", 1, 1) == 0) cmdlog = true;

  if (cmdlog) {
    if (int rc = opt_finish()) return rc;
    if (int rc = fname_default_ext("txt")) return err_report(rc);
    if (int rc = cmdlog_open(cmd_using, mode, false)) return rc;
    cmdlog_report("opened");
    return set_results(nullptr, true);
  }

  bool given = false;
  const bool qtag = log_type_switches(&given);
  char name[LOG_NAME_SIZE + 32] = "";
  if (!opt_string("name", 4, name, sizeof name, 1)) return 950;
  if (name[0] && name_check(name, true)) return 198;
  if (int rc = opt_finish()) return rc;
  if (int rc = fname_default_ext(qtag ? "qtag" : "log")) return err_report(rc);

  LogRecord fresh;
  LogRecord *log = &log_unnamed;
  if (name[0]) {
    txt_lcopy(fresh.name, name, sizeof fresh.name);
    log = &fresh;
  }
  if (int rc = log_open(cmd_using, mode, log, qtag, given, false)) return rc;
  log_report(log, "opened", RULE_BEFORE);
  return set_results(log, false);
}

// ---- subcommands ---------------------------------------------------------------

static int log_not_found(const char *name) {
  out_line_in(OUT_ERROR, {"log ", name, " not found"});
  return 111;
}

// Reads an optional log name: the named log's record into *copy (log then
// points at it), or the unnamed log.  111 after its message when no log has
// that name.
static int take_log_name(LogRecord **log, LogRecord *copy, std::string *name) {
  *log = &log_unnamed;
  std::string word = tok_next(tok_chars_std);
  if (word.empty()) return 0;
  if (word == ",") return err_report(198);
  if (name_check(word.c_str(), true)) return 198;
  void *obj = obj_lookup(word.c_str(), LOG_OBJTYPE);
  if (!obj) return log_not_found(word.c_str());
  memcpy(copy, obj, sizeof *copy);
  *log = copy;
  *name = word;
  return 0;
}

// Writes a named log's record back to its object; 111 when it is gone.
static int store_back(const LogRecord *log) {
  if (!log->name[0]) return 0;
  void *obj = obj_lookup(log->name, LOG_OBJTYPE);
  if (!obj) return log_not_found(log->name);
  memcpy(obj, log, sizeof *log);
  return 0;
}

enum : int { SUB_OFF = 1, SUB_ON = 2, SUB_CLOSE = 3 };

// off, on or close by their abbreviations; 0 after the message for any
// other word.
static int subcmd_word(const std::string &word) {
  if (match_abbrev(word.c_str(), "off", 2)) return SUB_OFF;
  if (match_abbrev(word.c_str(), "on", 2)) return SUB_ON;
  if (match_abbrev(word.c_str(), "close", 1)) return SUB_CLOSE;
  out_line_in(OUT_ERROR, {word.c_str(), " invalid"});
  return 0;
}

static int cmdlog_subcmd(const std::string &word) {
  if (word.empty() || word == "query") {
    if (out_threshold < 3) {
      if (cmdlog_fd >= 0)
        label_value("    cmdlog:  ", cmdlog_path, cmdlog_on ? "on" : "off");
      else
        label_value("    cmdlog:  ", "(closed)");
    }
    if (int rc = set_results(nullptr, true)) return rc;
    if (cmdlog_fd >= 0 && cmdlog_look_for_lost()) return 693;
    return break_pending ? 1 : 0;
  }
  const int sub = subcmd_word(word);
  if (!sub) return 198;
  const bool off = sub == SUB_OFF, on = sub == SUB_ON;
  if (*tok_next(tok_chars_std)) return err_report(198);
  if (cmdlog_fd < 0) return err_report(607);
  if (off) {
    if (cmdlog_on) cmdlog_report("paused");
    if (int rc = cmdlog_set_on(false, false)) return rc;
  } else if (on) {
    const bool was_off = !cmdlog_on;
    if (int rc = cmdlog_set_on(true, false)) return rc;
    if (was_off) cmdlog_report("resumed");
  } else {
    cmdlog_report("closed");
    if (int rc = cmdlog_close(false)) return rc;
  }
  if (int rc = set_results(nullptr, true)) return rc;
  return break_pending ? 1 : 0;
}

static int log_subcmd(bool cmdlog) {
  const std::string word = tok_next(tok_chars_std);
  // Before version 7 log acted on the command log when it alone was open.
  if (!cmdlog && version < 700 && log_unnamed.fd < 0 && cmdlog_fd >= 0 && word != "query" &&
      !word.empty())
    cmdlog = true;
  if (cmdlog) return cmdlog_subcmd(word);

  LogRecord copy;
  LogRecord *log = nullptr;
  std::string name;
  if (word.empty() || word == "query") {
    if (int rc = take_log_name(&log, &copy, &name)) return rc;
    if (*tok_next(tok_chars_std)) return err_report(198);
    if (log->fd >= 0)
      log_report(log, nullptr, RULE_NONE);
    else if (out_threshold < 3)
      out_line_in(OUT_TEXT, {"(closed)"});
    if (int rc = set_results(log, false)) return rc;
    if (log_file_disabled(log)) {
      say_lost_once(&log->lost, log->path);
      if (int rc = store_back(log)) return rc;
    }
    if (log->lost) return 693;
    return break_pending ? 1 : 0;
  }
  const int sub = subcmd_word(word);
  if (!sub) return 198;
  const bool off = sub == SUB_OFF, on = sub == SUB_ON;
  if (int rc = take_log_name(&log, &copy, &name)) return rc;
  if (*tok_next(tok_chars_std)) return err_report(198);
  if (log->fd < 0) return err_report(606);
  if (off) {
    if (log->is_on) log_report(log, "paused", RULE_AFTER);
    if (int rc = log_set_on(log, false, false)) return rc;
    if (int rc = store_back(log)) return rc;
  } else if (on) {
    const bool was_off = !log->is_on;
    if (int rc = log_set_on(log, true, false)) return rc;
    if (int rc = store_back(log)) return rc;
    if (was_off) log_report(log, "resumed", RULE_BEFORE);
  } else {
    log_report(log, "closed", RULE_AFTER);
    // A log that lost output is closed too, and then says 693.
    const int rc = log_close(log, false);
    if (rc != 0 && rc != 693) return rc;
    if (log->name[0])
      if (void *obj = obj_lookup(log->name, LOG_OBJTYPE)) obj_delete(obj);
    if (rc) return rc;
  }
  if (int rc = set_results(log, false)) return rc;
  return break_pending ? 1 : 0;
}

// ---- the command -----------------------------------------------------------------

int log_cmd(bool cmdlog) {
  rret_clear();
  tok_state start;
  tok_save(&start);
  const std::string word = tok_next(tok_chars_std);
  if (word == "using") return log_using(cmdlog);
  static const struct {
    const char *name;
    int minlen;
    int kind;
  } translators[] = {{"translate", 2, 1}, {"texman", 6, 2}, {"html", 4, 3}, {"webhtml", 7, 4}};
  for (const auto &t : translators)
    if (!word.empty() && match_abbrev(word.c_str(), t.name, t.minlen))
      return log_translate_cmd(t.kind);
  tok_restore(&start);
  return log_subcmd(cmdlog);
}

int log_cmd_log() { return log_cmd(false); }
int log_cmd_cmdlog() { return log_cmd(true); }
