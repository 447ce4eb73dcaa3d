// Statements and function definitions.  Each statement emits its code as it
// is parsed; loops and branches jump to tags resolved after the body, or to
// positions recorded as fixups.  Blocks and nested statements recurse, one
// frame per nesting level of the source.
#include <cmath>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/interp/sources.h"
#include "engine/session/settings.h"
#include "tovi/compiler/compiler/codebuf.h"
#include "tovi/compiler/compiler/compile.h"
#include "tovi/compiler/compiler/exprs.h"
#include "tovi/compiler/compiler/lexer.h"
#include "tovi/compiler/compiler/symbols.h"
#include "tovi/compiler/compiler/types.h"
#include "tovi/compiler/frontend/runner.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/vm/builtins.h"

namespace {
// The jump, pop, return and jump-on-zero values are the ones the optimizer matches on, so a change
// here must be made there too.
enum : int32_t {
  OP_JUMP = 1, OP_POP = 2, OP_RETURN = 3, OP_JUMP_ZERO = 28, OP_DISPLAY = 41, OP_PUSH_EMPTY = 42,
  OP_LINE = 89, OP_VERSION = 121,
};
// These must equal the codes in the lexer's keyword table, because the lexer returns a row's code
// as the token kind.
enum : int {
  KW_FOR = 200, KW_IF = 203, KW_ELSE = 204, KW_FUNCTION = 205, KW_RETURN = 206, KW_WHILE = 215,
  KW_EXTERNAL = 220, KW_BREAK = 224, KW_CONTINUE = 225, KW_DO = 226, KW_GOTO = 227,
  KW_VERSION = 247, KW_PRAGMA = 248,
};

// For targets not yet placed. The fixup is recorded between opcode and operand so that it marks
// the operand's word, not the opcode's.
void jump_to_tag(int32_t op, int32_t tag) {
  tovi_emit(op);
  tovi_fixup(FIX_TAG);
  tovi_emit(tag);
}

// For targets whose position is already known. The address fixup lets the optimizer adjust the
// operand when it deletes or moves words; a bare number would go stale.
void jump_to(int32_t op, int32_t position) {
  tovi_emit(op);
  tovi_fixup(FIX_ADDRESS);
  tovi_emit(position);
}

// Passes on a line end or ";" and consumes neither; block() steps over the ";" itself.
void end_of_statement() { tovi_lex_expect(TK_EOL); }

// Skips the end of a line where the grammar allows a line break.
void line_break_allowed() {
  if (tovi_tok.kind == TK_EOL) tovi_lex_continue();
}

// A loop body with its own break and continue targets.
void loop_body(int32_t break_tag, int32_t continue_tag) {
  // The enclosing loop's tags come back after the body, so a break following an inner loop leaves
  // the outer one.
  const int32_t saved_break = tovi_code.break_tag, saved_continue = tovi_code.continue_tag;
  tovi_code.break_tag = break_tag;
  tovi_code.continue_tag = continue_tag;
  line_break_allowed();
  tovi_statement();
  tovi_code.break_tag = saved_break;
  tovi_code.continue_tag = saved_continue;
}

void condition(int32_t exit_tag) {
  tovi_lex_accept('(');
  (void)tovi_expr(')');
  jump_to_tag(OP_JUMP_ZERO, exit_tag);
}

// The step is parsed before the body, so the code keeps that order and jumps around it: init, top:
// condition, exit if zero, jump to body, step: step code, jump to top, body: body code, jump to
// step, exit. Continue goes to step, break to exit.
void for_statement() {
  (void)tovi_lex_next();
  tovi_lex_accept('(');
  line_break_allowed();
  const int32_t exit = tovi_tag_new(nullptr), body = tovi_tag_new(nullptr), step = tovi_tag_new(nullptr);
  if (tovi_tok.kind == ';') {
    (void)tovi_lex_next();
  } else {
    (void)tovi_expr(';');
    tovi_emit(OP_POP);
  }
  const int32_t top = tovi_code.length;
  (void)tovi_expr(';');
  jump_to_tag(OP_JUMP_ZERO, exit);
  jump_to_tag(OP_JUMP, body);
  tovi_tag_define(step);
  line_break_allowed();
  if (tovi_tok.kind == ')') {
    (void)tovi_lex_next();
  } else {
    (void)tovi_expr(')');
    tovi_emit(OP_POP);
  }
  jump_to(OP_JUMP, top);
  tovi_tag_define(body);
  loop_body(exit, step);
  jump_to_tag(OP_JUMP, step);
  tovi_tag_define(exit);
}

void if_statement() {
  (void)tovi_lex_next();
  const int32_t else_tag = tovi_tag_new(nullptr);
  condition(else_tag);
  line_break_allowed();
  tovi_statement();
  // In a block the else may stand on the next line: reading it there takes
  // no line that the statement runner needs.
  if (tovi_ctx.block_depth > 0 && tovi_tok.kind == TK_EOL) tovi_lex_continue();
  // If the line read above does not start with else, nothing is lost: its first token stays
  // current and block() parses it as the next statement.
  if (tovi_tok.kind != KW_ELSE) {
    tovi_tag_define(else_tag);
    return;
  }
  const int32_t end = tovi_tag_new(nullptr);
  jump_to_tag(OP_JUMP, end);
  tovi_tag_define(else_tag);
  (void)tovi_lex_next();
  line_break_allowed();
  tovi_statement();
  tovi_tag_define(end);
}

void while_statement() {
  (void)tovi_lex_next();
  const int32_t next = tovi_tag_new(nullptr), exit = tovi_tag_new(nullptr);
  tovi_tag_define(next);
  condition(exit);
  loop_body(exit, next);
  jump_to_tag(OP_JUMP, next);
  tovi_tag_define(exit);
}

// Continue lands on the condition rather than on top, so the test still runs before another round.
void do_statement() {
  (void)tovi_lex_next();
  const int32_t next = tovi_tag_new(nullptr), exit = tovi_tag_new(nullptr);
  const int32_t top = tovi_code.length;
  // The raised depth lets an if inside the body look for its else on the next line; a while has to
  // follow anyway, so more input is due.
  ++tovi_ctx.block_depth;
  loop_body(exit, next);
  --tovi_ctx.block_depth;
  line_break_allowed();
  tovi_lex_accept(KW_WHILE);
  tovi_tag_define(next);
  condition(exit);
  jump_to(OP_JUMP, top);
  tovi_tag_define(exit);
  end_of_statement();
}

void block() {
  (void)tovi_lex_next();
  ++tovi_ctx.block_depth;
  for (;;) {
    // Blank lines and line ends between statements are absorbed here, so the "}" may stand on any
    // later line.
    tovi_lex_continue();
    if (tovi_tok.kind == '}') break;
    tovi_statement();
    if (tovi_tok.kind == ';') (void)tovi_lex_next();
  }
  --tovi_ctx.block_depth;
  (void)tovi_lex_next();
}

void version_statement() {
  (void)tovi_lex_next();
  // Any token but a number becomes missing, which the range test below rejects.
  const double v = tovi_tok.kind == TK_NUMBER ? tovi_tok.value : sys_missing;
  // The operand is the version times 100, from 890 to 1000: 9.2 gives 920. Rounding matters
  // because 9.2 * 100 can come out just under 920 in floating point.
  const double hundred = std::round(v * 100);
  if (v >= sys_missing || hundred < 890 || hundred > 1000) tovi_compile_fail("version number invalid");
  (void)tovi_lex_next();
  end_of_statement();
  tovi_emit(OP_VERSION);
  tovi_emit((int32_t)hundred);
}

void pragma_statement() {
  (void)tovi_lex_next();
  const bool unused = tovi_tok.kind == TK_NAME && std::strcmp(tovi_tok.text, "unused") == 0;
  const bool unset = tovi_tok.kind == TK_NAME && std::strcmp(tovi_tok.text, "unset") == 0;
  if (!unused && !unset) tovi_compile_fail("invalid pragma");
  (void)tovi_lex_next();
  if (tovi_tok.kind != TK_NAME) tovi_compile_fail("invalid pragma");
  char name[TOVI_TOKEN_MAX + 1];
  // Copied because the next scan overwrites the token's text.
  std::strcpy(name, tovi_tok.text);
  (void)tovi_lex_next();
  end_of_statement();
  if (tovi_sym_find(name, SK_VARIABLE) < 0) tovi_compile_fail("%s not found", name);
  (void)tovi_sym_ref(name, SK_VARIABLE, unused ? SU_USE : SU_SET);
}

void return_statement() {
  (void)tovi_lex_next();
  if (tovi_tok.kind == '(') {
    (void)tovi_lex_next();
    (void)tovi_expr(')');
  } else {
    // Each return leaves one value for the epilogue, so a bare return pushes an empty one.
    tovi_emit(OP_PUSH_EMPTY);
  }
  end_of_statement();
  jump_to(OP_JUMP, tovi_ctx.epilogue);
}

void jump_statement(int32_t tag) {
  (void)tovi_lex_next();
  end_of_statement();
  if (tag == TOVI_TAG_UNSET) tovi_compile_fail("misplaced break or continue");
  jump_to_tag(OP_JUMP, tag);
}

void goto_statement() {
  (void)tovi_lex_next();
  tovi_lex_expect(TK_NAME);
  // The label may come later in the source: its definition asks for the tag by the same name. The
  // tag is fetched before the lexer moves on and replaces the text.
  const int32_t tag = tovi_tag_named(tovi_tok.text);
  (void)tovi_lex_next();
  end_of_statement();
  jump_to_tag(OP_JUMP, tag);
}

}  // namespace

