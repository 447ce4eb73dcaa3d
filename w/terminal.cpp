// Terminal back end of the console.  Off a terminal, plain reads feed the
// key queue byte by byte with line ends folded into Enter.  On a terminal
// the keys are read raw and edited here (cursor movement, deletion, recall
// of past commands, function keys); Enter hands the finished line to the
// queue.  Ctrl-C stays a signal, so it is a Break like any other.  The
// editor works on the text as the terminal shows it; a UTF-8 terminal's
// line goes to the engine in its code page (what it lacks as "?"), as the
// Results pane turns the engine's text into UTF-8 the other way.
#include "w/terminal.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "engine/core/filexfer.h"
#include "engine/output/pane.h"
#include "platform/codepage.h"
#include "w/console.h"
#include "w/keyqueue.h"
#include "w/linereader.h"
#include "w/pump.h"

unsigned long term_beep_count = 0;

static bool opened = false;
static int in_fd = 0;
static bool edit_mode = false;  // input and output are terminals
static bool utf8_terminal = false;  // and they show and send UTF-8
static bool at_eof = false;
static bool last_cr = false;    // plain reads: the last byte was CR
static bool line_open = false;  // plain reads: a partial line is queued
static std::string prompt;

static bool raw_on = false;
static termios saved_tio;

// The line being edited on a terminal.
struct LineEditor {
  std::string text;
  size_t pos = 0;            // cursor, a byte offset at a character start
  int history = -1;          // history entry shown, -1 the line being typed
  std::string typed;         // the line being typed while history is shown
  bool drawn = false;        // the screen shows the line as it is
};
static LineEditor ed;

// An escape sequence being read, from its ESC: the keys a terminal sends as
// sequences arrive at once, so an ESC with nothing after it within
// ESC_WAIT_MS is a key of its own.
static std::string esc_seq;
constexpr int ESC_WAIT_MS = 50;

static void ensure_open() {
  if (!opened) term_open(0);
}

void term_open(int fd) {
  term_close();
  opened = true;
  in_fd = fd;
  edit_mode = isatty(fd) && isatty(STDOUT_FILENO);
  utf8_terminal = edit_mode && locale_is_utf8();
  at_eof = false;
  last_cr = false;
  line_open = false;
  ed = LineEditor();
  esc_seq.clear();
}

static void raw_enter() {
  if (raw_on || !isatty(in_fd) || tcgetattr(in_fd, &saved_tio) != 0) return;
  termios t = saved_tio;
  // Keys one at a time without echo; ISIG stays so Ctrl-C is a signal.
  t.c_lflag &= ~(tcflag_t)(ICANON | ECHO | IEXTEN);
  t.c_iflag &= ~(tcflag_t)(IXON | ICRNL | INLCR | ISTRIP);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(in_fd, TCSANOW, &t) == 0) raw_on = true;
}

static void raw_leave() {
  if (!raw_on) return;
  tcsetattr(in_fd, TCSANOW, &saved_tio);
  raw_on = false;
}

void term_close() { raw_leave(); }

bool term_at_eof() { return at_eof; }

void term_set_prompt(const char *p) { prompt = p ? p : ""; }

void term_beep() {
  ++term_beep_count;
  const int fd = isatty(STDERR_FILENO) ? STDERR_FILENO : isatty(STDOUT_FILENO) ? STDOUT_FILENO : -1;
  if (fd >= 0) (void)file_write_u(fd, "\a", 1);
}

// Screen output that cannot be written is dropped: there is nowhere to say so.
static void write_out(const std::string &s) {
  (void)file_write_u(STDOUT_FILENO, s.data(), s.size());
}

// ---- Line editor ----------------------------------------------------------------

// The engine's text as the terminal shows it, and what the terminal shows
// as the engine's text.
static std::string shown_text(std::string_view engine) {
  return utf8_terminal ? cp1252_to_utf8(engine) : std::string(engine);
}
static std::string engine_text(std::string_view shown) {
  return utf8_terminal ? utf8_to_cp1252(shown) : std::string(shown);
}

static bool utf8_cont(char c) { return ((unsigned char)c & 0xC0) == 0x80; }

// A control byte in the line (an Esc passed on) shows as ^ and a letter.
static bool shown_as_caret(char c) { return (unsigned char)c < 32 || c == 127; }

static size_t columns(const std::string &s, size_t from, size_t to) {
  size_t n = 0;
  for (size_t i = from; i < to; ++i)
    if (!utf8_cont(s[i])) n += shown_as_caret(s[i]) ? 2 : 1;
  return n;
}

