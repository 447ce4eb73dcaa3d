// The dialog-file reader: the resource's start, the file search along the
// ado path, the stack of open files, the line loop that routes each line by
// parser state, and the VERSION statement that must open every file.
#include "dialog/lang/dlgread.h"

#include <cstdio>
#include <cstring>

#include "dialog/objects/dlginstance.h"
#include "engine/class/clsobject.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interp/dofile.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/paths.h"
#include "engine/session/settings.h"
#include "w/msgbox.h"

dlg_position dlg_prevpos = {0, 0, 0, 0};

static int32_t readers_open = 0;

int32_t dlg_readers_open() { return readers_open; }

void dlg_debug_msg(const char *text) {
  if (debug) dlg_error_msg(text);
}

void dlg_error_msg(const char *text) {
  const unsigned char cls = out_class;
  out_class = OUT_ERROR;
  out_text(text);
  out_newline();
  out_class = cls;
}

void dlg_resource_init(dlg_resource *res) {
  res->linebuf = nullptr;
  res->reader = nullptr;
  res->at_eof = 0;
  res->depth = 0;
  res->state = DLG_ST_VERSION;
  res->version = 0;
  res->npages = res->nscripts = res->nlists = res->nprograms = 0;
  // The slots are cleared too, so that the block still open when reading
  // stops is the one non-null slot past each count.
  std::memset(res->readers, 0, sizeof res->readers);
  std::memset(res->pages, 0, sizeof res->pages);
  std::memset(res->scripts, 0, sizeof res->scripts);
  std::memset(res->lists, 0, sizeof res->lists);
  std::memset(res->programs, 0, sizeof res->programs);
  res->position = {0, 0, 0, 0};
  res->has_position = res->has_ok = res->has_cancel = res->has_submit = 0;
  res->has_reset = res->has_help = res->has_copy = 0;
  for (dlg_button *b : {&res->ok, &res->cancel, &res->submit, &res->reset, &res->help, &res->copy})
    *b = dlg_button{};
  res->defs = CLS_NULL;
}

int dlg_push_file(dlg_resource *res, const char *path) {
  int rc = 0;
  txtrd *rd = txtrd_open(path, &rc);
  if (!rd) return rc ? rc : 601;
  ++readers_open;
  res->readers[res->depth++] = rd;
  res->reader = rd;
  res->at_eof = 0;
  return 0;
}

// Closes the file on top of the stack; the one below becomes current.
static void pop_file(dlg_resource *res) {
  txtrd_close(res->readers[--res->depth]);
  --readers_open;
  res->readers[res->depth] = nullptr;
  res->reader = res->depth > 0 ? res->readers[res->depth - 1] : nullptr;
  res->at_eof = 0;
}

bool dlg_next_line(dlg_resource *res, int *rc) {
  int eof = DOFILE_MORE;
  (void)dofile_read_line(res->linebuf, res->reader, line_capacity + 1, false, &eof);
  // A line too long for the buffer, or a read that failed, is a failure,
  // never the end of the file.
  if (eof == DOFILE_TOO_LONG) *rc = 1004;
  if (eof == DOFILE_READ_FAILED) *rc = 692;
  res->at_eof = eof != DOFILE_MORE;
  if (res->at_eof) return false;
  tok_set(res->linebuf);
  return true;
}

// Echoes the line as read while `debug` is on: "- " and the line, text class.
static void echo_line(const char *line) {
  if (!debug) return;
  const unsigned char cls = out_class;
  out_class = OUT_TEXT;
  out_text("- ");
  out_text(line);
  out_newline();
  out_class = cls;
}

