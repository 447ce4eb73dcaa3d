// Data signatures.  Each observation's fields are packed side by side into
// one row of 32-bit words; the row is rotated as one bit string and every
// half-word is put through a fixed permutation of its bits (one table
// lookup), and the words are summed.  Sums of all observations do not
// depend on their order.
#include "engine/core/datasig.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"

namespace {

// The fixed choices: the rotations of the two folds, the positions of the
// fast form's two 16-bit windows, and the bit permutation (bit b of a
// half-word moves to bit (b * 7 + 3) mod 16; 7 is odd, so it is one).
constexpr int SIG_ROT1 = 7;
constexpr int SIG_ROT2 = 19;
constexpr int SIG_WIN1 = 3;
constexpr int SIG_WIN2 = 11;
constexpr unsigned char SIG_PAD = 10;

// The permutation of the 16 bit positions as a table of every half-word.
struct SigTable {
  uint16_t half[65536];
};

std::unique_ptr<SigTable> sig_table() {
  std::unique_ptr<SigTable> t(new (std::nothrow) SigTable);
  if (!t) return t;
  for (uint32_t v = 0; v < 65536; ++v) {
    uint32_t out = 0;
    for (int b = 0; b < 16; ++b)
      if (v >> b & 1u) out |= 1u << ((b * 7 + 3) % 16);
    t->half[v] = (uint16_t)out;
  }
  return t;
}

// Rotates the n words right by s bits as one bit string, replaces every
// half-word by its table entry and returns the sum of the words.
uint32_t sig_fold(int s, uint32_t *w, size_t n, const SigTable &t) {
  const uint32_t low = (1u << s) - 1u;
  uint32_t carry = w[n - 1] & low;
  uint32_t sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t x = w[i];
    const uint32_t r = x >> s | carry << (32 - s);
    carry = x & low;
    const uint32_t p = (uint32_t)t.half[r & 0xFFFFu] | (uint32_t)t.half[r >> 16] << 16;
    w[i] = p;
    sum += p;
  }
  return sum;
}

// Each byte adds its predecessor going up, then its successor going down.
uint32_t sig_mix(uint32_t x) {
  unsigned char b[4];
  memcpy(b, &x, 4);
  for (int i = 1; i <= 3; ++i) b[i] = (unsigned char)(b[i] + b[i - 1]);
  for (int i = 2; i >= 0; --i) b[i] = (unsigned char)(b[i] + b[i + 1]);
  memcpy(&x, b, 4);
  return x;
}

struct SigField {
  int32_t from;   // offset in the observation record
  int32_t to;     // offset in the packed row
  int32_t width;
  bool str;
};

inline bool sig_selected(int32_t sel, int32_t i) {
  return sel <= 0 || *data_cellptr(sel, i) != 0;
}

// The packed row is built straight into the words the folds work on: its
// fields, then the padding again, since the folds leave the row changed.
void sig_rows(DataSignature *sig, const std::vector<SigField> &fields, uint32_t *w, size_t used,
              size_t words, int32_t first, int32_t last, int32_t sel, bool full,
              const SigTable &table) {
  uint32_t s1 = 0, s2 = 0;
  int32_t n = 0;
  auto *row = reinterpret_cast<unsigned char *>(w);
  const size_t pad = words * 4 - used;
  for (int32_t i = first; i <= last; ++i) {
    if (!sig_selected(sel, i)) continue;
    const unsigned char *rec = data_recordptr(i);
    for (const SigField &f : fields) {
      const unsigned char *src = rec + f.from;
      unsigned char *dst = row + f.to;
      if (f.str) {
        const size_t len = strnlen(reinterpret_cast<const char *>(src), (size_t)f.width);
        memcpy(dst, src, len);
        memset(dst + len, 0, (size_t)f.width - len);
      } else {
        memcpy(dst, src, (size_t)f.width);
      }
    }
    memset(row + used, SIG_PAD, pad);
    const uint32_t f1 = sig_fold(SIG_ROT1, w, words, table);
    s1 += f1;
    if (full) s2 += sig_fold(SIG_ROT2, w, words, table);
    else s2 += (f1 >> SIG_WIN1 & 0xFFFFu) + (f1 >> SIG_WIN2 & 0xFFFFu);
    ++n;
  }
  sig->sum1 = s1;
  sig->sum2 = s2;
  sig->N = n;
}

uint32_t sig_names(const int32_t *list, int32_t k, const SigTable &table) {
  std::vector<unsigned char> text;
  for (int32_t j = 0; j < k; ++j) {
    const char *nm = var_table.names[list[j] - 1];
    text.insert(text.end(), nm, nm + strlen(nm));
  }
  while (text.empty() || text.size() % 8) text.push_back(SIG_PAD);
  std::vector<uint32_t> w(text.size() / 4);
  memcpy(w.data(), text.data(), text.size());
  const uint32_t f = sig_fold(SIG_ROT1, w.data(), w.size(), table);
  return (f & 0xFFFFu) + (f >> 16);
}

}  // namespace

int sig_compute(DataSignature *sig, const int32_t *list, int32_t k, int32_t first, int32_t last,
                int32_t sel, bool full) {
  sig->names = 0;
  sig->sum1 = sig->sum2 = 0;
  sig->k = k;
  std::unique_ptr<SigTable> table = sig_table();
  if (!table) return 1;
  if (k == 0) {
    int32_t n = 0;
    if (sel > 0) {
      for (int32_t i = first; i <= last; ++i) n += sig_selected(sel, i) ? 1 : 0;
    } else {
      n = last >= first ? last - first + 1 : 0;
    }
    sig->N = n;
  } else {
    // Numeric fields that lie side by side in the record are copied as one.
    std::vector<SigField> fields;
    int32_t at = 0;
    for (int32_t j = 0; j < k; ++j) {
      const int v = list[j];
      const int type = var_table.types[v - 1];
      const int32_t width = type_width(type);
      const int32_t from = var_table.offsets[v - 1];
      const bool str = type_is_str(type);
      if (!str && !fields.empty() && !fields.back().str &&
          fields.back().from + fields.back().width == from)
        fields.back().width += width;
      else
        fields.push_back({from, at, width, str});
      at += width;
    }
    const size_t words = ((size_t)at + 7) / 8 * 2;
    std::unique_ptr<uint32_t[]> row(new (std::nothrow) uint32_t[words]);
    if (!row) return 1;
    sig_rows(sig, fields, row.get(), (size_t)at, words, first, last, sel, full, *table);
  }
  sig->sum1 = sig_mix(sig->sum1);
  sig->sum2 = sig_mix(sig->sum2);
  if (sig->with_names && k > 0) sig->names = sig_names(list, k, *table);
  return 0;
}

char *sig_format(char *buf, size_t size, const DataSignature &sig) {
  if (sig.with_names)
    snprintf(buf, size, "%d:%d(%" PRIu32 "):%" PRIu32 ":%" PRIu32, (int)sig.N, (int)sig.k,
             sig.names, sig.sum1, sig.sum2);
  else
    snprintf(buf, size, "%d:%d:%" PRIu32 ":%" PRIu32, (int)sig.N, (int)sig.k, sig.sum1, sig.sum2);
  return buf;
}
