// The runs of chunks of a pooled write: a pool_for over a run's chunks,
// the engine's thread writing the run before at its first chunk.
#include "engine/core/poolwrite.h"

#include <algorithm>

#include "engine/core/workpool.h"
#include "w/pump.h"

namespace {

struct WriteRun {
  const PoolWrite *w;
  int64_t first;  // the run's first chunk
  int slots;      // the run's first slot
  // The run before, still to write on the engine's thread.
  int64_t before_first = 0, before_count = 0;
  int before_slots = 0;
  bool stopped = false;  // a write returned false, or a termination came
  bool term = false;     // a termination request stopped the writing
};

// A termination request stops the writing between chunks: the pool ends
// the program once the run is over (a chunk's write may be long, and the
// engine's thread polls only between its pieces).
void write_before(WriteRun *r) {
  for (int64_t j = 0; j < r->before_count && !r->stopped; ++j) {
    if (term_requested) {
      r->stopped = r->term = true;
      break;
    }
    r->stopped = !r->w->write(r->w->ctx, r->before_first + j, r->before_slots + (int)j);
  }
  r->before_count = 0;
}

// A chunk could not be made (no memory for its buffer, say): the run
// before and the first done chunks of this one go out, in order, and the
// caller writes the rest its own way.  rc, or 0 when a write failed.
int write_made(WriteRun *r, int64_t at, int64_t done, int rc, int64_t *written) {
  write_before(r);
  for (int64_t k = 0; k < done && !r->stopped; ++k)
    r->stopped = !r->w->write(r->w->ctx, at + k, r->slots + (int)k);
  if (r->stopped) return 0;
  if (written) *written = at + done;
  return rc;
}

int make_range(void *ctx, int64_t k, int64_t, int64_t) {
  WriteRun *r = static_cast<WriteRun *>(ctx);
  if (pool_worker() == 0 && r->before_count) write_before(r);
  r->w->make(r->w->ctx, r->first + k, r->slots + (int)k);
  return 0;
}

}  // namespace

int poolwrite_run(int64_t chunks, const PoolWrite &w, int64_t *written) {
  WriteRun r{&w, 0, 0};
  if (written) *written = 0;
  for (int64_t at = 0; at < chunks && !r.stopped; at += POOLWRITE_RUN) {
    // Each run's ranges may all be taken before the engine's thread, busy
    // writing the run before, sees a Break: the Break stops the next run.
    if (w.breaks && pool_break_pending()) return 1;
    const int64_t count = std::min(POOLWRITE_RUN, chunks - at);
    if (w.before_run)
      if (int rc = w.before_run(w.ctx, at, count)) return pool_rc_no_memory(rc) ? write_made(&r, at, 0, rc, written) : rc;
    r.first = at;
    r.slots = (int)(at / POOLWRITE_RUN % 2 * POOLWRITE_RUN);
    int64_t done = 0;
    int rc = pool_for(count, 1, make_range, &r, &done);
    // The chunks the Break left are made here.
    if (rc == 1 && !w.breaks)
      rc = pool_for_rest(count, 1, done, [&](int64_t j, int64_t, int64_t) { w.make(w.ctx, at + j, r.slots + (int)j); },
                         &done);
    if (r.term) return 1;
    if (pool_rc_no_memory(rc)) return write_made(&r, at, done, rc, written);
    if (rc) return rc;
    write_before(&r);  // when the engine's thread made no chunk of this run
    r.before_first = at;
    r.before_count = count;
    r.before_slots = r.slots;
  }
  if (w.breaks && pool_break_pending()) return 1;
  write_before(&r);
  return r.term ? 1 : 0;
}
