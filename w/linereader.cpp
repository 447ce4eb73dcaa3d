// The console line reader: keys from the queue become one command line
// (function keys expanded, silent commands honoured), which is recorded in
// the Review history and echoed in the input class; "#" lines are console
// directives.
#include "w/linereader.h"

#include "w/cmdwin.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/settings.h"
#include "w/bridge.h"
#include "w/console.h"
#include "w/keyqueue.h"
#include "w/terminal.h"
#include "w/uibackend.h"

ConsoleHooks console_hooks;
bool silent_line = false;

static char own_line[KEYQ_LINE_MAX + 1];
static char *line_buf = own_line;
static int line_size = (int)sizeof own_line;

void console_set_line_buffer(char *buf, int size) {
  if (buf && size > 0) {
    line_buf = buf;
    line_size = size;
  } else {
    line_buf = own_line;
    line_size = (int)sizeof own_line;
  }
}

char *console_line() { return line_buf; }

// ---- Command window line buffer -------------------------------------------

static char *cl_buf = nullptr;
static int cl_len = 0;
static int cl_cap = 0;

void cmdline_begin(char *buf, int size) {
  cl_buf = buf;
  cl_len = 0;
  cl_cap = size > 0 ? size - 1 : 0;
  if (buf && size > 0) buf[0] = 0;
}

int cmdline_put(int ch) {
  if (!cl_buf) return 0;
  if (ch != 0 && cl_len < cl_cap) cl_buf[cl_len++] = (char)ch;
  cl_buf[cl_len] = 0;
  return cl_len;
}

int cmdline_put_silent(int ch) {
  if (!cl_buf) return 0;
  if (cl_len < cl_cap) cl_buf[cl_len++] = (char)ch;
  cl_buf[cl_len] = 0;
  return cl_len;
}

// ---- Keys -------------------------------------------------------------------

constexpr int16_t KEY_DROP = -1;    // read the next key instead
constexpr int16_t KEY_FPREFIX = -2; // a digit follows: function key

// Codes of the control bytes 0..31; bytes 32..254 and 255 pass unchanged,
// 127 is delete like 20.
constexpr int16_t KEY_MAP[32] = {
    0,   1,   371, 3,  338, 337, KEY_FPREFIX, KEY_DROP, 331, 339, 10,
    332, 330, 10,  329, 328, 333, 17,         370,      19,  334, 335,
    22,  341, 336, 25, 26,  27,  28,          29,       30,  31};

int key_read() {
  for (;;) {
    const int k = keyq_get_key();
    if (k == 127) return 334;
    if (k >= 32) return k;
    const int m = KEY_MAP[k];
    if (m == KEY_DROP) continue;
    if (m == KEY_FPREFIX) {
      const int d = keyq_get_key();
      if (d >= '0' && d <= '9') return d == '0' ? 360 : 350 + (d - '0');
      continue;
    }
    return m;
  }
}

const char *fkey_default_text(const char *name) {
  static constexpr std::pair<std::string_view, const char *> texts[] = {
      {"F1", "help "}, {"F2", "#review;"}, {"F3", "describe;"},
      {"F7", "save "}, {"F8", "use "},
  };
  for (auto &[key, text] : texts)
    if (key == name) return text;
  return nullptr;
}

void fkey_expand(char *buf, int code) {
  buf[0] = 0;
  if (code < 351 || code > 360) return;
  char name[8];
  std::snprintf(name, sizeof name, "F%d", code - 350);
  const char *text = console_hooks.fkey_text ? console_hooks.fkey_text(name) : nullptr;
  if (!text) return;
  // A longer definition is cut to what the buffer holds.
  const size_t n = std::min(std::strlen(text), (size_t)FKEY_BUF - 1);
  std::memcpy(buf, text, n);
  buf[n] = 0;
  if (n > 0 && buf[n - 1] == ';') buf[n - 1] = 10;
}

// ---- Prompt and line ----------------------------------------------------------


const char *console_prompt_text = ". ";
bool console_at_prompt = false;

void console_prompt(bool newline) {
  if (out_class < out_threshold) return;
  const unsigned char saved = out_class;
  out_class = OUT_INPUT;
  if (newline) out_newline();
  if (beep) gui_beep10();
  // Input is echoed as Qtag lines, whatever mode earlier output left.
  out_reset_qtag();
  out_text(console_prompt_text);
  out_flush();
  term_set_prompt(console_prompt_text);
  out_class = saved;
}

static bool dofile_active() {
  return console_hooks.dofile_open && console_hooks.dofile_read_line &&
         console_hooks.dofile_open();
}