// Byte offset of the character start after the one at i.
static size_t next_char(const std::string &s, size_t i) {
  if (i < s.size()) ++i;
  while (i < s.size() && utf8_cont(s[i])) ++i;
  return i;
}

// Byte offset reached by moving right from `from` over at most cols columns.
static size_t advance(const std::string &s, size_t from, size_t cols) {
  size_t i = from;
  while (i < s.size()) {
    const size_t w = shown_as_caret(s[i]) ? 2 : 1;
    if (w > cols) break;
    cols -= w;
    i = next_char(s, i);
  }
  return i;
}

// The bytes from..to as the screen shows them.
static std::string shown(const std::string &s, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (shown_as_caret(s[i])) {
      out += '^';
      out += (char)(s[i] ^ 0x40);
    } else {
      out += s[i];
    }
  }
  return out;
}

static size_t char_before(size_t pos) {
  if (pos == 0) return 0;
  --pos;
  while (pos > 0 && utf8_cont(ed.text[pos])) --pos;
  return pos;
}

static size_t char_after(size_t pos) { return next_char(ed.text, pos); }

// Redraws the prompt and the line, scrolled sideways so the cursor shows.
static void ed_refresh() {
  winsize ws{};
  int cols = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
  const size_t pcols = columns(prompt, 0, prompt.size());
  const size_t avail = (size_t)cols > pcols + 1 ? (size_t)cols - pcols - 1 : 1;
  const size_t cur = columns(ed.text, 0, ed.pos);
  const size_t skip = cur > avail ? cur - avail : 0;
  const size_t from = advance(ed.text, 0, skip);
  const size_t to = advance(ed.text, from, avail);
  std::string out = "\r" + prompt + shown(ed.text, from, to) + "\x1b[0K\r";
  const size_t col = pcols + columns(ed.text, from, ed.pos);
  if (col > 0) out += "\x1b[" + std::to_string(col) + "C";
  write_out(out);
  ed.drawn = true;
}

static void ed_set_text(const std::string &s) {
  ed.text = s;
  ed.pos = ed.text.size();
}

static void ed_history(int step) {
  if (!console_hooks.review_get) return;
  const int want = ed.history + step;
  if (want < 0) {
    if (ed.history >= 0) {
      ed.history = -1;
      ed_set_text(ed.typed);
    }
    return;
  }
  std::string entry(KEYQ_LINE_MAX + 1, '\0');
  if (!console_hooks.review_get(want, entry.data(), entry.size())) return;
  entry.resize(entry.find('\0'));
  if (ed.history < 0) ed.typed = ed.text;
  ed.history = want;
  ed_set_text(shown_text(entry));
}

static void ed_insert(const std::string &s) {
  // The line and its Enter must fit the queue, which is empty when a wait
  // runs: one maximum command.
  std::string add = s;
  const size_t room = KEYQ_LINE_MAX - 1 > ed.text.size() ? KEYQ_LINE_MAX - 1 - ed.text.size() : 0;
  if (add.size() > room) {
    add.resize(room);
    term_beep();
  }
  for (auto &c : add)
    if (c == '\t') c = ' ';
  ed.text.insert(ed.pos, add);
  ed.pos += add.size();
}

// The line is done: clear what the editor drew after the prompt (the
// reader's echo shows it there) and queue it with Enter.
static void ed_submit() {
  write_out("\r" + prompt + "\x1b[0K");
  keyq_push_string(engine_text(ed.text).c_str());
  keyq_push_key(13);
  ed = LineEditor();
}

static void ed_fkey(int n) {
  char buf[FKEY_BUF];
  fkey_expand(buf, 350 + n);
  std::string s = shown_text(buf);
  const bool submit = !s.empty() && s.back() == '\n';
  if (submit) s.pop_back();
  ed_insert(s);
  if (submit) ed_submit();
}

static void ed_end_of_input() {
  at_eof = true;
  ed_submit();
}

// What a complete escape sequence (without the ESC) stands for: 1 up, 2
// down, 3 right, 4 left, 5 home, 6 end, 7 delete, 100+n function key n; 0
// for a sequence of a key the console has no use for.
static int seq_action(const std::string &seq) {
  static constexpr struct {
    const char *seq;
    int action;  // 1 up, 2 down, 3 right, 4 left, 5 home, 6 end, 7 delete, 100+n F-key n
  } table[] = {
      {"[A", 1},    {"OA", 1},    {"[B", 2},    {"OB", 2},    {"[C", 3},    {"OC", 3},
      {"[D", 4},    {"OD", 4},    {"[H", 5},    {"OH", 5},    {"[1~", 5},   {"[7~", 5},
      {"[F", 6},    {"OF", 6},    {"[4~", 6},   {"[8~", 6},   {"[3~", 7},   {"OP", 101},
      {"OQ", 102},  {"OR", 103},  {"OS", 104},  {"[11~", 101}, {"[12~", 102}, {"[13~", 103},
      {"[14~", 104}, {"[15~", 105}, {"[17~", 106}, {"[18~", 107}, {"[19~", 108}, {"[20~", 109},
      {"[21~", 110},
  };
  for (auto &e : table)
    if (seq == e.seq) return e.action;
  return 0;
}

