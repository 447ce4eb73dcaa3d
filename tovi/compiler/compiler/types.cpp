// The compile-time type table and its names area, the type comparisons and
// the names of element types that messages and describe print.
#include "tovi/compiler/compiler/types.h"

#include <cstring>

#include "tovi/compiler/compiler/compile.h"

// Holds the types of one compilation in a fixed table, so a type is passed around as an index. The
// lookups scan the entries in use and append when none fits, which gives equal plain types one
// index; each structure name is stored once in a shared character area. tovi_types_reset empties
// both by zeroing their counts, after which earlier indexes and name pointers no longer mean
// anything. Equal pointer types can have different indexes, so types are compared with
// tovi_types_equal.
tovi_type_table tovi_types;

void tovi_types_reset() {
  tovi_types.count = 0;
  tovi_types.names_used = 0;
}

static int32_t append(int eltype, int org, int function, int32_t link, int32_t name) {
  if (tovi_types.count >= TOVI_TYPES_MAX) tovi_compile_fail("no room to add more types");
  tovi_types.entries[tovi_types.count] = {(uint8_t)eltype, (uint8_t)org, (uint8_t)function, link, name};
  return tovi_types.count++;
}

// The offset of a structure name in the names area, stored when new.
static int32_t name_offset(const char *name) {
  // Names lie back to back with their terminators, so a step is the length plus one: with "ab" at
  // 0, "xyz" starts at 3 and names_used becomes 7.
  for (int32_t at = 0; at < tovi_types.names_used; at += (int32_t)std::strlen(tovi_types.names + at) + 1)
    if (std::strcmp(tovi_types.names + at, name) == 0) return at;
  const auto len = (int32_t)std::strlen(name) + 1;
  if (tovi_types.names_used + len > TOVI_TYPE_NAMES_SIZE - 1)
    tovi_compile_fail("no room to record more structure names");
  const int32_t at = tovi_types.names_used;
  std::memcpy(tovi_types.names + at, name, (size_t)len);
  tovi_types.names_used += len;
  return at;
}

int32_t tovi_type(int eltype, int org, int function) {
  // A pointer gets a new entry on every call, because its target can be replaced later and a
  // shared entry would change for its other users. The default target is found or added first, so
  // one call can take two entries.
  if (eltype == ET_POINTER) {
    const int32_t target = tovi_type(ET_TRANSMORPHIC, OG_MATRIX, 0);
    return append(eltype, org, function, target, -1);
  }
  for (int32_t i = 0; i < tovi_types.count; ++i) {
    const tovi_type_entry &e = tovi_types.entries[i];
    if (e.eltype == eltype && e.org == org && e.function == function) return i;
  }
  return append(eltype, org, function, -1, -1);
}

const char *tovi_type_name(int32_t entry) {
  const int32_t at = tovi_types.entries[entry].name;
  return at < 0 ? "" : tovi_types.names + at;
}

int32_t tovi_struct_type(const char *name, int org, int function) {
  for (int32_t i = 0; i < tovi_types.count; ++i) {
    const tovi_type_entry &e = tovi_types.entries[i];
    if (e.eltype == ET_STRUCT && e.org == org && e.function == function &&
        std::strcmp(tovi_type_name(i), name) == 0)
      return i;
  }
  // Checked before append does it again, because name_offset runs first and would store a name for
  // an entry that cannot be added.
  if (tovi_types.count >= TOVI_TYPES_MAX) tovi_compile_fail("no room to add more types");
  return append(ET_STRUCT, org, function, -1, name_offset(name));
}

int32_t tovi_type_decl(int eltype, const char *struct_name, int org, int function) {
  return eltype == ET_STRUCT ? tovi_struct_type(struct_name, org, function)
                             : tovi_type(eltype, org, function);
}