void tovi_check_new_name(const char *name) {
  tovi_value *f = tovi_find_function(name, prog_owner);
  // With an owner set, a function without a scope does not clash, so a member may share its name.
  // Built-in names are refused either way.
  if (f && prog_owner[0] && !f->scope) f = nullptr;
  if (f) {
    if (f->scope) tovi_compile_fail("%s.%s() already exists", prog_owner, name);
    tovi_compile_fail("%s() already exists", name);
  }
  if (tovi_builtin_lookup(name) >= 0) tovi_compile_fail("%s() is built-in", name);
}

namespace {

void argument_list() {
  tovi_lex_accept('(');
  line_break_allowed();
  if (tovi_tok.kind == ')') {
    (void)tovi_lex_next();
    return;
  }
  for (;;) {
    if (tovi_tok.kind == '|') {
      // Only the first bar counts. In (a, b, | c) two arguments are already in, so first_optional
      // becomes 2.
      if (tovi_ctx.first_optional < 0) tovi_ctx.first_optional = tovi_ctx.nargs;
      (void)tovi_lex_next();
      line_break_allowed();
    }
    const int32_t type = tovi_is_type_word() ? tovi_parse_type() : tovi_type(ET_TRANSMORPHIC, OG_MATRIX, 0);
    tovi_lex_expect(TK_NAME);
    char name[TOVI_TOKEN_MAX + 1];
    std::strcpy(name, tovi_tok.text);
    (void)tovi_lex_next();
    int kind = SK_VARIABLE;
    // A name followed by () declares an argument that is itself a function; the two scans step
    // onto and past the ")".
    if (tovi_tok.kind == '(' && tovi_lex_peek() == ')') {
      (void)tovi_lex_next();
      (void)tovi_lex_next();
      kind = SK_FUNCTION;
    }
    const int32_t sym = tovi_sym_add(name, kind, SC_ARGUMENT);
    tovi_syms.symbols[sym].type = type;
    tovi_syms.symbols[sym].declared = true;
    // The count comes from the symbol index, so arguments must take the first symbol slots, ahead
    // of any other symbol.
    tovi_ctx.nargs = sym + 1;
    if (tovi_tok.kind != ',') break;
    (void)tovi_lex_next();
    line_break_allowed();
  }
  tovi_lex_accept(')');
}
}  // namespace

