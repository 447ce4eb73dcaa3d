// The compile-time type table: every type the compiler meets, declared or
// computed, as an index into a table of one compilation; equal plain types
// share one entry, pointers and structures carry a target or a name.
#pragma once
#include <cstdint>
#include <string>

constexpr int TOVI_TYPES_MAX = 500;
constexpr int TOVI_TYPE_NAMES_SIZE = 4000;

// Element types and organisations of the compiler.
enum : uint8_t {
  ET_TRANSMORPHIC = 0, ET_REAL = 1, ET_STRING = 2, ET_COMPLEX = 3, ET_NUMERIC = 4,
  ET_POINTER = 5, ET_STRUCT = 6, ET_STRUCTDEF = 255,
};
enum : uint8_t {
  OG_MATRIX = 0, OG_SCALAR = 1, OG_VECTOR = 2, OG_ROWVECTOR = 3, OG_COLVECTOR = 4, OG_VOID = 5,
};

struct tovi_type_entry {
  uint8_t eltype;
  uint8_t org;
  uint8_t function;  // the type of a function returning the value
  int32_t link;      // pointer: the target; structure member: the next; -1 none
  int32_t name;      // structure: offset in the names area; -1 none
};

struct tovi_type_table {
  tovi_type_entry entries[TOVI_TYPES_MAX];
  int32_t count;
  char names[TOVI_TYPE_NAMES_SIZE];
  int32_t names_used;
};
extern tovi_type_table tovi_types;

void tovi_types_reset();
int32_t tovi_type(int eltype, int org, int function);
int32_t tovi_struct_type(const char *name, int org, int function);
int32_t tovi_type_decl(int eltype, const char *struct_name, int org, int function);
int32_t tovi_pointer_to(int org, int function, int32_t target);
int32_t tovi_pointer_plain(int org, int function);
void tovi_type_set_target(int32_t entry, int32_t target);
int32_t tovi_type_copy(int32_t entry);
int32_t tovi_function_type(int32_t entry);
bool tovi_types_equal(int32_t a, int32_t b, bool strict);
// The structure name of an entry ("" when it has none).
const char *tovi_type_name(int32_t entry);

const char *tovi_eltype_text(int eltype);
const char *tovi_type_word(int eltype);
std::string tovi_type_desc(int32_t entry);

// The next word of a library list into word (size bytes): blanks, ":" and
// ";" separate.  The position after it, or null (word empty) at the end.
const char *tovi_list_word(const char *list, char *word, int size);
