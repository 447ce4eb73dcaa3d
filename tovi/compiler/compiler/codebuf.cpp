// The code buffer, fixups, tags and literal tables of one compilation, and
// the placing of the literal pools after the code.  Every failure prints
// its message and abandons the compilation.
#include "tovi/compiler/compiler/codebuf.h"

#include <cstring>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "tovi/compiler/compiler/compile.h"
#include "tovi/compiler/compiler/lexer.h"

// Collects one compilation's code as 32-bit words and later turns symbolic operands into
// positions. Code is appended at the current length, and a fixup marks a word that holds a tag
// number or literal index. Tag numbers give way to positions once the labels are placed, literal
// indices only when the pools are laid out behind the code. The shared buffer must be opened
// first. A failed check throws out of tovi_compile_fail, so the statements after it run only when
// it passed.
tovi_code_buffer tovi_code;

namespace {
constexpr int32_t OP_PAD = 82;
constexpr int32_t OP_REAL_POOL = 38;
constexpr int32_t OP_STRING_POOL = 39;

std::vector<tovi_fixup_entry> fixup_store;
std::vector<tovi_tag_entry> tag_store;
}  // namespace

int32_t tovi_code_capacity() { return line_capacity / 4 + 8000; }

bool tovi_code_open() {
  tovi_code_buffer &c = tovi_code;
  c.capacity = tovi_code_capacity();
  c.words = static_cast<int32_t *>(
      obj_create("", TOVI_TEMP_KIND, 0, (uint32_t)c.capacity * sizeof(int32_t)));
  c.length = 0;
  // Both stores are sized to their limits here, so the pointers taken below stay valid while
  // entries are added.
  fixup_store.resize(TOVI_FIXUPS_MAX);
  tag_store.resize(TOVI_TAGS_MAX);
  c.fixups = fixup_store.data();
  c.tags = tag_store.data();
  c.n_fixups = c.n_tags = c.n_doubles = c.n_strings = 0;
  c.break_tag = c.continue_tag = TOVI_TAG_UNSET;
  return c.words != nullptr;
}

void tovi_code_close() {
  tovi_code.words = nullptr;
  tovi_code.length = tovi_code.capacity = 0;
  tovi_code.n_strings = 0;
}

void tovi_emit(int32_t word) {
  if (tovi_code.length >= tovi_code.capacity) tovi_compile_fail("program too long");
  tovi_code.words[tovi_code.length++] = word;
}

void tovi_patch(int32_t position, int32_t word) { tovi_code.words[position] = word; }

void tovi_emit_bytes(const void *bytes, int32_t length) {
  // Rounds up to whole words: 6 bytes take (6 + 3) / 4 = 2 words, and the zero fill leaves the
  // last 2 bytes 0.
  const int32_t n = (length + 3) / 4;
  if (n > tovi_code.capacity - tovi_code.length) tovi_compile_fail("program too long");
  int32_t *at = tovi_code.words + tovi_code.length;
  std::memset(at, 0, (size_t)n * 4);
  std::memcpy(at, bytes, (size_t)length);
  tovi_code.length += n;
}

// A counted text: its number of words, then the text, its NUL and zeros.
static void emit_counted(const char *text, int32_t length) {
  // The count covers the NUL: 3 characters give 7 / 4 = 1 word, 4 give 8 / 4 = 2.
  tovi_emit((length + 1 + 3) / 4);
  std::vector<char> bytes((size_t)length + 1, 0);
  std::memcpy(bytes.data(), text, (size_t)length);
  tovi_emit_bytes(bytes.data(), length + 1);
}

void tovi_emit_text(const char *text) { emit_counted(text, (int32_t)std::strlen(text)); }

// Marks the word about to be emitted, so it must come directly before the tovi_emit of the
// operand.
void tovi_fixup(int kind) {
  if (tovi_code.n_fixups >= TOVI_FIXUPS_MAX) tovi_compile_fail("fixup table full");
  tovi_code.fixups[tovi_code.n_fixups++] = {tovi_code.length, (int8_t)kind};
}

int32_t tovi_tag_new(const char *name) {
  if (tovi_code.n_tags >= TOVI_TAGS_MAX) tovi_compile_fail("too many branch points");
  if (name && std::strlen(name) > TOVI_TAG_NAME_MAX) tovi_compile_fail("%s:  tag name too long", name);
  tovi_tag_entry &t = tovi_code.tags[tovi_code.n_tags];
  t.position = TOVI_TAG_UNSET;
  std::strcpy(t.name, name ? name : "");
  return tovi_code.n_tags++;
}