// Targets match by index, not by structure, so two entries for equal targets lead to two pointer
// entries.
int32_t tovi_pointer_to(int org, int function, int32_t target) {
  for (int32_t i = 0; i < tovi_types.count; ++i) {
    const tovi_type_entry &e = tovi_types.entries[i];
    if (e.eltype == ET_POINTER && e.org == org && e.function == function && e.link == target) return i;
  }
  const int32_t p = tovi_type(ET_POINTER, org, function);
  tovi_types.entries[p].link = target;
  return p;
}

int32_t tovi_pointer_plain(int org, int function) {
  for (int32_t i = 0; i < tovi_types.count; ++i) {
    const tovi_type_entry &e = tovi_types.entries[i];
    if (e.eltype != ET_POINTER || e.org != org || e.function != function || e.link < 0) continue;
    const tovi_type_entry &t = tovi_types.entries[e.link];
    if (t.function == 0 && t.eltype == ET_TRANSMORPHIC && t.org == OG_MATRIX) return i;
  }
  return tovi_type(ET_POINTER, org, function);
}

void tovi_type_set_target(int32_t entry, int32_t target) { tovi_types.entries[entry].link = target; }

int32_t tovi_type_copy(int32_t entry) {
  const tovi_type_entry e = tovi_types.entries[entry];
  return append(e.eltype, e.org, e.function, e.link, e.name);
}

// The flag is set on a copy, since the entry passed in may also describe values that are not
// functions.
int32_t tovi_function_type(int32_t entry) {
  const int32_t copy = tovi_type_copy(entry);
  tovi_types.entries[copy].function = 1;
  return copy;
}

// Without strict, organisation and function flag are ignored at the outermost level only: real
// scalar equals real matrix, but a pointer to one differs from a pointer to the other.
bool tovi_types_equal(int32_t a, int32_t b, bool strict) {
  // Pointers compare their targets, strictly: a loop down the chain.
  for (;;) {
    if (a == b) return true;
    const tovi_type_entry &x = tovi_types.entries[a], &y = tovi_types.entries[b];
    if (x.eltype != y.eltype) return false;
    if (strict && (x.org != y.org || x.function != y.function)) return false;
    if (x.eltype == ET_POINTER) {
      if (x.link < 0 || y.link < 0) return x.link == y.link;
      a = x.link;
      b = y.link;
      strict = true;
      continue;
    }
    if (x.eltype == ET_STRUCT || x.eltype == ET_STRUCTDEF)
      return std::strcmp(tovi_type_name(a), tovi_type_name(b)) == 0;
    return true;
  }
}

// Indexed by element type, so the order must follow the values 0 to 6 of the ET_ constants.
static const char *const eltype_names[] = {"transmorphic", "real",    "string", "complex",
                                           "numeric",      "pointer", "struct"};

const char *tovi_eltype_text(int eltype) {
  if (eltype >= 0 && eltype <= ET_STRUCT) return eltype_names[eltype];
  return eltype == ET_STRUCTDEF ? "structdef" : "unknown";
}

const char *tovi_type_word(int eltype) {
  if (eltype >= 0 && eltype <= ET_STRUCT) return eltype_names[eltype];
  return eltype == ET_STRUCTDEF ? "structdef" : "?";
}

std::string tovi_type_desc(int32_t entry) {
  const tovi_type_entry &e = tovi_types.entries[entry];
  if (e.eltype == ET_STRUCT) return std::string("struct ") + tovi_type_name(entry);
  return tovi_type_word(e.eltype);
}

// A word too long for the buffer is cut but consumed whole: with size 4, "abcdef;x" gives "abc"
// and a position at the semicolon, and the next call gives "x". size must be at least 1.
const char *tovi_list_word(const char *list, char *word, int size) {
  word[0] = 0;
  if (!list) return nullptr;
  auto sep = [](char c) { return c == ' ' || c == ':' || c == ';'; };
  while (*list && sep(*list)) ++list;
  if (!*list) return nullptr;
  int n = 0;
  while (*list && !sep(*list)) {
    if (n < size - 1) word[n++] = *list;
    ++list;
  }
  word[n] = 0;
  return list;
}
