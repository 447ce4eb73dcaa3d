// Symbols of one compiled unit, the declarations that give them types, and
// the prologue emitted after the body: argument counts and defaults,
// argument checks, the diagnostics of function definitions, the binding of
// locals, externals and called functions, and structure-scalar set-up.
#include "tovi/compiler/compiler/symbols.h"

#include <cstring>
#include <vector>

#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tovi/compiler/compiler/codebuf.h"
#include "tovi/compiler/compiler/compile.h"
#include "tovi/compiler/compiler/lexer.h"
#include "tovi/compiler/compiler/types.h"
#include "tovi/compiler/vm/builtins.h"

// Records the names a unit mentions and, once the body is compiled, turns the table into
// instructions that check the arguments and bind the rest. Declarations and references add entries
// through tovi_sym_add and tovi_sym_ref, which also collects the flags the diagnostics read.
// Instructions refer to a symbol by its index, so entries must keep their places within a unit,
// with the arguments in the first nargs. The table is shared state: tovi_syms_reset empties it,
// and tovi_prologue must come after the last reference.
tovi_symbol_table tovi_syms;

namespace {
// Opcodes of the prologue (their names in the instruction set in brackets).
enum : int32_t {
  OP_POP = 2, OP_ARGC = 4, OP_STORE = 5, OP_PUSH_LOCAL = 7, OP_CHECK_MATRIX = 11,
  OP_CALL_LOCAL = 25, OP_PUSH_NAMED = 34, OP_ARGC_RANGE = 35, OP_CHECK_FUNCTION = 56,
  OP_PUSH_EXTERNAL = 120, OP_PUSH_FUNCTION = 138,
};

// Rows: matrix, vector and rowvector, colvector, scalar, void; columns: the
// element types transmorphic to structure.
constexpr int32_t local_opcodes[5][7] = {
    {37, 37, 98, 97, 37, 108, 143},   {99, 99, 101, 100, 99, 109, 144},
    {102, 102, 104, 103, 102, 110, 145}, {105, 105, 107, 106, 105, 111, 146},
    {37, 37, 37, 37, 37, 37, 37},
};
// The 0 stands for a structure scalar, which tovi_prologue refuses before it looks up an opcode,
// so it is not emitted there.
constexpr int32_t default_opcodes[5][7] = {
    {122, 122, 124, 123, 122, 134, 147}, {125, 125, 127, 126, 125, 135, 148},
    {128, 128, 130, 129, 128, 136, 149}, {131, 131, 133, 132, 131, 137, 0},
    {122, 122, 122, 122, 122, 122, 122},
};

// A plain vector shares the row of rowvector. The -1 for an unknown organisation must be tested
// before indexing, as both opcode lookups do.
int org_row(int org) {
  switch (org) {
    case OG_MATRIX: return 0;
    case OG_VECTOR:
    case OG_ROWVECTOR: return 1;
    case OG_COLVECTOR: return 2;
    case OG_SCALAR: return 3;
    case OG_VOID: return 4;
    default: return -1;
  }
}

const tovi_type_entry &type_of(const tovi_symbol &s) { return tovi_types.entries[s.type]; }

bool is_struct_scalar(const tovi_symbol &s) {
  const tovi_type_entry &t = type_of(s);
  return t.eltype == ET_STRUCT && t.org == OG_SCALAR;
}

}  // namespace

void tovi_emit_type_checks(int32_t type) {
  const tovi_type_entry &t = tovi_types.entries[type];
  // Indexed by the organisation's value. The 0 in the first place means no check is needed, so
  // nothing is emitted for it.
  static constexpr int32_t org_checks[6] = {0, 12, 29, 26, 27, 90};
  if (t.org > OG_VOID) tovi_compile_fail("sysfail o42");
  if (org_checks[t.org]) tovi_emit(org_checks[t.org]);
  switch (t.eltype) {
    case ET_REAL: tovi_emit(75); break;
    case ET_STRING: tovi_emit(76); break;
    case ET_COMPLEX: tovi_emit(83); break;
    case ET_NUMERIC: tovi_emit(85); break;
    case ET_TRANSMORPHIC:
    case ET_POINTER:
    // No element check is emitted for these three; for a pointer or structure only the
    // organisation is checked here.
    case ET_STRUCT: break;
    default: tovi_compile_fail("sysfail 42");
  }
}

