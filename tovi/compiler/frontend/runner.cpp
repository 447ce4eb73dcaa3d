// The statement runner's services to the compiler: its phase and lexer
// rules, the reader of continuation lines and the jumps that end an
// incomplete statement or a compilation broken off by Break.
#include "tovi/compiler/frontend/runner.h"

#include <cstdio>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/frontend.h"
#include "engine/output/output.h"
#include "tovi/compiler/compiler/compile.h"

int tovi_phase = -1;
unsigned char tovi_continuation_ok = 0;
unsigned char tovi_end_ends = 0;
int tovi_source_line = 1;
tovi_line_source_fn tovi_line_source = nullptr;

bool tovi_read_line(char *buffer, size_t size, bool first, bool newline_first) {
  (void)first;
  ++tovi_source_line;
  if (tovi_line_source) return tovi_line_source(buffer, size);
  if (cmd_read_source_line(cmd_source(), line_capacity, newline_first)) return true;
  snprintf(buffer, size, "%s", cmd_line);
  return false;
}

void tovi_lex_eol_error(int code) {
  (void)out_newline();
  out_flush();
  if (code == 612) {
    (void)err_report_error_class(612);
  } else {
    out_line_in(OUT_ERROR, {"unexpected end of line"});
  }
  throw tovi_eol_jump{code};
}

void tovi_compile_break() {
  if (tovi_phase != 2) return;
  out_line_in(OUT_ERROR, {"--Break--"});
  throw tovi_compile_abort{1};
}