int dlg_parse_file(dlg_resource *res) {
  if (int rc = cls_new_object("d_resource", &res->defs)) {
    res->defs = CLS_NULL;
    return rc;
  }
  // The variant files for small screens belong to another platform: only
  // NAME.dlg is tried.
  char path[4096];
  if (!adopath_find(res->name, "dlg", 1, path, sizeof path)) return 601;
  if (int rc = dlg_push_file(res, path)) return rc;
  int rc = 0;
  while (res->depth > 0 && !rc) {
    if (!dlg_next_line(res, &rc)) {
      if (!rc) pop_file(res);
      continue;
    }
    echo_line(res->linebuf);
    const char *p = res->linebuf;
    while (*p == ' ') ++p;
    if (*p == 0 || *p == '*') continue;
    rc = res->state == DLG_ST_VERSION ? dlg_version(res)
         : res->state == DLG_ST_TOP   ? dlg_statement(res)
                                      : dlg_state_line(res);
  }
  if (rc) {
    while (res->depth > 0) pop_file(res);
    return rc;
  }
  if (!res->has_position) return err_required("position information");
  return 0;
}

int dlg_read(dlg_resource *res) {
  dlg_resource_init(res);
  res->linebuf = static_cast<char *>(mem_alloc_raw((uint32_t)line_capacity + 1));
  if (!res->linebuf) return 909;
  res->linebuf[0] = 0;
  tok_fullstate saved;
  tok_save_all(&saved);
  tok_set(res->linebuf);
  res->state = DLG_ST_VERSION;
  const int rc = dlg_parse_file(res);
  (void)cls_decref(res->defs);
  res->defs = CLS_NULL;
  if (rc) dlg_free_resource(res);
  tok_restore_all(&saved);
  if (res->linebuf) {
    mem_free(res->linebuf);
    res->linebuf = nullptr;
  }
  return rc;
}

// ---- VERSION ---------------------------------------------------------------

// The four-digit text of a version word ("10.0" -> "1000"); false when the
// word has no such form.
static bool version_digits(const char *w, char out[5]) {
  const size_t n = strlen(w);
  auto at = [&](size_t i) { return i < n ? w[i] : '0'; };
  if (n == 1) {
    std::snprintf(out, 5, "0%c00", w[0]);
  } else if (w[1] == '.') {
    if (n > 4) return false;
    std::snprintf(out, 5, "0%c%c%c", w[0], at(2), at(3));
  } else {
    if (n > 5) return false;
    if (n > 2 && w[2] != '.') return false;
    if (n == 3) {  // a point with nothing after it: a two-digit number
      std::snprintf(out, 5, "%c%c", w[0], w[1]);
    } else {
      std::snprintf(out, 5, "%c%c%c%c", w[0], w[1], at(3), at(4));
    }
  }
  return true;
}

// The system words a VERSION line may list; this system is "UNIX".
static constexpr const char *os_words[] = {"UNIX", "MACINTOSH", "WINDOWS"};
static constexpr const char *os_current = "UNIX";

int dlg_version(dlg_resource *res) {
  if (!tok_is(tok_next(tok_chars_std), "VERSION")) {
    dlg_debug_msg("VERSION must be set at top of dialog file");
    return 198;
  }
  const char *word = tok_next(tok_chars_name);
  if (!*word) {
    dlg_debug_msg("VERSION statement missing version number");
    return 198;
  }
  char digits[5];
  int32_t v = 0;
  if (!version_digits(word, digits) || parse_int(digits, &v) != 0 || v < 100 || v > 1000) {
    if (debug) {
      char msg[600];
      std::snprintf(msg, sizeof msg, "VERSION %s not supported", word);
      dlg_debug_msg(msg);
    }
    return 9;
  }
  bool any = false, current = false;
  for (const char *w = tok_next(tok_chars_std); *w; w = tok_next(tok_chars_std)) {
    bool known = false;
    for (const char *os : os_words) known = known || tok_is(w, os);
    if (!known) {
      char msg[600];
      std::snprintf(msg, sizeof msg, "VERSION: %s invalid operating system", w);
      (void)stopbox(BOX_STOP, msg);
      return 198;
    }
    any = true;
    current = current || tok_is(w, os_current);
  }
  if (any && !current) {
    (void)stopbox(BOX_STOP, "dialog not appropriate for current operating system");
    return 198;
  }
  res->version = v;
  res->state = DLG_ST_TOP;
  return 0;
}