void tovi_statement() {
  if (tovilnum) {
    tovi_emit(OP_LINE);
    tovi_emit(tovi_source_line);
  }
  const int k = tovi_tok.kind;
  if (k == TK_EOL) return;
  if (k == ';') {
    (void)tovi_lex_next();
    return;
  }
  if (k == '{') return block();
  if (k == KW_FOR) return for_statement();
  if (k == KW_IF) return if_statement();
  if (k == KW_WHILE) return while_statement();
  if (k == KW_DO) return do_statement();
  if (k == KW_BREAK) return jump_statement(tovi_code.break_tag);
  if (k == KW_CONTINUE) return jump_statement(tovi_code.continue_tag);
  if (k == KW_GOTO) return goto_statement();
  if (k == KW_VERSION) return version_statement();
  if (k == KW_PRAGMA) return pragma_statement();
  // A label needs a lone ":" after the name; "::" and ":==" are scanned as tokens of their own and
  // do not match.
  if (k == TK_NAME && tovi_lex_peek() == ':') {
    tovi_tag_define(tovi_tag_named(tovi_tok.text));
    (void)tovi_lex_next();
    (void)tovi_lex_next();
    if (tovi_tok.kind != TK_EOL) tovi_statement();
    return;
  }
  if (tovi_ctx.in_function) {
    if (tovi_is_type_word() || k == KW_EXTERNAL) return tovi_declaration();
    if (k == KW_RETURN) return return_statement();
  }
  // The pop follows with or without a display, so an expression statement leaves no value on the
  // stack.
  if (!tovi_expr(TK_EOL)) tovi_emit(OP_DISPLAY);
  tovi_emit(OP_POP);
}

