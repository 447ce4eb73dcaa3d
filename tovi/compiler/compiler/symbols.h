// The compiler's symbol table (arguments, locals, externals and called
// functions of one unit), type declarations, and the prologue that checks
// the arguments and binds every other symbol when the unit is called.
#pragma once
#include <cstdint>

constexpr int TOVI_SYMBOLS_MAX = 200;

enum : uint8_t { SC_LOCAL = 0, SC_EXTERNAL = 1, SC_ARGUMENT = 2 };
enum : uint8_t { SK_VARIABLE = 1, SK_FUNCTION = 2, SK_READ_FIRST = 3 };
enum : int { SU_NONE = 0, SU_SET = 1, SU_USE = 2 };

struct tovi_symbol {
  char name[33];
  uint8_t sclass;
  uint8_t kind;
  int32_t type;
  bool assigned, declared, set, used, used_before_set;
};

struct tovi_symbol_table {
  tovi_symbol symbols[TOVI_SYMBOLS_MAX];
  int32_t count;
};
extern tovi_symbol_table tovi_syms;

void tovi_syms_reset();
int32_t tovi_sym_add(const char *name, int kind, int sclass);
int32_t tovi_sym_find(const char *name, int kind);
int32_t tovi_sym_ref(const char *name, int kind, int usage);
void tovi_sym_assigned(int32_t index);

bool tovi_is_type_word();
int32_t tovi_parse_type();
void tovi_declaration();
void tovi_prologue();
// The checks that a pushed value has the type: organisation, then element.
void tovi_emit_type_checks(int32_t type);

// Opcodes of the prologue by organisation and element type: creation of a
// local and the default of an optional argument (0 for a refused pair).
int32_t tovi_local_opcode(int org, int eltype);
int32_t tovi_default_opcode(int org, int eltype);
