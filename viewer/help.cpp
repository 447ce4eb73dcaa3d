// Help lookup and console help: topic names, alias and redirect files,
// the line printer with its INCLUDE lines, and the private stream whose
// lines are kept in a help line store so that --more-- can page back.
#include "viewer/help.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/interp/results.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/layout.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/filelayer.h"
#include "engine/session/mainloop.h"
#include "engine/session/paths.h"
#include "engine/session/settings.h"
#include "viewer/helpread.h"
#include "w/console.h"

namespace {

// Turns a topic into a help file and prints it, keeping the printed lines so that --more-- can
// page back. help_cmd puts a private stream in front of the current one, help_lookup resolves
// aliases and redirects, and help_show_file prints through help_print_lines, which recurses into
// INCLUDE files by way of help_include. Lines of the private stream reach help_console_sink, which
// stores them and passes them to the saved stream; an answer of "b" there leads to page_back. The
// HelpContext on help_cmd's stack ties these together and must outlive the private stream.
constexpr int READ_LINE_MAX = 254;   // the reader splits longer lines
constexpr int PRINT_LINE_MAX = 246;  // the printer keeps this much of a line
constexpr int INCLUDE_DEPTH_MAX = 10;
constexpr int REDIRECT_MAX = 3;
constexpr char END_MARK = 26;        // a line that begins with it ends the text
constexpr char INCLUDE_WORD[] = "INCLUDE help ";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Opens a file found along the ado path for reading, without messages.
int open_found(const char *path) {
  std::string name = path;
  return file_open(name.data(), FO_READ | FO_QUIET);
}

// The alias file of a normalised name: its first character and
// "help_alias.maint", along the ado path.
bool alias_file(const char *name, char *path, size_t size) {
  if (!name[0]) return false;
  const char base[] = {name[0], 'h', 'e', 'l', 'p', '_', 'a', 'l', 'i', 'a', 's', 0};
  return adopath_find(base, "maint", 1, path, size);
}

[[nodiscard]] int help_include(const char *rest, int depth);

// The line as the printer shows it: tabs to blanks at multiples of 8, at
// most 246 characters.
std::string print_form(const std::string &line) {
  std::string out;
  for (char c : line) {
    if ((int)out.size() >= PRINT_LINE_MAX) break;
    if (c == '\t') {
      do out.push_back(' ');
      while (out.size() % 8 && (int)out.size() < PRINT_LINE_MAX);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Returns 0 when the file was printed, 601 when it was not found or opened, and the Break code
// negated when printing was stopped. The sign lets help_print_lines tell a Break, which it passes
// on, from a missing file, whose INCLUDE line it prints as text.
int help_include(const char *rest, int depth) {
  while (is_blank(*rest)) ++rest;
  std::string name = rest;
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = name.substr(1, name.size() - 2);
  if (name.size() > TOK_FILENAME_MAX) name.resize(TOK_FILENAME_MAX);
  char ext[13];
  path_suffix(ext, name.c_str(), sizeof ext);
  std::string base = name.substr(0, name.size() - strlen(ext));
  const char *want = ext[0] ? ext + 1 : "ihlp";
  char path[TOK_FILENAME_MAX + 1];
  if (base.empty() || !adopath_find(base.c_str(), want, 1, path, sizeof path)) return 601;
  const int fd = open_found(path);
  if (fd < 0) return 601;
  const int rc = help_print_lines(fd, depth + 1);
  file_close(fd);
  return -rc;
}

// Page length of the saved stream, the first line of the back step from a
// and its printing: two empty lines and the stored line a - 2P, with the
// saved stream's --more-- count cleared around them.  The next line to
// print.
int32_t back_step(HelpContext *ctx, int32_t a) {
  qstream *saved = ctx->saved;
  const int32_t page = saved->page_length;
  if (page <= 0) return a + 1;
  a -= 2 * page;
  if (a < 1) a = 1;
  qstream *current = out_current;
  // The empty lines must go to the saved stream; through the private one they would reach the sink
  // and be stored as lines of the help.
  out_current = saved;
  for (int i = 0; i < 2; ++i) {
    saved->lines_since_more = 0;
    out_qtag("\n");
  }
  saved->lines_since_more = 0;
  if (const unsigned char *line = hlstore_get_line(ctx->store, a, nullptr))
    (void)qstream_put_line(saved, line, ctx->to_logs);
  saved->lines_since_more = 0;
  out_current = current;
  return a + 1;
}

// Reprints from two pages back up to stored line e, acting on the answers
// of --more-- as the help itself does.
void page_back(HelpContext *ctx, int32_t e) {
  int32_t a = back_step(ctx, e);
  // A "b" during the reprint steps back again, from the line just printed. Without a page length
  // back_step returns e + 1, so nothing is reprinted.
  while (a <= e) {
    const unsigned char *line = hlstore_get_line(ctx->store, a, nullptr);
    if (!line) return;
    const int key = qstream_put_line(ctx->saved, line, ctx->to_logs);
    if (key == 'q') return;  // the prompt has raised the Break
    a = key == 'b' ? back_step(ctx, a) : a + 1;
  }
}

void not_found_message(const char *name, bool rc_topic) {
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  out_reset_qtag();
  out_apply_class();
  std::string hi = name;
  if (rc_topic) hi = "r(" + hi + ")";
  std::string text = "help for {hilite:" + hi + "} not found\n";
  if (hi.empty())
    text += "try {help contents:help contents}\n";
  else
    text += "try {help contents:help contents} or {search " + hi + ":search " + hi + "}\n";
  out_qtag(text.c_str());
  out_class = saved;
}

}  // namespace

void help_topic_name(char *out, const char *text, size_t size) {
  if (size == 0) return;
  while (is_blank(*text)) ++text;
  std::string t = text;
  while (!t.empty() && is_blank(t.back())) t.pop_back();
  std::string name;
  bool function = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (is_blank(c) || c == ':') {
      while (i + 1 < t.size() && (is_blank(t[i + 1]) || t[i + 1] == ':')) ++i;
      name.push_back('_');
    } else if (c >= 'A' && c <= 'Z') {
      name.push_back((char)(c - 'A' + 'a'));
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
      // Only a "()" that ends the trimmed text counts; elsewhere both characters are dropped. Thus
      // "Abs()" gives "f_abs" and "two : words" gives "two_words".
      name.push_back(c);
    } else if (c == '(' && i + 2 == t.size() && t[i + 1] == ')') {
      function = true;
      break;
    }
  }
  if (function) name = name.compare(0, 5, "tovi_") == 0 ? "tf_" + name.substr(5) : "f_" + name;
  if (name.size() > size - 1) name.resize(size - 1);
  memcpy(out, name.c_str(), name.size() + 1);
}

bool help_alias_find(const char *path, const char *name, char *out) {
  const int fd = open_found(path);
  if (fd < 0) return false;
  HelpReader rd(fd);
  const size_t n = strlen(name);
  std::string line;
  bool found = false;
  while (rd.read(line, READ_LINE_MAX) != HLREAD_END) {
    // The blank after the name keeps "reg" from matching a line for "regress"; the length test
    // makes sure that line[n] exists.
    if (line.size() > n && line.compare(0, n, name) == 0 && is_blank(line[n])) {
      help_topic_name(out, line.c_str() + n + 1, HELP_TOPIC_SIZE);
      found = true;
      break;
    }
  }
  file_close(fd);
  return found;
}

int help_print_lines(int fd, int depth) {
  // The rewind is needed because help_lookup has already read the start of the file; if it fails,
  // nothing is printed and 0 is returned.
  if (lseek(fd, 0, SEEK_SET) != 0) return 0;
  HelpReader rd(fd);
  std::string line;
  for (;;) {
    pump_pending();
    if (break_pending) return break_pending;
    if (rd.read(line, READ_LINE_MAX) == HLREAD_END || line[0] == END_MARK) return 0;
    std::string shown = print_form(line);
    // At depth 11 an INCLUDE line is printed as text, which ends the recursion of a file that
    // includes itself.
    if (depth <= INCLUDE_DEPTH_MAX && shown.compare(0, sizeof INCLUDE_WORD - 1, INCLUDE_WORD) == 0) {
      const int rc = help_include(shown.c_str() + sizeof INCLUDE_WORD - 1, depth);
      if (rc == 0) continue;
      if (rc < 0) return -rc;
    }
    shown.push_back('\n');
    out_qtag(shown.c_str());
  }
}

int help_show_file(int fd) {
  out_qtag("{n6hlp}\n");
  out_qtag("\n");
  const int rc = help_print_lines(fd, 1);
  if (rc == 0)
    if (qstream *s = out_stream()) (void)qstream_notify(s, QSINK_HELPEND);
  out_reset_qtag();
  if (src_depth == 0) out_newline();
  file_close(fd);
  return rc;
}

int help_lookup(const char *topic, bool check) {
  std::string text = topic;
  bool rc_topic = false;
  // A return code such as "r(111)" is looked up as "111"; the flag only restores the r() form in
  // the message. "r()" holds no code and stays as typed.
  if (text.compare(0, 2, "r(") == 0) {
    size_t i = 2;
    while (i < text.size() && is_blank(text[i])) ++i;
    std::string code;
    while (i < text.size() && code.size() < 11 && text[i] != ')' && !is_blank(text[i]))
      code.push_back(text[i++]);
    if (!code.empty()) {
      text = code;
      rc_topic = true;
    }
  }
  char name[HELP_TOPIC_SIZE];
  // Each pass resolves one name: normalise it, follow one alias, find the file, look for a
  // redirect. Only a redirect starts another pass, and its target may again be an alias.
  for (int redirects = 0;;) {
    help_topic_name(name, text.empty() ? "help" : text.c_str(), sizeof name);
    char path[TOK_FILENAME_MAX + 1];
    char target[HELP_TOPIC_SIZE];
    if (alias_file(name, path, sizeof path) && help_alias_find(path, name, target))
      help_topic_name(name, target, sizeof name);
    if (!name[0] || !adopath_find2(name, "nvhlp", "hlp", 1, path, sizeof path)) break;
    const int fd = open_found(path);
    if (fd < 0) break;
    char head[81];
    const int64_t got = file_read(fd, head, 80);
    head[got > 0 ? got : 0] = 0;
    if (got < 3 || memcmp(head, ".h ", 3) != 0) {
      if (check) {
        file_close(fd);
        return 0;
      }
      return help_show_file(fd);
    }
    file_close(fd);
    // The target is cut to 36 characters, head[3] to head[38], and then to its first line.
    head[39] = 0;
    head[3 + strcspn(head + 3, "\r\n")] = 0;
    // Three redirects are followed; a fourth ends as not found, so files that redirect to each
    // other cannot loop for ever.
    if (++redirects > REDIRECT_MAX) break;
    text = head + 3;
  }
  if (check) return -1;
  not_found_message(name, rc_topic);
  return -1;
}

int help_console_sink(void *data, const unsigned char *line, int code) {
  auto *ctx = static_cast<HelpContext *>(data);
  if (code == QSINK_LINE && line) {
    // The line is stored before it is delivered, so a "b" at its own prompt can reprint up to it.
    // A failed append gives 0: the line is still shown, but "b" then does nothing.
    const int32_t n = hlstore_append(ctx->store, line, qline_size(line));
    const int key = qstream_put_line(ctx->saved, line, ctx->to_logs);
    if (key == 'b' && n > 0) page_back(ctx, n);
  } else if (code == QSINK_HELPEND) {
    const int key = qstream_more(ctx->saved);
    if (key == 'b' && hlstore_count(ctx->store) > 0) page_back(ctx, hlstore_count(ctx->store));
  }
  return 0;
}

int help_cmd(bool check) {
  if (!loghelp && eng_batch_flag) {
    (void)err_report(8002);
    return 0;
  }
  const char *topic = tok_skip_blanks();
  qstream *saved = out_stream();
  qstream *priv = nullptr;
  HelpContext ctx{nullptr, saved, false};
  if (!loghelp && saved) {
    priv = qstream_new();
    // Without a private stream or its store the help still prints, straight to the current stream,
    // but with no paging back.
    if (priv) {
      int32_t limits[2];
      qstream_get_limits(saved, limits);
      qstream_set_limits(priv, limits);
      ctx.store = hlstore_new(HLSTORE_RECORD_MAX);
      if (ctx.store) {
        qstream_set_sink(priv, help_console_sink, &ctx);
        out_current = priv;
      } else {
        qstream_close(priv);
        priv = nullptr;
      }
    }
  }
  const int rc = help_lookup(topic, check);
  if (priv) {
    // The order matters: output returns to the saved stream before the private one is closed, and
    // the store goes last because the sink appends to it.
    out_current = saved;
    qstream_close(priv);
    hlstore_delete(ctx.store);
  }
  // A topic not found gives 198 to a check but 0 to a display, whose message has already been
  // printed; a Break code is passed on.
  if (check) return rc == -1 ? 198 : rc;
  return rc > 0 ? rc : 0;
}

int chelp_cmd() { return help_cmd(false); }
int helpchk_cmd() { return help_cmd(true); }

int findhlpalias_cmd() {
  const std::string word = tok_next(tok_chars_std);
  if (word.empty() || tok_next(tok_chars_std)[0]) return err_report(198);
  // The results are cleared before the lookup, so that a return of 111 leaves no earlier name
  // behind.
  rret_clear();
  char path[TOK_FILENAME_MAX + 1];
  char target[HELP_TOPIC_SIZE];
  if (!alias_file(word.c_str(), path, sizeof path) ||
      !help_alias_find(path, word.c_str(), target))
    return 111;
  return rret_setstr("name", target);
}