namespace {

// The word of op_push_external: element class * 256 + organisation class.
int32_t binding_word(int32_t type) {
  const tovi_type_entry &t = tovi_types.entries[type];
  // Void has no place in org_classes, so it is answered first, with 257, the same word as a real
  // of organisation 0. A string of organisation 0 gives 3 * 256 + 1 = 769.
  if (t.org == OG_VOID) return 256 + 1;
  int el;
  switch (t.eltype) {
    case ET_TRANSMORPHIC:
    case ET_REAL:
    case ET_NUMERIC: el = 1; break;
    case ET_COMPLEX: el = 2; break;
    case ET_STRING: el = 3; break;
    case ET_POINTER:
    case ET_STRUCT: el = 4; break;
    default: tovi_compile_fail("sysfail 52");
  }
  static constexpr int org_classes[5] = {1, 5, 2, 3, 4};
  if (t.org > OG_COLVECTOR) tovi_compile_fail("sysfail 53");
  return el * 256 + org_classes[t.org];
}

void print_note(const char *subject, const char *name, const char *tail, const char *ending) {
  out_line_in(OUT_TEXT, {"note: ", subject, name, tail, ending});
}

// Undeclared variables (an error under tovistrict), then the notes on
// variables possibly read before set and on symbols never used.
void function_diagnostics() {
  bool undeclared = false;
  for (int32_t i = tovi_ctx.nargs; i < tovi_syms.count; ++i) {
    tovi_symbol &s = tovi_syms.symbols[i];
    // Called functions need no declaration, so they are exempt even under tovistrict.
    if (s.declared || s.kind == SK_FUNCTION) continue;
    if (tovistrict) {
      out_line_in(OUT_ERROR, {"variable ", s.name, " undeclared"});
      undeclared = true;
    } else if (s.sclass == SC_EXTERNAL) {
      // A name first met in the body was entered as external by tovi_sym_ref. Unless it was
      // declared, it becomes a local here, which is why this must run before tovi_prologue emits
      // the bindings.
      s.sclass = SC_LOCAL;
    }
  }
  // Abandoning only after the loop lets every undeclared variable be listed in one go.
  if (undeclared) tovi_compile_abandon();
  for (int32_t i = tovi_ctx.nargs; i < tovi_syms.count; ++i) {
    const tovi_symbol &s = tovi_syms.symbols[i];
    // Structure scalars are left out because the prologue constructs them before the body can read
    // them. Functions are left out because a use without an earlier set is normal for them.
    if (s.used_before_set && s.kind != SK_FUNCTION && s.sclass != SC_EXTERNAL && !is_struct_scalar(s))
      print_note("variable ", s.name, "", " may be used before set");
  }
  for (int32_t i = 0; i < tovi_syms.count; ++i) {
    const tovi_symbol &s = tovi_syms.symbols[i];
    const bool function = s.kind == SK_FUNCTION;
    const char *subject = function ? "function " : "variable ";
    const char *tail = function ? "()" : "";
    if (i < tovi_ctx.nargs) {
      if (!s.used && !s.set) print_note("argument ", s.name, "", " unused");
    } else if (s.sclass == SC_EXTERNAL) {
      // Setting an external is enough to count as using it, whereas a local that is only set still
      // gets a note.
      if (!s.used && !s.set) print_note(subject, s.name, tail, " unused");
    } else if (s.sclass == SC_LOCAL && !s.used) {
      print_note(subject, s.name, tail, s.set ? " set but not used" : " unused");
    }
  }
}

void struct_scalar_refused() {
  const unsigned char cls = out_class;
  out_class = OUT_ERROR;
  for (const char *piece : {"{p 0 4 2}", "struct scalars may not be received as optional arguments.{break}",
                            "Remove the qualifier -scalar- from the argument's declaration.",
                            "Now, if the argument is not passed, you will receive a 0 x 0",
                            "struct and, if necessary, you can allocate it yourself.", "{p_end}"})
    (void)out_qtag(piece);
  // The output class is put back before abandoning, since control does not return from that call.
  out_class = cls;
  tovi_compile_abandon();
}

int32_t parse_org() {
  int org = OG_MATRIX;
  switch (tovi_tok.kind) {
    case 218: org = OG_MATRIX; break;
    case 219: org = OG_SCALAR; break;
    case 201: org = OG_VECTOR; break;
    case 221: org = OG_ROWVECTOR; break;
    case 222: org = OG_COLVECTOR; break;
    case 213: org = OG_VOID; break;
    // With no organisation word the token is left unread and the type is a matrix.
    default: return org;
  }
  (void)tovi_lex_next();
  return org;
}

int32_t new_pointer(int org, int32_t target) {
  const int32_t p = tovi_type(ET_POINTER, org, 0);
  tovi_type_set_target(p, target);
  return p;
}
}  // namespace