// Acts on a key sent as an escape sequence.
static void ed_escape(int action) {
  switch (action) {
    case 1: ed_history(1); break;
    case 2: ed_history(-1); break;
    case 3: ed.pos = char_after(ed.pos); break;
    case 4: ed.pos = char_before(ed.pos); break;
    case 5: ed.pos = 0; break;
    case 6: ed.pos = ed.text.size(); break;
    case 7:
      if (ed.pos < ed.text.size()) ed.text.erase(ed.pos, char_after(ed.pos) - ed.pos);
      break;
    default:
      if (action > 100) {
        ed_fkey(action - 100);
        return;
      }
  }
}

// One key typed on the terminal, not sent as a sequence.
static void ed_key(unsigned char c) {
  switch (c) {
    case 1: ed.pos = 0; break;                        // Ctrl-A
    case 2: ed.pos = char_before(ed.pos); break;      // Ctrl-B
    case 4:                                           // Ctrl-D
      if (ed.text.empty()) {
        ed_end_of_input();
        return;
      }
      ed.text.erase(ed.pos, char_after(ed.pos) - ed.pos);
      break;
    case 5: ed.pos = ed.text.size(); break;           // Ctrl-E
    case 6: ed.pos = char_after(ed.pos); break;       // Ctrl-F
    case 8:
    case 127: {                                       // Backspace
      const size_t b = char_before(ed.pos);
      ed.text.erase(b, ed.pos - b);
      ed.pos = b;
      break;
    }
    case 10:
    case 13: ed_submit(); break;
    case 11: ed.text.erase(ed.pos); break;            // Ctrl-K
    case 14: ed_history(-1); break;                   // Ctrl-N
    case 16: ed_history(1); break;                    // Ctrl-P
    case 21:                                          // Ctrl-U
      ed.text.erase(0, ed.pos);
      ed.pos = 0;
      break;
    case 23: {                                        // Ctrl-W
      size_t b = ed.pos;
      while (b > 0 && ed.text[b - 1] == ' ') --b;
      while (b > 0 && ed.text[b - 1] != ' ') --b;
      ed.text.erase(b, ed.pos - b);
      ed.pos = b;
      break;
    }
    case 27: ed_insert(std::string(1, (char)27)); break;  // a lone Esc is passed on
    case 9:                                           // Tab: complete a name
      if (console_hooks.complete) {
        char add[40] = "";
        const std::string before = engine_text(ed.text.substr(0, ed.pos));
        console_hooks.complete((before + engine_text(ed.text.substr(ed.pos))).c_str(), add,
                               (int)before.size());
        ed_insert(shown_text(add));
      } else {
        ed_insert(" ");
      }
      break;
    default:
      if (c == '\t' || c >= 32) ed_insert(std::string(1, (char)c));
      break;
  }
}

// ---- Keys from raw bytes ---------------------------------------------------------

// A key for the line editor, or during a raw key wait for the queue.  In a
// raw wait a key sent as a sequence arrives as the control key the editor
// takes for the same move, any other one as Esc: one key either way, so
// nothing of it is left for the next line.
static void key_byte(unsigned char c, bool editing) {
  if (editing) ed_key(c);
  else keyq_push_key(c);
}

static void key_sequence(const std::string &seq, bool editing) {
  const int action = seq_action(seq);
  if (editing) {
    ed_escape(action);
    return;
  }
  static constexpr unsigned char CONTROL_KEY[] = {27, 16, 14, 6, 2, 1, 5, 4};
  keyq_push_key(action >= 1 && action <= 7 ? CONTROL_KEY[action] : 27);
}

// The bytes of a sequence that did not complete: a lone Esc, then each byte
// after it as the key it is.
static void esc_flush(bool editing) {
  const std::string held = esc_seq;
  esc_seq.clear();
  for (unsigned char c : held) key_byte(c, editing);
}