int32_t tovi_tag_find(const char *name) {
  for (int32_t i = 0; i < tovi_code.n_tags; ++i)
    if (std::strcmp(tovi_code.tags[i].name, name) == 0) return i;
  return -1;
}

int32_t tovi_tag_named(const char *name) {
  const int32_t t = tovi_tag_find(name);
  return t >= 0 ? t : tovi_tag_new(name);
}

void tovi_tag_define(int32_t tag) {
  tovi_tag_entry &t = tovi_code.tags[tag];
  if (t.position != TOVI_TAG_UNSET) {
    if (t.name[0]) tovi_compile_fail("%s:  tag multiply defined", t.name);
    tovi_compile_fail("system failure:  redefined tag");
  }
  t.position = tovi_code.length;
}

void tovi_resolve_tags() {
  for (int32_t i = 0; i < tovi_code.n_fixups; ++i) {
    tovi_fixup_entry &f = tovi_code.fixups[i];
    if (f.kind != FIX_TAG || f.position == 0) continue;
    // A marked word still holds its tag number: with tag 2 defined at position 40, a word holding
    // 2 becomes 40 and counts as an address from then on.
    const tovi_tag_entry &t = tovi_code.tags[tovi_code.words[f.position]];
    if (t.position == TOVI_TAG_UNSET) {
      if (t.name[0]) tovi_compile_fail("%s undefined tag", t.name);
      tovi_compile_fail("system error:  UDpaddr");
    }
    tovi_code.words[f.position] = t.position;
    f.kind = FIX_ADDRESS;
  }
}

int32_t tovi_literal_double(double value) {
  // Bits are compared, not values, so 0.0 and -0.0 get separate entries while a NaN with the same
  // bits is found again.
  for (int32_t i = 0; i < tovi_code.n_doubles; ++i)
    if (std::memcmp(&tovi_code.doubles[i], &value, sizeof value) == 0) return i;
  if (tovi_code.n_doubles >= TOVI_DOUBLES_MAX) tovi_compile_fail("no room to add more double literals");
  tovi_code.doubles[tovi_code.n_doubles] = value;
  return tovi_code.n_doubles++;
}

int32_t tovi_literal_string() {
  return tovi_literal_string_of(tovi_tok.pending, tovi_tok.pending ? tovi_tok.pending_len : 0);
}

int32_t tovi_literal_string_of(const char *text, int32_t length) {
  if (!text) text = "";
  for (int32_t i = 0; i < tovi_code.n_strings; ++i) {
    const tovi_string_literal &s = tovi_code.strings[i];
    if (s.length == length && std::memcmp(s.text, text, (size_t)length) == 0) return i;
  }
  if (tovi_code.n_strings >= TOVI_STRINGS_MAX) tovi_compile_fail("too many string literals");
  // Only the pointer is kept, so the text must live until tovi_literal_pools has copied it.
  tovi_code.strings[tovi_code.n_strings] = {text, length};
  return tovi_code.n_strings++;
}

// Every live reference of the kind that holds index points at the current
// position from now on.
static void settle(int kind, int32_t index) {
  for (int32_t i = 0; i < tovi_code.n_fixups; ++i) {
    tovi_fixup_entry &f = tovi_code.fixups[i];
    if (f.kind != kind || f.position == 0 || tovi_code.words[f.position] != index) continue;
    tovi_code.words[f.position] = tovi_code.length;
    // The new kind keeps a placed position from being taken for an index: a reference to double 0
    // patched to 42 would otherwise match again when double 42 is settled.
    f.kind = FIX_SETTLED;
  }
}

void tovi_literal_pools() {
  // Padding to an even length, plus two header words, starts each double on an even word: from
  // length 41 comes one pad, the header at 42 and 43, and the first double at 44.
  if (tovi_code.n_doubles > 0) {
    while (tovi_code.length % 2) tovi_emit(OP_PAD);
    tovi_emit(OP_REAL_POOL);
    tovi_emit(tovi_code.n_doubles);
    for (int32_t i = 0; i < tovi_code.n_doubles; ++i) {
      settle(FIX_DOUBLE, i);
      tovi_emit_bytes(&tovi_code.doubles[i], 8);
    }
  }
  if (tovi_code.n_strings > 0) {
    tovi_emit(OP_STRING_POOL);
    tovi_emit(tovi_code.n_strings);
    for (int32_t i = 0; i < tovi_code.n_strings; ++i) {
      // References are settled before the text goes out, so they point at its count word, not at
      // the characters.
      settle(FIX_STRING, i);
      emit_counted(tovi_code.strings[i].text, tovi_code.strings[i].length);
    }
  }
}