void tovi_syms_reset() { tovi_syms.count = 0; }

// Looks for the exact kind first, so a function and a variable may share a name. The two variable
// kinds stand in for each other, and the search can change the table: asking for SK_READ_FIRST
// turns a variable not yet marked assigned into that kind.
int32_t tovi_sym_find(const char *name, int kind) {
  auto find = [name](int k) -> int32_t {
    for (int32_t i = 0; i < tovi_syms.count; ++i)
      if (tovi_syms.symbols[i].kind == k && std::strcmp(tovi_syms.symbols[i].name, name) == 0) return i;
    return -1;
  };
  int32_t i = find(kind);
  if (i >= 0) return i;
  if (kind == SK_VARIABLE) return find(SK_READ_FIRST);
  if (kind == SK_READ_FIRST) {
    i = find(SK_VARIABLE);
    if (i >= 0 && !tovi_syms.symbols[i].assigned) tovi_syms.symbols[i].kind = SK_READ_FIRST;
  }
  return i;
}

int32_t tovi_sym_add(const char *name, int kind, int sclass) {
  if (tovi_sym_find(name, kind) >= 0) tovi_compile_fail("symbol %s multiply defined", name);
  if (tovi_syms.count >= TOVI_SYMBOLS_MAX) tovi_compile_fail("no room to add more symbols");
  tovi_symbol &s = tovi_syms.symbols[tovi_syms.count];
  // tovi_syms_reset only zeroes the count, so this slot may still hold flags from an earlier unit.
  s = tovi_symbol{};
  std::snprintf(s.name, sizeof s.name, "%s", name);
  s.kind = (uint8_t)kind;
  s.sclass = (uint8_t)sclass;
  // Transmorphic matrix is the type until a declaration overwrites it.
  s.type = tovi_type(ET_TRANSMORPHIC, OG_MATRIX, 0);
  return tovi_syms.count++;
}

// Finds or creates the symbol and notes how it is used. A new name enters as external; for a
// variable in a function, function_diagnostics later decides whether it stays so.
int32_t tovi_sym_ref(const char *name, int kind, int usage) {
  int32_t i = tovi_sym_find(name, kind);
  if (i < 0) i = tovi_sym_add(name, kind, SC_EXTERNAL);
  tovi_symbol &s = tovi_syms.symbols[i];
  if (usage == SU_SET) {
    s.set = true;
  } else if (usage == SU_USE) {
    // Order here is the order of compilation, not of execution. If x is used and then set, the
    // flag stays on; if it is set first, the flag is never raised.
    if (!s.set) s.used_before_set = true;
    s.used = true;
  }
  return i;
}

// Separate from the set flag: this one keeps tovi_sym_find from turning the variable into
// SK_READ_FIRST.
void tovi_sym_assigned(int32_t index) { tovi_syms.symbols[index].assigned = true; }

bool tovi_is_type_word() {
  switch (tovi_tok.kind) {
    case 202: case 223: case 212: case 228: case 229: case 239: case 234:  // element types
    case 218: case 219: case 201: case 221: case 222: case 213:            // organisations
      return true;
    default: return false;
  }
}

