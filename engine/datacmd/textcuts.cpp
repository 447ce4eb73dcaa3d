// The cuts of a text into pieces of whole lines.  Each run of bytes is
// scanned once, on its own, for the parity of its double quotes and for its
// first line end under either state of the quotes at its start; the states
// then follow in run order, and with them the cuts.
#include "engine/datacmd/textcuts.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <new>

#include "engine/core/filexfer.h"
#include "engine/core/workpool.h"

namespace {

// Bytes read at once from a file, per thread.
constexpr size_t CUT_BLOCK = 256 * 1024;

// What one run holds: the parity of its double quotes, and per parity of
// the quotes before a byte within the run, the first line end there and the
// offset right after it (-1 for none).
struct RunScan {
  unsigned parity = 0;
  int64_t first[2] = {-1, -1};
  int64_t after[2] = {-1, -1};
};

// The offset after the line end at index i of p (absolute offset at + i);
// the byte after it, when i + 1 < avail, tells a CR LF.
int64_t after_line_end(const unsigned char *p, size_t i, size_t avail, int64_t at) {
  if (p[i] == '\r' && i + 1 < avail && p[i + 1] == '\n') return at + (int64_t)i + 2;
  return at + (int64_t)i + 1;
}

void note_line_end(RunScan &r, unsigned par, const unsigned char *p, size_t i, size_t avail, int64_t at) {
  if (r.first[par] >= 0) return;
  r.first[par] = at + (int64_t)i;
  r.after[par] = after_line_end(p, i, avail, at);
}

// Scans bytes 0 .. n-1 of p, which lie at offset at; bytes up to avail may
// be read (the one after the last tells a CR LF).  Sixty-four bytes at a
// time: their quotes and line ends as two bit masks, walked bit by bit only
// while a first line end is still wanted and the block has quotes.
void scan_bytes(RunScan &r, const unsigned char *p, size_t n, size_t avail, int64_t at) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i quote = _mm_set1_epi8('"'), nl = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; i + 64 <= n; i += 64) {
    uint64_t qm = 0, lm = 0;
    for (int j = 0; j < 4; ++j) {
      const __m128i v = _mm_loadu_si128((const __m128i *)(p + i + 16 * j));
      qm |= (uint64_t)(unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)) << (16 * j);
      lm |= (uint64_t)(unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, nl), _mm_cmpeq_epi8(v, cr)))
            << (16 * j);
    }
    if (lm) {
      if (!qm) {
        if (r.first[r.parity] < 0) note_line_end(r, r.parity, p, i + (size_t)__builtin_ctzll(lm), avail, at);
      } else if (r.first[0] < 0 || r.first[1] < 0) {
        unsigned par = r.parity;
        for (uint64_t m = qm | lm; m; m &= m - 1) {
          const unsigned j = (unsigned)__builtin_ctzll(m);
          if (qm >> j & 1) par ^= 1;
          else note_line_end(r, par, p, i + j, avail, at);
        }
      }
    }
    r.parity ^= (unsigned)__builtin_parityll(qm);
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == '"') r.parity ^= 1;
    else if (p[i] == '\n' || p[i] == '\r') note_line_end(r, r.parity, p, i, avail, at);
  }
}

struct CutRun {
  const TextSpan *span;
  int64_t grain;
  std::vector<RunScan> runs;
  std::vector<int64_t> failed;  // per run, where its read that failed began
  PoolScratch<std::vector<unsigned char>> blocks;
};

// Run k: bytes b to e of the span (offsets from its begin).
int scan_run(void *ctx, int64_t k, int64_t b, int64_t e) {
  CutRun &c = *static_cast<CutRun *>(ctx);
  const TextSpan &s = *c.span;
  // Scanned on the stack and stored once: the slots of the runs other
  // threads scan lie in the same cache line.
  RunScan r;
  const int64_t from = s.begin + b, to = s.begin + e;
  if (s.mem) {
    const unsigned char *p = (const unsigned char *)s.mem + from;
    scan_bytes(r, p, (size_t)(to - from), (size_t)(s.end - from), from);
    c.runs[(size_t)k] = r;
    return 0;
  }
  std::vector<unsigned char> &block = c.blocks.mine();
  if (block.size() < CUT_BLOCK + 1) block.resize(CUT_BLOCK + 1);
  for (int64_t at = from; at < to;) {
    const size_t n = (size_t)std::min<int64_t>((int64_t)CUT_BLOCK, to - at);
    // One byte more where there is one: it tells a CR LF at the end.
    const size_t want = n + (at + (int64_t)n < s.end ? 1 : 0);
    // A file that ended early: what is there is scanned.
    const int64_t read = file_pread_full(s.fd, block.data(), want, at);
    if (read < 0) {
      c.failed[(size_t)k] = at;
      return 691;
    }
    const size_t got = (size_t)read;
    scan_bytes(r, block.data(), std::min(n, got), got, at);
    if (got < n) break;
    at += (int64_t)n;
  }
  c.runs[(size_t)k] = r;
  return 0;
}

// The cuts from the runs' first line ends: a run without one gives the
// cut of the run after it.
void cuts_from(const std::vector<int64_t> &first_after, const TextSpan &s, std::vector<int64_t> *cuts) {
  const size_t runs = first_after.size();
  cuts->assign(runs + 1, s.end);
  (*cuts)[0] = s.begin;
  for (size_t k = runs; k-- > 1;) (*cuts)[k] = first_after[k] >= 0 ? first_after[k] : (*cuts)[k + 1];
}

}  // namespace

int textcuts_find(const TextSpan &span, int64_t grain, TextCuts *out) try {
  CutRun c{&span, grain, {}, {}, {}};
  const int64_t n = span.end - span.begin;
  c.runs.resize((size_t)pool_range_count(n, grain));
  c.failed.assign(c.runs.size(), -1);
  c.blocks.make();
  int64_t done = 0;
  if (const int rc = pool_for(n, grain, scan_run, &c, &done)) {
    // The first run in text order that failed: every run before it read.
    if (rc == 691) out->failed_at = c.failed[(size_t)done];
    return rc;
  }
  std::vector<int64_t> field_after(c.runs.size()), line_after(c.runs.size());
  unsigned state = 0;  // the parity of the quotes before the run
  for (size_t k = 0; k < c.runs.size(); ++k) {
    const RunScan &r = c.runs[k];
    // Outside quotes where the quotes before the byte, from the text's
    // begin, are even: the run's own parity there equals the state.
    field_after[k] = r.after[state];
    const int s = r.first[0] < 0 ? 1 : r.first[1] < 0 ? 0 : r.first[0] < r.first[1] ? 0 : 1;
    line_after[k] = r.after[s];
    state ^= r.parity;
  }
  cuts_from(field_after, span, &out->fields);
  cuts_from(line_after, span, &out->lines);
  return 0;
} catch (const std::bad_alloc &) {
  // No room for the runs' tables: the caller reads the text whole.
  return 909;
}
