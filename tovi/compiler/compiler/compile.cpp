// The compiler's entry: the workspace of one compilation, the layout of a
// unit's code (version words, body, prologue, pools), the function object
// made from it, and the error exit that leaves nothing behind.
#include "tovi/compiler/compiler/compile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/objstore.h"
#include "engine/interp/sources.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tovi/compiler/compiler/codebuf.h"
#include "tovi/compiler/compiler/exprs.h"
#include "tovi/compiler/compiler/lexer.h"
#include "tovi/compiler/compiler/symbols.h"
#include "tovi/compiler/compiler/types.h"
#include "tovi/compiler/frontend/runner.h"
#include "tovi/compiler/frontend/runsupport.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/values/dictionary.h"
#include "w/console.h"

// Compiles one unit from the token stream into a function object. tovi_compile resets the shared
// context, symbols, types and code buffer, reads the first token and passes control to the struct
// parser or to compile_code, which lays out a statement or function. make_function then copies the
// finished words out of the buffer. Errors during parsing and layout arrive as a thrown
// tovi_compile_abort, and the workspace is dropped on success, failure and end-of-line jump alike.
tovi_code_context tovi_ctx;
const tovi_unit_parts tovi_parts_default = {tovi_statement, tovi_function_def, tovi_struct_def,
                                            tovi_optimize};
tovi_unit_parts tovi_parts = tovi_parts_default;

namespace {
constexpr int32_t TOVI_COMPILER_VERSION = 1000;
constexpr int32_t OP_JUMP = 1;
constexpr int32_t OP_RETURN_VOID = 30;
constexpr int32_t OP_LINE = 89;
// Index of the first body word, after two version words, the jump and its target; it must change
// with the header that compile_code emits.
constexpr int32_t BODY_START = 4;

// Frees every temporary of the compilation and leaves the compiler idle.
void drop_workspace() {
  tovi_phase = -1;
  obj_delete_type(TOVI_TEMP_KIND);
  tovi_expr_release();
  tovi_lex_drop_string();
  tovi_code_close();
}

void break_poll() {
  (void)poll_step();
  if (break_pending) tovi_compile_break();
}

// Lays out the code of a statement or function definition.
void compile_code() {
  tovi_emit(TOVI_COMPILER_VERSION);
  tovi_emit(std::max<int32_t>(version, 900));
  tovi_emit(OP_JUMP);
  tovi_fixup(FIX_ADDRESS);
  tovi_emit(0);
  if (tovi_is_type_word() || tovi_tok.kind == 205) {
    if (tovilnum) {
      tovi_emit(OP_LINE);
      tovi_emit(tovi_source_line);
    }
    tovi_ctx.function_def = true;
    tovi_parts.function_def();
  } else {
    tovi_parts.statement();
  }
  break_poll();
  tovi_emit(OP_RETURN_VOID);
  // The entry jump now leads to the prologue, which ends by jumping back to the body: if the body
  // fills words 4 to 23 and the return is word 24, word 3 becomes 25.
  tovi_patch(3, tovi_code.length);
  tovi_prologue();
  tovi_emit(OP_JUMP);
  tovi_fixup(FIX_ADDRESS);
  tovi_emit(BODY_START);
  break_poll();
  tovi_resolve_tags();
  if (tovioptimize && !tovilnum) tovi_parts.optimize();
  break_poll();
  // The pools come last because the positions written into their references, and the even-word
  // alignment of the doubles, would not survive words being removed afterwards.
  tovi_literal_pools();
}

// The function object of the unit; false (message printed) when it cannot
// be made.
bool make_function() {
  const bool named = tovi_ctx.name[0] != 0;
  if (!named) tovi_istmt_name(tovi_ctx.name, sizeof tovi_ctx.name);
  // A named function with an owner is created under the owner's name; its own name and scope are
  // filled in below.
  const bool private_fn = named && prog_owner[0];
  tovi_value *f = tovi_function(private_fn ? prog_owner : tovi_ctx.name,
                                tovi_code.length * (int32_t)sizeof(int32_t));
  if (!f) {
    if (private_fn) out_line_in(OUT_ERROR, {"cannot create ", prog_owner, ".", tovi_ctx.name, "():  insufficient memory"});
    else out_line_in(OUT_ERROR, {"cannot create ", tovi_ctx.name, "():  insufficient memory"});
    return false;
  }
  std::memcpy(f->data, tovi_code.words, (size_t)tovi_code.length * sizeof(int32_t));
  // The value's fields take on other meanings for a function: rows holds the word count, cols the
  // element type or -1 for a struct definition, and eltype the type's org.
  f->rows = tovi_code.length;
  const tovi_type_entry &t = tovi_types.entries[tovi_ctx.type];
  f->cols = t.eltype == ET_STRUCTDEF ? -1 : t.eltype;
  f->eltype = t.org;
  if (private_fn) {
    f->scope = 1;
    std::snprintf(f->name, sizeof f->name, "%s", tovi_ctx.name);
  }
  return true;
}
}  // namespace

void tovi_compile_fail(const char *format, ...) {
  char message[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  out_line_in(OUT_ERROR, {message});
  throw tovi_compile_abort{1};
}

void tovi_compile_abandon() { throw tovi_compile_abort{1}; }

// Tells an empty unit from a failed one, since tovi_compile returns 1 for both.
bool tovi_compile_empty = false;

void tovi_debug_hook() {}

int tovi_compile() {
  tovi_compile_empty = false;
  // The statement function of this depth goes first, whatever follows.
  char istmt[TOVI_UNIT_NAME_MAX + 1];
  tovi_istmt_name(istmt, sizeof istmt);
  if (tovi_value *old = tovi_find_function(istmt, nullptr)) tovi_release_target(old);
  tovi_ctx = tovi_code_context{};
  tovi_ctx.first_optional = -1;
  tovi_ctx.epilogue = -1;
  tovi_syms_reset();
  tovi_types_reset();
  tovi_source_line = 1;
  if (!tovi_code_open()) {
    out_line_in(OUT_ERROR, {"insufficient memory"});
    drop_workspace();
    return 1;
  }
  int result = 1;
  try {
    // The type that make_function records unless a parser has set another.
    tovi_ctx.type = tovi_type(ET_TRANSMORPHIC, OG_MATRIX, 1);
    (void)tovi_lex_next();
    tovi_break_clear();
    tovi_phase = 2;
    if (tovi_tok.kind == TK_EOL) {
      drop_workspace();
      tovi_compile_empty = true;
      return 1;
    }
    if (tovi_tok.kind == 234 && tovi_lex_peek() == TK_NAME &&
        (tovi_lex_peek2() == TK_EOL || tovi_lex_peek2() == '{'))
      tovi_parts.struct_def();
    else
      compile_code();
    tovi_phase = -1;
    result = make_function() ? 0 : 1;
    if (result == 0 && tovidebug) tovi_debug_hook();
  } catch (const tovi_compile_abort &abort) {
    result = abort.result;
  } catch (const tovi_eol_jump &) {
    // The rethrow bypasses the common cleanup below, so the workspace is dropped here first.
    drop_workspace();
    throw;
  }
  drop_workspace();
  return result;
}
