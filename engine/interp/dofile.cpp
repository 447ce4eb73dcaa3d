// The text reader over 512-byte blocks and the do-file line reader.
#include "engine/interp/dofile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/memory.h"
#include "engine/interp/sources.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"

// ---- Text reader --------------------------------------------------------------

// A read that a Break interrupts (a fifo waiting for its writer's next
// line) ends the file; the source loop then reports the Break.  Any other
// read that fails ends it as failed: what follows is unknown, not absent.
static void txtrd_fill(txtrd *rd) {
  rd->pos = 0;
  const int64_t n = file_read(rd->fd, rd->buf, (int64_t)sizeof rd->buf);
  rd->count = n > 0 ? (int)n : 0;
  if (n < 0 && n != -EINTR) rd->failed = true;
}

txtrd *txtrd_open(const char *name, int *rc) {
  char path[TXTRD_BLOCK];
  const size_t n = strnlen(name, sizeof path - 1);
  memcpy(path, name, n);
  path[n] = 0;
  const int fd = file_open(path, FO_READ | FO_TEXT);
  if (fd < 0) {
    *rc = -fd;
    return nullptr;
  }
  auto *rd = static_cast<txtrd *>(mem_alloc(sizeof(txtrd)));
  if (!rd) {
    file_close(fd);
    *rc = err_report(909);
    return nullptr;
  }
  rd->fd = fd;
  rd->pushed = -1;
  rd->failed = false;
  memcpy(rd->name, path, n + 1);
  txtrd_fill(rd);
  *rc = 0;
  return rd;
}

int txtrd_rawgetc(txtrd *rd) {
  if (rd->pushed >= 0) {
    const int c = rd->pushed;
    rd->pushed = -1;
    return c;
  }
  if (rd->pos >= rd->count) {
    // A short read is not the end: only a read that yields nothing is.
    if (rd->count == 0) return -1;
    txtrd_fill(rd);
    if (rd->count == 0) return -1;
  }
  return rd->buf[rd->pos++];
}

int txtrd_getc(txtrd *rd) {
  const int c = txtrd_rawgetc(rd);
  if (c != '\r') return c;
  const int next = txtrd_rawgetc(rd);
  if (next != '\n' && next >= 0) txtrd_unget(rd, next);
  return '\n';
}

void txtrd_unget(txtrd *rd, int c) { rd->pushed = c; }

// Set after a line ended at ";": the blanks and the line end that follow on
// the same physical line belong to no statement and are not echoed again.
static txtrd *semicolon_tail_reader = nullptr;

void txtrd_close(txtrd *rd) {
  if (!rd) return;
  if (semicolon_tail_reader == rd) semicolon_tail_reader = nullptr;
  file_close(rd->fd);
  mem_free(rd);
}

// ---- Echo -----------------------------------------------------------------------

// The raw text of the physical line being read, printed in pieces of at most
// ECHO_PIECE characters and at each line end.
constexpr int ECHO_PIECE = 500;

struct Echo {
  bool on;
  int len = 0;
  char text[ECHO_PIECE + 1];
};

static void echo_print(Echo &e, bool end_line) {
  if (!e.on) return;
  const unsigned char saved = out_class;
  out_class = OUT_INPUT;
  if (e.len > 0) {
    e.text[e.len] = 0;
    out_text(e.text);
  }
  if (end_line) out_newline();
  out_class = saved;
  e.len = 0;
}

static inline void echo_put(Echo &e, char c) {
  if (!e.on) return;
  if (e.len >= ECHO_PIECE) echo_print(e, false);
  e.text[e.len++] = c;
}

static void echo_text(Echo &e, const char *s) {
  while (*s) echo_put(e, *s++);
}

// ---- Line reader -------------------------------------------------------------------

static bool text_starts_with_hash(const char *buf, int len) {
  int i = 0;
  while (i < len && buf[i] == ' ') ++i;
  return i < len && buf[i] == '#';
}