// A type: [element type] [organisation].  Pointer targets nest; the
// pointers whose "(" is open are counted rather than recursed into.
int32_t tovi_parse_type() {
  // For pointer(pointer(real scalar) vector) the first loop raises open to 2 and stops at real
  // scalar. The closing loop then builds a pointer vector to that, and around it a pointer matrix,
  // as no organisation follows the last parenthesis.
  int open = 0;
  int32_t t;
  for (;;) {
    int el = ET_TRANSMORPHIC;
    char struct_name[TOVI_TOKEN_MAX + 1] = "";
    switch (tovi_tok.kind) {
      case 202: el = ET_TRANSMORPHIC; break;
      case 223: el = ET_REAL; break;
      case 212: el = ET_STRING; break;
      case 228: el = ET_COMPLEX; break;
      case 229: el = ET_NUMERIC; break;
      case 239: el = ET_POINTER; break;
      case 234: el = ET_STRUCT; break;
      default: el = -1; break;
    }
    if (el < 0) {
      // Reached also when there is no type word at all, giving a transmorphic matrix without
      // consuming a token. Callers that require a type must test tovi_is_type_word first, as
      // tovi_struct_def does.
      t = tovi_type(ET_TRANSMORPHIC, parse_org(), 0);
      break;
    }
    (void)tovi_lex_next();
    if (el == ET_STRUCT) {
      tovi_lex_expect(TK_NAME);
      // The name is copied now because reading on replaces the current token.
      std::strcpy(struct_name, tovi_tok.text);
      (void)tovi_lex_next();
    }
    if (el != ET_POINTER) {
      t = tovi_type_decl(el, struct_name, parse_org(), 0);
      break;
    }
    // The target when none is named, with or without empty parentheses.
    int32_t target = tovi_type(ET_TRANSMORPHIC, OG_MATRIX, 0);
    if (tovi_tok.kind == '(') {
      (void)tovi_lex_next();
      tovi_lex_continue();
      if (tovi_tok.kind == ')') {
        (void)tovi_lex_next();
      } else if (tovi_tok.kind == 205) {
        (void)tovi_lex_next();
        tovi_lex_continue();
        tovi_lex_accept(')');
        target = tovi_type(ET_TRANSMORPHIC, OG_MATRIX, 1);
      } else {
        ++open;
        // The organisation of this pointer comes after its closing parenthesis, so it is read in
        // the closing loop below.
        continue;
      }
    }
    t = new_pointer(parse_org(), target);
    break;
  }
  for (; open > 0; --open) {
    tovi_lex_continue();
    if (tovi_tok.kind == 205) {
      (void)tovi_lex_next();
      tovi_lex_continue();
      // The type read so far becomes the one the function type is built from, and the pointer then
      // points to that function type.
      t = tovi_function_type(t);
    }
    tovi_lex_accept(')');
    t = new_pointer(parse_org(), t);
  }
  return t;
}

void tovi_declaration() {
  const bool external = tovi_tok.kind == 220;
  if (external) (void)tovi_lex_next();
  const int32_t type = tovi_parse_type();
  for (;;) {
    tovi_lex_expect(TK_NAME);
    char name[TOVI_TOKEN_MAX + 1];
    std::strcpy(name, tovi_tok.text);
    (void)tovi_lex_next();
    int32_t index;
    if (external && tovi_tok.kind == '(') {
      (void)tovi_lex_next();
      tovi_lex_accept(')');
      if (tovi_builtin_lookup(name) >= 0) tovi_compile_fail("%s() is built-in", name);
      index = tovi_sym_ref(name, SK_FUNCTION, SU_NONE);
    } else if (external) {
      // A reference accepts a name already in the table, whereas the local branch below fails on a
      // repeated name.
      index = tovi_sym_ref(name, SK_READ_FIRST, SU_NONE);
    } else {
      index = tovi_sym_add(name, SK_VARIABLE, SC_LOCAL);
    }
    tovi_syms.symbols[index].type = type;
    tovi_syms.symbols[index].declared = true;
    if (tovi_tok.kind != ',') break;
    (void)tovi_lex_next();
    // A list may go on to the next line, but only after a comma.
    if (tovi_tok.kind == TK_EOL) tovi_lex_continue();
  }
  tovi_lex_expect(TK_EOL);
}

int32_t tovi_local_opcode(int org, int eltype) {
  const int row = org_row(org);
  if (row < 0) tovi_compile_fail("sysfail o43");
  if (eltype > ET_STRUCT) tovi_compile_fail("sysfail 43");
  return local_opcodes[row][eltype];
}

int32_t tovi_default_opcode(int org, int eltype) {
  const int row = org_row(org);
  if (row < 0) tovi_compile_fail("sysfail o44");
  // Keeps the column within the table; ET_STRUCT is the last one.
  if (eltype > ET_STRUCT) tovi_compile_fail("sysfail 44");
  return default_opcodes[row][eltype];
}