int console_get_line(int max_length, bool from_file, bool newline_before_prompt, bool prompt) {
  max_length = std::clamp(max_length, 1, line_size);
  term_set_prompt("");
  // After a silent command that printed nothing its prompt is still open
  // and serves this line; after one that printed, the prompt comes whole.
  const bool prompt_open = silent_line && out_newline_owed;
  out_newline_owed = false;
  if (!prompt_open && prompt) console_prompt(newline_before_prompt && line_buf[0] != 0);
  if (from_file && dofile_active())
    return std::max(0, console_hooks.dofile_read_line(line_buf, max_length));
  silent_line = false;
  // The Review row of the last command gets its return code, and the
  // Variables window shows the data as they are now.
  gui_review_set_rc();
  gui_vars_refresh();
  cmdline_begin(line_buf, max_length);

  char expansion[FKEY_BUF];
  expansion[0] = 0;
  int exp_pos = 0;
  auto next_key = [&]() -> int {
    if (expansion[exp_pos]) return (unsigned char)expansion[exp_pos++];
    return key_read();
  };

  console_at_prompt = !silent_line && prompt;
  int k = next_key();
  if (k == 255) {
    silent_line = true;
    k = next_key();
  }
  int n = 0;
  for (; k != 10; k = next_key()) {
    if (k == 0 || k == 255) continue;
    if (k >= 351 && k <= 360) {
      fkey_expand(expansion, k);
      exp_pos = 0;
    } else if (k >= 1 && k <= 254) {
      n = silent_line ? cmdline_put_silent(k) : cmdline_put(k);
    }
  }
  console_at_prompt = false;
  n = cmdline_put(0);

  if (n > 0 && !silent_line && console_hooks.review_add) console_hooks.review_add(line_buf, 1);
  // What a silent command prints begins on the line after its prompt.
  if (silent_line && prompt) out_newline_owed = true;
  if (!silent_line) {
    out_class = OUT_INPUT;
    out_text(line_buf);
    out_newline();
    // A page of --more-- counts from the line typed.
    if (out_results) out_results->lines_since_more = 0;
  }
  return n == 0 && ui().input_ended() ? CONSOLE_EOF : n;
}

// ---- Directives -----------------------------------------------------------------

// Words of a directive, split as the command tokenizer splits them: blanks
// separate, and each of these characters is a word of its own.
static constexpr std::string_view DELIMS = "\"'`~:;,<>/\\?!@|#$%^&*()-+=[]{}";

static std::string next_word(const char *&p) {
  while (*p == ' ') ++p;
  if (!*p) return {};
  if (DELIMS.find(*p) != std::string_view::npos) return std::string(1, *p++);
  const char *start = p;
  while (*p && *p != ' ' && DELIMS.find(*p) == std::string_view::npos) ++p;
  return std::string(start, p);
}

static bool abbreviates(const std::string &word, std::string_view keyword, size_t min) {
  return word.size() >= min && word.size() <= keyword.size() &&
         keyword.compare(0, word.size(), word) == 0;
}

// A run of decimal digits; a value past the range saturates.
static bool word_integer(const std::string &word, long long *value) {
  if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  auto r = std::from_chars(word.data(), word.data() + word.size(), *value);
  if (r.ec == std::errc::result_out_of_range) *value = INT64_MAX;
  return true;
}

static bool is_blank(const char *s) {
  while (*s == ' ') ++s;
  return *s == 0;
}

static void review_show(const char *&p) {
  int count = 5, last = 5;
  long long n, m;
  if (word_integer(next_word(p), &n)) {
    count = (int)std::min(n, 100LL);
    last = count;
    if (word_integer(next_word(p), &m) && m > 0 && m <= count) count = (int)m;
  }
  std::vector<char> entry(KEYQ_LINE_MAX + 1);
  bool met = false;
  for (int e = last; e > last - count; --e) {
    if (!console_hooks.review_get || !console_hooks.review_get(e - 1, entry.data(), entry.size()))
      entry[0] = 0;
    // The history starts with a placeholder entry of one blank; entries
    // before the first real one are not shown.
    if (!met && is_blank(entry.data())) continue;
    met = true;
    char num[16];
    std::snprintf(num, sizeof num, "%d ", e);
    out_text(num);
    out_text(entry.data());
    out_newline();
  }
}

int console_hash_directive(const char *line, bool from_file, bool pass_through) {
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  const char *p = line;
  while (*p == ' ') ++p;
  if (*p == '#') ++p;
  const std::string word = next_word(p);
  int rc = 0;
  if (from_file && abbreviates(word, "delimit", 1)) {
    out_text("delimiter now ");
    const bool cr = next_word(p) == "cr";
    if (console_hooks.dofile_set_semicolon) console_hooks.dofile_set_semicolon(!cr);
    out_text(cr ? "cr" : ";");
    out_newline();
  } else if (abbreviates(word, "review", 1)) {
    review_show(p);
  } else if (pass_through) {
    rc = 1;
  } else {
    out_class = OUT_ERROR;
    out_text("Unknown #command");
    out_newline();
  }
  out_class = saved;
  return rc;
}

static bool starts_with_hash(const char *s) {
  while (*s == ' ') ++s;
  return *s == '#';
}

int read_command_line(int max_length, bool from_file, bool pass_other_hash,
                      bool newline_before_prompt, bool prompt) {
  static unsigned calls = 0;
  if (calls++ % 2 == 0) poll_messages();
  const unsigned char saved = out_class;
  const bool file = from_file && dofile_active();
  out_class = file ? OUT_TEXT : OUT_INPUT;
  if (!file && cmdwin_submitted) cmdwin_show(true);
  int n = console_get_line(max_length, file, newline_before_prompt, prompt);
  if (!file && n >= 0 && console_hooks.cmdlog_write) console_hooks.cmdlog_write(line_buf);
  while (n >= 0 && starts_with_hash(line_buf) &&
         console_hash_directive(line_buf, file, pass_other_hash) == 0)
    n = console_get_line(max_length, file, newline_before_prompt, prompt);
  out_class = saved;
  recent_commit(false);
  if (n <= 0) {
    line_buf[0] = 0;
  } else {
    while (n > 0 && line_buf[n - 1] == ' ') line_buf[--n] = 0;
  }
  out_flush();
  return n;
}