void tovi_function_def() {
  int32_t type = tovi_type(ET_TRANSMORPHIC, OG_MATRIX, 0);
  if (tovi_is_type_word()) type = tovi_parse_type();
  if (tovi_tok.kind == KW_FUNCTION) (void)tovi_lex_next();
  tovi_ctx.type = tovi_types.entries[type].function ? type : tovi_function_type(type);
  tovi_lex_expect(TK_NAME);
  tovi_check_new_name(tovi_tok.text);
  std::memcpy(tovi_ctx.name, tovi_tok.text, std::strlen(tovi_tok.text) + 1);
  (void)tovi_lex_next();
  argument_list();
  // The frame: a jump over the epilogue jump, which every return takes.
  tovi_emit(OP_JUMP);
  tovi_fixup(FIX_ADDRESS);
  // If the frame starts at word 10, its operand is word 11, the epilogue jump is at 12 with its
  // operand at 13, and the body starts at 14, which is patched into 11.
  const int32_t skip = tovi_code.length;
  tovi_emit(0);
  tovi_ctx.epilogue = tovi_code.length;
  tovi_emit(OP_JUMP);
  tovi_fixup(FIX_ADDRESS);
  const int32_t to_return = tovi_code.length;
  tovi_emit(0);
  tovi_patch(skip, tovi_code.length);
  tovi_ctx.in_function = true;
  line_break_allowed();
  const int saved_depth = tovi_ctx.block_depth;
  // Depth 1 even for a body without braces, so an if there may have its else on the next line.
  tovi_ctx.block_depth = 1;
  tovi_statement();
  tovi_ctx.block_depth = saved_depth;
  end_of_statement();
  tovi_ctx.in_function = false;
  // Reached by running off the end of the body. Return statements have pushed their own value, so
  // the epilogue jump is patched to land after this push, at the type checks.
  tovi_emit(OP_PUSH_EMPTY);
  tovi_patch(to_return, tovi_code.length);
  tovi_emit_type_checks(type);
  tovi_emit(OP_RETURN);
}
