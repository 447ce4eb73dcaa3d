// Printing a graph: the PostScript writer's output goes to the pending
// output file or through a pipe to `lp`; and the placeable metafile file,
// its header before the metafile that a replay wrote to a temporary file.
#include "graphics/core/gphprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/filexfer.h"
#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "engine/session/lpqueue.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphdecode.h"
#include "graphics/export/gexpsettings.h"
#include "graphics/export/psdevice.h"

namespace {

// One print in progress, kept in the context's print slot.
struct GphPrintJob {
  FileReplace file;  // printing to a file
  LpJob lp;          // printing through lp
  PsDevice ps{};
};

GphPrintJob *job_of(GraphContext *ctx) { return static_cast<GphPrintJob *>(ctx->print_dialog); }

void print_done(GraphContext *ctx) {
  delete job_of(ctx);
  ctx->print_dialog = nullptr;
  gdev_set(ctx->own_device.fn, ctx->own_device.user, ctx);
  ctx->drawn = 1;
  ctx->printing = 0;
}

}  // namespace

bool gph_print_begin(GraphContext *ctx, bool use_default) {
  ctx->print_cancelled = 0;
  auto *job = new GphPrintJob;
  ctx->print_dialog = job;
  bool started;
  if (use_default && ctx->output_name && ctx->output_name[0]) {
    started = file_replace_begin(ctx->output_name, FO_REPLACE, FILE_USER_MODE, &job->file) == 0;
  } else {
    // Without a window front end there is no print dialog: the default
    // printer is the queue named by PRINTER.
    const char *queue = lp_queue();
    started = queue && lp_start(&job->lp, queue);
    if (started) job->file.fd = job->lp.fd;
  }
  if (!started) {
    print_done(ctx);
    return true;
  }
  ctx->printing = 1;
  gph_ctx_load_prefs(ctx);
  ctx->dev_rect[0] = (int32_t)std::lround(ctx->dpi[0] * ctx->margin_left);
  ctx->dev_rect[1] = (int32_t)std::lround(ctx->dpi[1] * ctx->margin_top);
  // The PostScript settings place the page; the printer's own record gives
  // the margins and, through the context, the pens.
  PsDevice &ps = job->ps;
  ps.ctx = ctx;
  ps.fd = job->file.fd;
  ps.eps = 0;
  ps_load_settings(&ps);
  ps.lmargin = ctx->margin_left;
  ps.tmargin = ctx->margin_top;
  for (int i = 0; i < GPH_PENS; ++i)
    ps.pens[i] = {ctx->pens[i].red, ctx->pens[i].green, ctx->pens[i].blue, ctx->pens[i].thickness};
  for (int m = 0; m < 8; ++m) ps.symmag[m] = ctx->symbol_mag[m];
  gdev_set(ps_device, &ps, ctx);
  return false;
}

bool gph_print_end(GraphContext *ctx, bool abort) {
  GphPrintJob *job = job_of(ctx);
  if (!job) return true;
  bool aborted = abort || ctx->print_cancelled || job->ps.failed;
  if (job->lp.pid >= 0) {
    job->file.fd = -1;  // the pipe's, closed by lp_finish
    aborted = !lp_finish(&job->lp, aborted) || aborted;
  } else if (aborted) {
    file_replace_abort(&job->file);
  } else {
    aborted = file_replace_commit(&job->file) != 0;
  }
  print_done(ctx);
  return aborted;
}

void gph_print(GraphContext *ctx, bool use_default) {
  if (gph_print_begin(ctx, use_default)) return;
  bool failed = gph_stream_rewind(&ctx->stream);
  if (!failed) {
    gdev_begin(ctx);
    (void)gph_decode_all(ctx, &ctx->stream);
    (void)gdev_end(ctx);
  }
  (void)gph_print_end(ctx, failed);
}

// ---- the placeable metafile ------------------------------------------------------

bool wmf_placeable_header(double w, double h, unsigned char out[22]) {
  const double right = std::trunc(w * 2540), bottom = std::trunc(h * 2540);
  // The bounds are 16-bit fields: a larger graph would wrap.
  if (!(right >= 0 && right <= 32767 && bottom >= 0 && bottom <= 32767)) return false;
  const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, (uint16_t)right, (uint16_t)bottom, 1000, 0, 0};
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) {
    out[2 * i] = (unsigned char)(words[i] & 0xFF);
    out[2 * i + 1] = (unsigned char)(words[i] >> 8);
    sum ^= words[i];
  }
  out[20] = (unsigned char)(sum & 0xFF);
  out[21] = (unsigned char)(sum >> 8);
  return true;
}

static bool write_all(int fd, const unsigned char *p, size_t n) {
  return file_write_u(fd, p, n) == n;
}

bool wmf_write_placeable(GraphContext *ctx, const char *temp_name) {
  unsigned char header[22];
  const bool fits = wmf_placeable_header(ctx->shown_size[0], ctx->shown_size[1], header);
  const int in = fits ? open(temp_name, O_RDONLY | O_CLOEXEC) : -1;
  FileReplace out;
  bool failed = in < 0 || !ctx->output_name ||
                file_replace_begin(ctx->output_name, FO_REPLACE, FILE_USER_MODE, &out) != 0;
  if (!failed) failed = !write_all(out.fd, header, sizeof header);
  unsigned char block[4096];
  while (!failed) {
    const ssize_t n = file_retry([&] { return read(in, block, sizeof block); });
    if (n < 0) failed = true;
    if (n <= 0) break;
    failed = !write_all(out.fd, block, (size_t)n);
  }
  if (out.fd >= 0) {
    if (failed) file_replace_abort(&out);
    else failed = file_replace_commit(&out) != 0;
  }
  if (in >= 0) close(in);
  unlink(temp_name);
  return failed;
}