// One byte read from the terminal: a key of its own, or part of an escape
// sequence (ESC, then "[" with parameters up to a final byte, or "O" and
// one byte).  An ESC followed by anything else is a lone Esc and the byte
// that follows stays a key.
static void key_in(unsigned char c, bool editing) {
  if (esc_seq.empty()) {
    if (c == 27) esc_seq.assign(1, (char)c);
    else key_byte(c, editing);
    return;
  }
  const bool ss3 = esc_seq.size() >= 2 && esc_seq[1] == 'O';
  if (esc_seq.size() == 1 ? (c == '[' || c == 'O')
                          : !ss3 && c >= 0x20 && c <= 0x3F && esc_seq.size() < 16) {
    esc_seq += (char)c;
    return;
  }
  if (esc_seq.size() >= 2 && c >= 0x40 && c <= 0x7E) {
    const std::string seq = esc_seq.substr(1) + (char)c;
    esc_seq.clear();
    key_sequence(seq, editing);
    return;
  }
  esc_flush(editing);
  key_in(c, editing);
}

// Keys typed (or pasted) after an Enter start the next line at once; it is
// drawn when the next wait begins, after the reader's echo.
static void key_bytes(const unsigned char *b, ssize_t n, bool editing) {
  for (ssize_t i = 0; i < n; ++i) key_in(b[i], editing);
}

// ---- Plain reads ------------------------------------------------------------------

static void plain_bytes(const unsigned char *b, ssize_t n) {
  for (ssize_t i = 0; i < n; ++i) {
    const unsigned char c = b[i];
    if (last_cr && c == '\n') {
      last_cr = false;
      continue;
    }
    last_cr = c == '\r';
    if (c == '\r' || c == '\n') {
      keyq_push_key(13);
      line_open = false;
    } else {
      keyq_push_key(c == '\t' ? ' ' : c);
      line_open = true;
    }
  }
}

static void end_of_input() {
  if (edit_mode) {
    ed_end_of_input();
    return;
  }
  at_eof = true;
  line_open = false;
  keyq_push_key(13);
}

// ---- Waiting ----------------------------------------------------------------------

static int poll_inputs(int timeout) {
  pollfd fds[2] = {{in_fd, POLLIN, 0}, {pump_signal_fd(), POLLIN, 0}};
  const int n = fds[1].fd >= 0 ? 2 : 1;
  int r = poll(fds, (nfds_t)n, timeout);
  if (r <= 0) return r < 0 && errno != EINTR ? -1 : 0;
  int what = 0;
  if (fds[0].revents) what |= 1;
  if (n == 2 && fds[1].revents) what |= 2;
  return what;
}

bool term_input_ready() {
  ensure_open();
  return at_eof || poll_inputs(0) != 0;
}

void term_pump(bool block) {
  ensure_open();
  if (at_eof) {
    keyq_push_key(13);
    return;
  }
  const bool editing = edit_mode && !keyq.raw_wait;
  if (edit_mode) raw_enter();
  if (editing) {
    std::fflush(stdout);
    if (!ed.text.empty() && !ed.drawn) ed_refresh();
  }
  const int what = poll_inputs(block ? -1 : 0);
  pane_check_terminal_size(&pane_results);
  if (what < 0) {
    end_of_input();  // the input is unusable: end the session cleanly
  } else {
    if (what & 2) {
      pump_signal_drain();
      // Ctrl-C throws away the line being typed, as shells do.
      if (editing && break_pending && !ed.text.empty()) {
        ed = LineEditor();
        ed_refresh();
      }
    }
    if (what & 1) {
      unsigned char buf[4096];
      const ssize_t k = read(in_fd, buf, editing ? 256 : sizeof buf);
      if (k == 0 || (k < 0 && errno != EINTR && errno != EAGAIN)) {
        if (edit_mode) esc_flush(editing);
        end_of_input();
      } else if (k > 0) {
        if (edit_mode)
          key_bytes(buf, k, editing);
        else
          plain_bytes(buf, k);
      }
      // The rest of a sequence comes at once; without it the ESC is a key.
      while (edit_mode && !esc_seq.empty() && !at_eof) {
        pollfd p{in_fd, POLLIN, 0};
        const ssize_t more =
            poll(&p, 1, ESC_WAIT_MS) > 0 ? read(in_fd, buf, editing ? 256 : sizeof buf) : -1;
        if (more <= 0) {
          esc_flush(editing);
          if (more == 0) end_of_input();
          break;
        }
        key_bytes(buf, more, editing);
      }
      if (editing && !keyq_not_empty()) ed_refresh();
    }
  }
  raw_leave();
}
