// The compiler's code buffer of 32-bit words, the fixup table of words that
// hold positions, literal indices or tags, the tag table of branch points
// and labels, and the double and string literal tables with their pools.
#pragma once
#include <cstdint>

constexpr int TOVI_FIXUPS_MAX = 10000;
constexpr int TOVI_TAGS_MAX = 500;
constexpr int TOVI_TAG_NAME_MAX = 7;
constexpr int TOVI_DOUBLES_MAX = 100;
constexpr int TOVI_STRINGS_MAX = 499;
constexpr int32_t TOVI_TAG_UNSET = -16000;

// Kinds of fixups.
enum : int8_t {
  FIX_ADDRESS = 1,  // a code position (a jump target)
  FIX_DOUBLE = 2,   // the index of a double literal
  FIX_STRING = 3,   // the index of a string literal
  FIX_TAG = 4,      // a tag number, until the tags are resolved
  FIX_SETTLED = 5,  // a literal reference already placed
};

struct tovi_fixup_entry {
  int32_t position;  // 0 once the optimizer deleted the word
  int8_t kind;
};

struct tovi_tag_entry {
  int32_t position;  // TOVI_TAG_UNSET while undefined
  char name[TOVI_TAG_NAME_MAX + 1];
};

struct tovi_string_literal {
  const char *text;  // the block taken over from the token
  int32_t length;
};

// The code of the unit and its tables.
struct tovi_code_buffer {
  int32_t *words;
  int32_t length;
  int32_t capacity;
  tovi_fixup_entry *fixups;
  int32_t n_fixups;
  tovi_tag_entry *tags;
  int32_t n_tags;
  int32_t break_tag, continue_tag;  // of the innermost loop, TOVI_TAG_UNSET outside
  double doubles[TOVI_DOUBLES_MAX];
  int32_t n_doubles;
  tovi_string_literal strings[TOVI_STRINGS_MAX];
  int32_t n_strings;
};
extern tovi_code_buffer tovi_code;

// Capacity of the code buffer in words: the longest command / 4 + 8,000.
int32_t tovi_code_capacity();
// Allocates the buffer (a compiler temporary) and empties the tables;
// false when memory is short.
bool tovi_code_open();
// Forgets the buffer (its block goes with the other temporaries).
void tovi_code_close();

void tovi_emit(int32_t word);
void tovi_patch(int32_t position, int32_t word);
void tovi_emit_bytes(const void *bytes, int32_t length);
void tovi_emit_text(const char *text);
void tovi_fixup(int kind);

int32_t tovi_tag_new(const char *name);
int32_t tovi_tag_find(const char *name);  // -1 when there is none
int32_t tovi_tag_named(const char *name);
void tovi_tag_define(int32_t tag);
void tovi_resolve_tags();

int32_t tovi_literal_double(double value);
// The index of the current token's pending string, which the table takes
// over when it is new.
int32_t tovi_literal_string();
// The same for a string given by its contents (a block the table keeps).
int32_t tovi_literal_string_of(const char *text, int32_t length);
void tovi_literal_pools();