int dofile_read_line(char *buf, txtrd *rd, int max, bool semicolon_mode, int *eof_out) {
  Echo echo;
  echo.on = rd == src_reader && OUT_TEXT >= out_threshold;
  *eof_out = DOFILE_MORE;

  int len = 0;
  int column = 0;
  char prev1 = ' ', prev2 = ' ';  // the last and the one before
  int block_depth = 0;
  bool in_line_comment = false, continuation = false;
  bool slash_pending = false;     // the character after "//" is next
  int cquote_depth = 0;
  bool in_dquote = false;
  bool stored_nonblank = false;
  int tab_blanks = 0;
  bool line_echoed = false;       // a physical line of this statement was printed
  bool line_started = false;      // the current physical line has been echoed into
  bool in_tail = semicolon_tail_reader == rd;
  semicolon_tail_reader = nullptr;

  auto end_physical_line = [&]() {
    echo_print(echo, true);
    line_echoed = true;
    line_started = false;
    column = 0;
    prev1 = prev2 = ' ';
  };
  auto finish = [&]() {
    buf[len] = 0;
    return len;
  };

  for (;;) {
    if (len >= max - 1) {
      echo_print(echo, true);
      const unsigned char saved = out_class;
      out_class = OUT_ERROR;
      out_text("input too long");
      out_newline();
      out_class = saved;
      buf[0] = 0;
      *eof_out = DOFILE_TOO_LONG;
      return 0;
    }
    int c;
    if (tab_blanks > 0) {
      --tab_blanks;
      c = ' ';
    } else {
      c = txtrd_getc(rd);
    }
    if (c < 0) {
      // A last line without a line end is not run, nor one a failed read
      // cut short.
      if (line_started) echo_print(echo, true);
      buf[0] = 0;
      *eof_out = DOFILE_END;
      if (rd->failed) {
        (void)file_error(692, rd->name);
        *eof_out = DOFILE_READ_FAILED;
      }
      return 0;
    }
    if (c == '\t') {
      tab_blanks = 8 - column % 8;
      continue;
    }
    if ((c < ' ' && c != '\n') || c == 255) continue;

    if (in_tail) {
      if (c == ' ') continue;
      in_tail = false;
      if (c == '\n') continue;
    }
    if (c != '\n') {
      if (!line_started && line_echoed) echo_text(echo, "> ");
      line_started = true;
      echo_put(echo, (char)c);
      ++column;
    }

    if (in_line_comment) {
      if (slash_pending) {
        slash_pending = false;
        if (c == '/' && !semicolon_mode) continuation = true;
      }
      if (c != '\n') continue;
      in_line_comment = false;
      if (continuation) {
        continuation = false;
        block_depth = 0;
        end_physical_line();
        continue;
      }
      if (!semicolon_mode) {
        end_physical_line();
        return finish();
      }
      // In semicolon mode the comment ends with its line; the statement goes on.
    }

    const bool quoted = in_dquote || cquote_depth > 0;
    if (c == '*' && prev1 == '/' && !quoted) {
      if (block_depth == 0) --len;  // the "/" was stored
      ++block_depth;
      prev1 = prev2 = ' ';
      continue;
    }
    if (c == '/' && prev1 == '*' && block_depth > 0 && !quoted) {
      --block_depth;
      prev1 = prev2 = ' ';
      continue;
    }
    if (c == '/' && prev1 == '/' && !quoted && block_depth == 0 && prev2 == ' ') {
      --len;
      in_line_comment = true;
      slash_pending = true;
      prev1 = prev2 = ' ';
      continue;
    }

    if (c == '\n') {
      if (block_depth > 0) {
        end_physical_line();
        continue;
      }
      if (!semicolon_mode || text_starts_with_hash(buf, len)) {
        end_physical_line();
        return finish();
      }
      end_physical_line();
      if (stored_nonblank) buf[len++] = ' ';
      continue;
    }

    prev2 = prev1;
    prev1 = (char)c;
    if (block_depth > 0) continue;

    if (c == '"' && prev2 == '`') {
      ++cquote_depth;
    } else if (c == '\'' && prev2 == '"' && cquote_depth > 0) {
      --cquote_depth;
    }
    if (semicolon_mode && c == ';' && !in_dquote) {
      echo_print(echo, true);
      semicolon_tail_reader = rd;
      return finish();
    }
    buf[len++] = (char)c;
    if (c != ' ') stored_nonblank = true;
    if (c == '"' && cquote_depth == 0) in_dquote = !in_dquote;
  }
}