void tovi_prologue() {
  // Structure scalars are made by their definitions, called as functions.
  std::vector<std::pair<int32_t, int32_t>> struct_scalars;  // local, constructor
  for (int32_t i = 0; i < tovi_syms.count; ++i) {
    const tovi_symbol &s = tovi_syms.symbols[i];
    if (s.sclass != SC_LOCAL || s.kind == SK_FUNCTION || !is_struct_scalar(s)) continue;
    char def[33];
    std::snprintf(def, sizeof def, "%s", tovi_type_name(s.type));
    // This may append a function symbol while the loop runs. It has to happen before the bindings
    // are emitted, so that the constructor gets bound too; the added entry is a function and is
    // skipped by the test above.
    struct_scalars.push_back({i, tovi_sym_ref(def, SK_FUNCTION, SU_USE)});
  }
  const int32_t nargs = tovi_ctx.nargs;
  if (tovi_ctx.first_optional < 0) {
    tovi_emit(OP_ARGC);
    tovi_emit(nargs);
  } else {
    tovi_emit(OP_ARGC_RANGE);
    tovi_emit(tovi_ctx.first_optional);
    tovi_emit(nargs);
    // With 3 arguments and first_optional 1, the range is 1 to 3 and defaults are emitted for
    // indexes 1 and 2, as argument numbers 2 and 3. The numbers count from one, unlike the index
    // after OP_PUSH_LOCAL.
    for (int32_t i = tovi_ctx.first_optional; i < nargs; ++i) {
      const tovi_symbol &s = tovi_syms.symbols[i];
      if (s.kind == SK_FUNCTION) tovi_compile_fail("function arguments cannot be optional");
      if (is_struct_scalar(s)) struct_scalar_refused();
      tovi_emit(tovi_default_opcode(type_of(s).org, type_of(s).eltype));
      tovi_emit(i + 1);
      tovi_emit_text(s.name);
    }
  }
  // Each argument is pushed, checked and popped again, so the checks leave nothing on the stack.
  for (int32_t i = 0; i < nargs; ++i) {
    const tovi_symbol &s = tovi_syms.symbols[i];
    tovi_emit(OP_PUSH_LOCAL);
    tovi_emit(i);
    tovi_emit(s.kind == SK_FUNCTION ? OP_CHECK_FUNCTION : OP_CHECK_MATRIX);
    tovi_emit_type_checks(s.type);
    tovi_emit(OP_POP);
  }
  // Must precede the loop below, since it can change a symbol from external to local.
  if (tovi_ctx.function_def) function_diagnostics();
  // The binding instructions carry names but no symbol index, so they have to follow table order.
  for (int32_t i = nargs; i < tovi_syms.count; ++i) {
    const tovi_symbol &s = tovi_syms.symbols[i];
    if (s.sclass == SC_EXTERNAL && s.kind == SK_FUNCTION) {
      tovi_emit(OP_PUSH_FUNCTION);
      for (int k = 0; k < 3; ++k) tovi_emit(0);
      tovi_emit_text(s.name);
      tovi_emit_type_checks(s.type);
    } else if (s.sclass == SC_EXTERNAL && tovi_ctx.function_def) {
      tovi_emit(OP_PUSH_EXTERNAL);
      tovi_emit(binding_word(s.type));
      tovi_emit_text(s.name);
      tovi_emit_type_checks(s.type);
    } else if (s.sclass == SC_EXTERNAL) {
      // Outside a function definition an external is bound by name together with its kind, so
      // undeclared names stay external here.
      tovi_emit(OP_PUSH_NAMED);
      tovi_emit(s.kind);
      tovi_emit_text(s.name);
      tovi_emit_type_checks(s.type);
    } else if (s.sclass == SC_LOCAL) {
      tovi_emit(tovi_local_opcode(type_of(s).org, type_of(s).eltype));
      tovi_emit_text(s.name);
    } else {
      tovi_compile_fail("system failure:  illegal storage class");
    }
  }
  // Last, because the calls refer by index to locals and constructors that the loop above has
  // bound.
  for (const auto &[local, constructor] : struct_scalars) {
    tovi_emit(OP_CALL_LOCAL);
    tovi_emit(constructor);
    tovi_emit(0);
    tovi_emit(OP_STORE);
    tovi_emit(local);
    tovi_emit(OP_POP);
  }
}
