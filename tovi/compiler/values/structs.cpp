// Structure instances.  The definition's code is read at word indices that
// the code itself holds; since it may come from a file, every index is
// checked against the block before it is read.
#include "tovi/compiler/values/structs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/interp/sources.h"
#include "tovi/compiler/library/autoload.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/vmerror.h"
#include "tovi/compiler/vm/vmregs.h"

namespace {
// Builds an instance of a structure definition by reading the definition's code block as a table
// of 32-bit words. The builder makes a pointer column and fills it member by member; a scalar
// structure member looks up its own definition by name and re-enters the builder with the same
// nesting counter. Failure travels up as a null result with vm_status set.
struct CodeView {
  const int32_t *w;
  int64_t words;
  bool has(int64_t i) const { return i >= 0 && i < words; }
};

// The smaller of rows and the words that fit in size bytes wins: rows 10 with size 32 gives 8
// words. Without data the count is 0 and has() refuses every index.
CodeView code_of(const tovi_value *def) {
  const int64_t words = def->data ? std::min<int64_t>(def->rows, def->size / 4) : 0;
  return {static_cast<const int32_t *>(def->data), std::max<int64_t>(words, 0)};
}

// The run-time element type of a member's declared type code, or 1 for an
// unknown code.
int16_t member_eltype(int code) {
  // 1 can mark an unknown code because the TV_ element types are all zero or negative.
  switch (code) {
    case 0: case 1: case 4: return TV_REAL;
    case 2: return TV_STRING;
    case 3: return TV_COMPLEX;
    case 5: return TV_POINTER;
    case 6: return TV_STRUCT;
    default: return 1;
  }
}

bool damaged() {
  vm_status = 3999;
  return false;
}
}  // namespace

tovi_value *tovi_find_structdef(const char *name) {
  tovi_value *f = tovi_find_function(name, prog_owner);
  if (!f) f = tovi_autoload_function(name);
  char msg[80];
  if (!f) {
    snprintf(msg, sizeof msg, "struct %s not found", name);
    tovi_error_msg(3499, msg);
    return nullptr;
  }
  // The lookup also finds ordinary functions of that name; only cols tells them apart.
  if (f->cols != -1) {
    snprintf(msg, sizeof msg, "%s() not struct definition", name);
    tovi_error_msg(3499, msg);
    return nullptr;
  }
  return f;
}

tovi_value *tovi_struct_new(const tovi_value *definition) {
  int counter = 0;
  return tovi_struct_instance(definition, &counter);
}

tovi_value *tovi_struct_instance(const tovi_value *definition, int *counter) {
  // The count drops again after a completed instance, so it measures depth, not the number of
  // structures: 600 sibling members pass, a 501st level fails.
  if (++*counter > TOVI_STRUCT_NESTING) {
    vm_status = 3304;
    return nullptr;
  }
  const CodeView code = code_of(definition);
  // Member i has its index in word 5 + 3i, so testing the last covers the others: 3 members need
  // word 11.
  if (!code.has(3) || code.w[3] < 0 || (code.w[3] > 0 && !code.has(5 + 3 * (int64_t)(code.w[3] - 1)))) {
    damaged();
    return nullptr;
  }
  const int32_t m = code.w[3];
  tovi_value *inst = tovi_alloc("", TV_POINTER, m, 1);
  if (!inst) return nullptr;
  for (int32_t i = 0; i < m; ++i) {
    tovi_value *member = tovi_struct_member_value(definition, i, counter);
    if (vm_status != 0) {
      // The member is in no slot yet, so freeing the instance would not reach it.
      if (member) tovi_free_value(member);
      tovi_free_value(inst);
      return nullptr;
    }
    if (member) {
      tovi_slots(inst)[i] = member;
      // A new member arrives with count 0; this one reference is what releases it along with the
      // instance.
      ++member->refs;
    }
  }
  --*counter;
  return inst;
}

tovi_value *tovi_struct_member_value(const tovi_value *definition, int32_t i, int *counter) {
  const CodeView code = code_of(definition);
  const int64_t at = 5 + 3 * (int64_t)i;
  if (!code.has(at)) return damaged(), nullptr;
  const int64_t d = code.w[at];
  if (!code.has(d + 2)) return damaged(), nullptr;
  const int16_t eltype = member_eltype((int8_t)(code.w[d + 1] & 0xff));
  if (eltype == 1) return damaged(), nullptr;
  const int org = (int8_t)(code.w[d + 2] & 0xff);
  int32_t rows = 0, cols = 0;
  // Shapes other than scalar start without elements, for example 1 x 0 for codes 2 and 3.
  switch (org) {
    case 1: rows = cols = 1; break;
    case 2: case 3: rows = 1; break;
    case 4: cols = 1; break;
    default: break;
  }
  const bool scalar = org == 1;
  // A scalar structure member names its definition: a NUL-terminated text
  // of at most 32 characters inside the block.
  char type_name[33] = "";
  if (scalar && eltype == TV_STRUCT) {
    if (!code.has(d + 4)) return damaged(), nullptr;
    const int64_t from = code.w[d + 4];
    if (!code.has(from)) return damaged(), nullptr;
    const char *text = reinterpret_cast<const char *>(code.w + from);
    const size_t room = (size_t)std::min<int64_t>((code.words - from) * 4, sizeof type_name);
    const size_t len = strnlen(text, room);
    // No NUL was found within room: a name starting in the block's last word has 4 bytes, so at
    // most 3 characters.
    if (len == room) return damaged(), nullptr;
    memcpy(type_name, text, len + 1);
  }
  tovi_value *v = tovi_alloc("", eltype, rows, cols);
  if (!v || !scalar) return v;
  switch (eltype) {
    case TV_REAL: tovi_reals(v)[0] = sys_missing; break;
    case TV_COMPLEX: tovi_reals(v)[0] = tovi_reals(v)[1] = sys_missing; break;
    case TV_STRUCT: {
      const tovi_value *def = tovi_find_structdef(type_name);
      tovi_value *nested = def ? tovi_struct_instance(def, counter) : nullptr;
      if (!nested) {
        tovi_free_value(v);
        return nullptr;
      }
      tovi_slots(v)[0] = nested;
      ++nested->refs;
      break;
    }
    default: break;  // the empty string and NULL are null slots already
  }
  return v;
}
