// Value-label sets: lookups on the sorted payload of a set.  Sets live in the
// named-object store; until it holds them no name finds a set, and callers
// that have a payload pass it directly.
#include "engine/core/valuelabels.h"

#include <bit>
#include <cstring>

#include "engine/output/numfmt.h"
#include "engine/output/output.h"

// The system missing value "." (2^1023); .a to .z carry 1 to 26 in bits 40-47.
static constexpr double kSysMiss = std::bit_cast<double>(uint64_t{0x7FE0000000000000});
static constexpr int32_t kLongMissing = 2147483621;  // "." as a long code

const ValueLabelSet *vlab_find(const char *name) {
  (void)name;
  return nullptr;
}

static int32_t vlab_read(const ValueLabelSet *set, size_t index) {
  int32_t v;
  memcpy(&v, reinterpret_cast<const unsigned char *>(set) + 8 + 4 * index, 4);
  return v;
}

// The extended-missing code of a missing value: 0 for ".", 1 to 26 for .a
// to .z, above 26 for no valid code.
static unsigned missing_code(double x) {
  return (unsigned)((std::bit_cast<uint64_t>(x) >> 40) & 0xFF);
}

// The long code of x, as a long cell would hold it.
static int32_t vlab_code(double x) {
  if (x >= kSysMiss) {
    unsigned code = missing_code(x);
    return code <= 26 ? kLongMissing + (int32_t)code : kLongMissing;
  }
  if (!(x > -2147483648.0 && x < 2147483621.0)) return kLongMissing;
  return (int32_t)x;
}

int vlab_checkvalue(double x, bool noisy) {
  bool ok;
  if (x >= kSysMiss) {
    unsigned code = missing_code(x);
    ok = code >= 1 && code <= 26;
  } else {
    ok = x >= -2147483647.0 && x <= 2147483620.0 && x == (double)(int32_t)x;
  }
  if (ok) return 0;
  if (noisy) {
    char text[512];
    numfmt_number_to(text, "%12.0g", x);
    const char *t = text;
    while (*t == ' ') ++t;
    char *end = text + strlen(text);
    while (end > t && end[-1] == ' ') *--end = 0;
    out_error("may not label ");
    out_text(t);
    out_newline();
  }
  return 198;
}

int32_t vlab_lookup(const ValueLabelSet *set, double x, char *out, size_t size) {
  if (!set || set->n <= 0) return -1;
  size_t n = (size_t)set->n;
  int32_t code = vlab_code(x);
  size_t lo = 0, hi = n;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    int32_t v = vlab_read(set, n + mid);
    if (v < code) lo = mid + 1;
    else hi = mid;
  }
  if (lo == n || vlab_read(set, n + lo) != code) return -1 - (int32_t)lo;
  if (out) {
    const char *area = reinterpret_cast<const char *>(set) + 8 + 8 * n;
    int32_t off = vlab_read(set, lo);
    size_t len = 0;
    if (off >= 0 && off < set->text_length)
      len = strnlen(area + off, (size_t)(set->text_length - off));
    else
      off = 0;
    if (size > 0) {
      if (size <= 32000 && len > size - 1) len = size - 1;
      memcpy(out, area + off, len);
      out[len] = 0;
    }
  }
  return (int32_t)lo;
}

bool vlab_lookup_ok(const ValueLabelSet *set, double x, char *out, size_t size) {
  return set && vlab_checkvalue(x, false) == 0 && vlab_lookup(set, x, out, size) >= 0;
}

int vlab_maxlen(const ValueLabelSet *set) {
  if (!set || set->n <= 0) return 0;
  size_t n = (size_t)set->n;
  const char *area = reinterpret_cast<const char *>(set) + 8 + 8 * n;
  size_t longest = 0;
  for (size_t i = 0; i < n; ++i) {
    int32_t off = vlab_read(set, i);
    if (off < 0 || off >= set->text_length) continue;
    size_t len = strnlen(area + off, (size_t)(set->text_length - off));
    if (len > longest) longest = len;
  }
  return (int)longest;
}
