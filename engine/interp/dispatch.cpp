// The built-in command dispatcher: minimum-abbreviation matching, the choice
// of the table entry by first character, version and executing flag, and
// the handling of words that name no built-in command.
#include "engine/interp/dispatch.h"

#include <cstring>
#include <new>

#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/testtrace.h"
#include "engine/interp/autoload.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/plugins.h"
#include "engine/interp/programs.h"
#include "engine/interp/sources.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/settings.h"
#include "w/console.h"
#include "w/pump.h"

char cmd_word[33];
unsigned char executing = 1;
unsigned char cmd_shutting_down = 0;
unsigned char cmd_exit_app = 0;
unsigned char cmd_leave_source = 0;
int32_t cmd_counter = 0;

void cmd_set_word(const char *word) {
  const size_t n = strnlen(word, sizeof cmd_word - 1);
  memcpy(cmd_word, word, n);
  cmd_word[n] = 0;
}

bool match_abbrev(const char *word, const char *name, int minlen) {
  if (word[0] == 0 || word[0] != name[0]) return false;
  int i = 1;
  for (; word[i]; ++i)
    if (word[i] != name[i]) return false;  // also ends at the name's end
  return i >= minlen;
}

static inline char fold(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

bool match_abbrev_ci(const char *word, const char *name, int minlen) {
  if (word[0] == 0 || fold(word[0]) != fold(name[0])) return false;
  int i = 1;
  for (; word[i]; ++i)
    if (fold(word[i]) != fold(name[i])) return false;
  return i >= minlen;
}

bool cmd_version_holds(const CmdEntry &e) {
  return (e.from_version == 0 || version >= e.from_version) &&
         (e.before_version == 0 || version < e.before_version);
}

const CmdEntry *cmd_lookup(const char *word) {
  const auto first = (unsigned char)word[0];
  if (first == '{') return &cmd_block;
  if (executing) {
    if (first == '!') return &cmd_shell_escape;
    if (first == '.') return &cmd_class_line;
  }
  // The tables never change, so the entry a word found holds while the
  // executing flag and the version are the same: a command run again (each
  // group under by, each pass of a loop) skips the scan of its group.
  static char last_word[sizeof cmd_word];
  static const CmdEntry *last_entry = nullptr;
  static unsigned char last_executing = 0;
  static int last_version = -1;
  const bool exec = executing != 0;
  if (last_entry && last_executing == exec && last_version == version &&
      strcmp(word, last_word) == 0)
    return last_entry;
  for (const CmdEntry &e : cmd_table_group(first, exec))
    if (match_abbrev(word, e.name, e.minlen) && cmd_version_holds(e)) {
      const size_t n = strlen(word);
      if (n < sizeof last_word) {
        memcpy(last_word, word, n + 1);
        last_entry = &e;
        last_executing = exec;
        last_version = version;
      }
      return &e;
    }
  return nullptr;
}

int cmd_not_yet(const char *name) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text(name);
  out_text(": not yet implemented");
  out_newline();
  out_class = saved;
  return CMD_NOT_WRITTEN;
}

// A word that is no built-in command: a program in the store runs as a
// source; otherwise the autoloader looks for the ado-file of that name and
// runs the program it defined.
static int not_builtin() {
  void *found = prog_find(cmd_word, prog_owner, 3);
  if (!found) {
    if (const int rc = cmd_autoload("ado", true)) return rc;
    found = prog_find(cmd_word, prog_owner, 3);
  }
  if (found && obj_head(found)->type == PLUGIN_TYPE) {
    // The record is copied: the plug-in runs on the copy.
    const plugin_record rec = *static_cast<plugin_record *>(found);
    return plugin_call(&rec, PLUGIN_ENTRY, 0, nullptr);
  }
  prog_found = static_cast<prog_record *>(found);
  return run_source(SRC_PROGRAM, false);
}

// The per-command state every command starts from: the result class and
// the parse modes at their reset values.
static void reset_command_state() {
  out_class = OUT_RESULT;
  cmd_reset_state();
}

// Whether the running command marked its work whole.
static bool effect_whole = false;

void cmd_mark_whole() { effect_whole = true; }

int cmd_memory_refused() {
  // The message needs no memory of the heap's; should its output still
  // throw, the code alone goes back.  Output the command left part way
  // through a line ends first.
  try {
    if (out_current && out_current->column > 0) out_newline();
    return err_report(909);
  } catch (const std::bad_alloc &) {
    return 909;
  }
}

int cmd_dispatch() {
  if (cmd_shutting_down) {
    cmd_exit_app = 1;
    cmd_leave_source = 1;
    return 0;
  }
  reset_command_state();
  cmd_count_dispatch();
  poll_messages();
  if (cmd_word[0] == 0 || cmd_word[0] == '*') return 0;
  const CmdEntry *e = cmd_lookup(cmd_word);
  if (!e && !executing) return 0;
  const bool outer_whole = effect_whole;
  effect_whole = false;
  int rc;
  try {
    rc = e ? (e->handler ? e->handler() : cmd_not_yet(e->name)) : not_builtin();
  } catch (const std::bad_alloc &) {
    // The heap refused what a command's own paths did not answer: the
    // command fails as for want of memory, and the session goes on.
    rc = cmd_memory_refused();
  }
  const bool whole = effect_whole;
  effect_whole = outer_whole || whole;
  try {
    // A termination request that stopped the command (as a Break stops it)
    // ends the program here, the log at the command's line.
    break_term_check();
    // Whatever the command left out of order is put in order before the
    // next one reads it.
    data_gather_pending();
    test_trace("command-end");
  } catch (const std::bad_alloc &) {
    // A command that failed keeps its own code and message.
    if (rc == 0) rc = cmd_memory_refused();
  }
  // A Break that arrived while the command ran, where a loop gave up early
  // (a regular-expression match) but the command itself never looked, ends
  // the command as Break; after a command that did its whole work it waits
  // for the next line, so that the code says what the command did.
  if (rc != 0 || !break_pending) return rc;
  return whole ? 0 : 1;
}
