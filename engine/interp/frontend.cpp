// Front-end entries and the Review history: a ring of NUL-ended entries in
// which the byte 1 marks the first position after the newest entry and
// every position not yet written.
#include "engine/interp/frontend.h"

#include <cstring>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "engine/tables/varcomplete.h"
#include "w/console.h"
#include "w/gui.h"
#include "w/keyqueue.h"
#include "w/linereader.h"
#include "w/pump.h"
#include "w/uibackend.h"

char *cmd_line = nullptr;

static char *rev_buf = nullptr;
static uint32_t rev_size = 0;
static uint32_t rev_pos = 0;

constexpr char REV_FREE = 1;

static void review_reset() {
  memset(rev_buf, REV_FREE, rev_size);
  rev_buf[0] = 0;
  rev_buf[1] = ' ';
  rev_buf[2] = 0;
  rev_pos = 3;
}

bool review_init(uint32_t *used_out) {
  review_free();
  const uint32_t line = (uint32_t)line_bufsize;
  char *line_buf = static_cast<char *>(mem_alloc_tracked(line, "console"));
  char *ring = line_buf ? static_cast<char *>(mem_alloc_tracked(line + 1, "revbuf")) : nullptr;
  if (!ring) {
    if (line_buf) mem_free(line_buf);
    return true;
  }
  cmd_line = line_buf;
  cmd_line[0] = 0;
  tok_set(cmd_line);
  rev_buf = ring;
  rev_size = line + 1;
  review_reset();
  console_set_line_buffer(cmd_line, (int)line);
  console_hooks.review_add = review_add;
  console_hooks.review_get = review_get;
  // Function keys type the global macros F1 to F10 as they are now.
  console_hooks.fkey_text = macro_find;
  console_hooks.complete = varname_complete;
  if (used_out) *used_out = 2 * line + 1;
  return false;
}

void review_free() {
  if (cmd_line) {
    console_set_line_buffer(nullptr, 0);
    mem_free(cmd_line);
  }
  if (rev_buf) mem_free(rev_buf);
  cmd_line = rev_buf = nullptr;
  rev_size = 0;
  console_hooks.review_add = nullptr;
  console_hooks.review_get = nullptr;
  console_hooks.fkey_text = fkey_default_text;
  console_hooks.complete = nullptr;
}

void review_add(const char *text, int typed) {
  if (!rev_buf) return;
  if (text[0]) gui_review_add(text, typed);
  // An entry never fills the ring: the NUL and the free mark need room.
  const size_t n = strnlen(text, rev_size - 3);
  for (size_t i = 0; i < n; ++i) {
    rev_buf[rev_pos] = text[i];
    rev_pos = rev_pos + 1 == rev_size ? 0 : rev_pos + 1;
  }
  rev_buf[rev_pos] = 0;
  rev_pos = rev_pos + 1 == rev_size ? 0 : rev_pos + 1;
  rev_buf[rev_pos] = REV_FREE;
}

static inline uint32_t rev_back(uint32_t p) { return p == 0 ? rev_size - 1 : p - 1; }

bool review_get(int n, char *dst, size_t len) {
  if (len > 0) dst[0] = 0;
  if (!rev_buf || n < 0) return false;
  uint32_t p = rev_pos;
  for (int step = 0; step <= n; ++step) {
    // Back over the NUL that ends the previous entry, then on to the NUL
    // before it; the entry starts after that.
    uint32_t q = rev_back(p);
    uint32_t guard = 0;
    do {
      q = rev_back(q);
      if (++guard > rev_size) return false;
    } while (rev_buf[q] != 0);
    p = q + 1 == rev_size ? 0 : q + 1;
    if (rev_buf[p] == REV_FREE) return false;
  }
  size_t i = 0;
  for (; i + 1 < len && rev_buf[p] != 0; ++i) {
    dst[i] = rev_buf[p];
    p = p + 1 == rev_size ? 0 : p + 1;
  }
  if (len > 0) dst[i] = 0;
  return true;
}

bool review_get_line(int n) { return cmd_line && review_get(n, cmd_line, (size_t)line_bufsize); }

bool submit_command(const char *text, bool visible) {
  // A line that does not fit whole with its Enter (and its silent byte) is
  // refused: a cut line would run joined to the next one queued.
  if (std::strlen(text) + 1 + (visible ? 0 : 1) > keyq_room()) {
    ui().beep();
    return false;
  }
  if (!visible) keyq_push_key(255);
  keyq_push_string(text);
  keyq_push_key(13);
  return true;
}

bool run_command_now(const char *text, int *rc_out, bool echo) {
  if (cmd_busy || eng_toplevel_running || command_now_active || !cmd_line) return false;
  if (echo) {
    out_class = OUT_INPUT;
    out_text(text);
    out_newline();
    out_flush();
  }
  const int32_t saved_rate = pollrate, saved_inner = pollrate_inner, saved_time = polltime;
  pollrate = pollrate_inner = polltime = 100000000;
  command_now_active = true;

  // A line being typed stays as it was.
  tok_fullstate tok;
  tok_save_all(&tok);
  const std::string typed(cmd_line);
  const unsigned char busy = cmd_busy;
  cmd_busy = 1;
  snprintf(cmd_line, (size_t)line_bufsize, "%s", text);
  tok_set(cmd_line);
  cmd_set_word(tok_next(tok_chars_std));
  if (out_results) out_results->lines_since_more = 0;
  const int rc = cmd_dispatch();
  if (rc_out) *rc_out = rc;
  out_flush();
  cmd_busy = busy;
  memcpy(cmd_line, typed.c_str(), typed.size() + 1);
  tok_restore_all(&tok);
  pollrate = saved_rate;
  pollrate_inner = saved_inner;
  polltime = saved_time;
  command_now_active = false;
  pump_pending();
  return true;
}

// Named-object kind of the stored arguments.
constexpr int LAST_COMMAND_TYPE = 4;

int cmd_recall(const char *name) {
  const char *rest = tok_skip_spaces();
  if (rest[0]) {
    const uint32_t n = (uint32_t)strlen(rest) + 1;
    void *old = obj_lookup(name, LAST_COMMAND_TYPE);
    if (old) obj_delete(old);
    return obj_create_copy1(name, LAST_COMMAND_TYPE, (int32_t)n, rest, n) ? 0 : 950;
  }
  int32_t len = 0;
  const char *args = static_cast<const char *>(obj_find(name, LAST_COMMAND_TYPE, &len));
  if (!args) return 0;
  // Rebuilt from copies: the arguments and name may live in the buffer.
  const std::string saved_name(name), saved_args(args);
  snprintf(cmd_line, (size_t)line_bufsize, "%s %s", saved_name.c_str(), saved_args.c_str());
  if (!prog_running) review_add(cmd_line, 0);
  tok_set(cmd_line + saved_name.size() + 1);
  return 0;
}
