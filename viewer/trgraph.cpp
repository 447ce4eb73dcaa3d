// The graph converters of translate: graph files and Graph windows replayed
// through the PostScript/EPS writer, the printer or a metafile writer, and a
// Graph window's picture written as PNG or TIFF at a chosen size.
#include "viewer/trgraph.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphdecode.h"
#include "graphics/core/gphmeta.h"
#include "graphics/core/gphprint.h"
#include "graphics/core/muldiv.h"
#include "graphics/core/gphscheme.h"
#include "graphics/export/pngexport.h"
#include "graphics/export/psdevice.h"
#include "graphics/export/tifexport.h"
#include "viewer/translate.h"

namespace {

constexpr int GPH2PS = 6, GPH2PRN = 10, GRAPH2PRN = 17, GRAPH2PS = 19, GRAPH2EPS = 20, GPH2EPS = 21;
constexpr int GPH2WMF = 22, GRAPH2WMF = 23, GPH2EMF = 24, GRAPH2EMF = 25, GRAPH2PNG = 30, GRAPH2TIF = 31;

bool is_bitmap(int code) { return code == GRAPH2PNG || code == GRAPH2TIF; }

// The output opened, given up: an old file at its name stays.
void give_up(int out) {
  if (out >= 0) file_abandon(out);
}

// Opens the run's output with translate's mode once the graph is known: a
// descriptor, or the file layer's code negated after its message.
int open_output(const TrGraphRun &run) {
  std::string name = run.target;
  return file_open(name.data(), run.mode);
}

int must_specify_output() { return err_line("must specify output file", 198); }

// A graph file read through a stream of its own, over a copy of translate's
// descriptor (the stream closes what it reads; translate closes its own).
struct FileStream {
  std::unique_ptr<GphStream> s = std::make_unique<GphStream>();
  ~FileStream() { gph_stream_close(s.get()); }
  // True when the file cannot be read as a stream.
  bool open(int in) {
    *s = GphStream{};
    s->fd = dup(in);
    s->external = 1;
    if (s->fd < 0) return true;
    if (gph_stream_open(s.get(), nullptr)) {
      close(s->fd);
      return true;
    }
    return false;
  }
};

// The device of a context while a converter replays into it, put back
// however the replay ends.
struct DeviceKeep {
  GraphContext *ctx;
  GphDevSlot saved;
  explicit DeviceKeep(GraphContext *c) : ctx(c), saved(c->device) {}
  ~DeviceKeep() { ctx->device = saved; }
};

// The Graph window of a window translator: error 2 (none shown) or 3 (its
// stream cannot be read back) as tr_graph_error's n, 0 when it can be
// replayed.
int window_stream(GraphContext *ctx) {
  if (!ctx || !ctx->window) return 2;
  return gph_stream_rewind(&ctx->stream) ? 3 : 0;
}

// ---- PostScript and EPS ----------------------------------------------------------

int to_ps(const TrGraphRun &run) {
  const bool eps = run.code == GPH2EPS || run.code == GRAPH2EPS;
  const bool from_file = run.code == GPH2PS || run.code == GPH2EPS;
  GraphContext *ctx;
  FileStream file;
  GphStream *stream;
  if (from_file) {
    ctx = gph_current_or_default();
    if (file.open(run.in)) return tr_graph_error(1);
    stream = file.s.get();
  } else {
    ctx = run.window[0] ? gph_find_by_name(run.window) : gph_current_or_default();
    if (!ctx) return tr_graph_error(8);
    if (int n = window_stream(ctx)) return tr_graph_error(n);
    stream = &ctx->stream;
  }
  // The printer's empty name fails here with the file layer's message.
  const int out = open_output(run);
  if (out < 0) return -out;
  // The working record from this run's copy of the stored settings.
  const TrGraphSettings &set = run.opts.settings;
  PsDevice *ps = gexp_working_load(eps, ctx, out, &set.exp);
  for (int i = 0; i < GPH_SCHEME_PENS; ++i) ps->pens[i] = {set.pens[i][0], set.pens[i][1], set.pens[i][2], set.pens[i][3]};
  std::copy(set.symmag, set.symmag + 8, ps->symmag);
  int rc;
  {
    DeviceKeep keep(ctx);
    gdev_set(ps_device, ps, ctx);
    gdev_begin(ctx);
    rc = gph_decode_all(ctx, stream);
    (void)gdev_end(ctx);
  }
  // The decoder's end of stream is 0 here; anything else has been said.
  if (int err = gph_read_error(rc, from_file ? run.source : nullptr)) {
    give_up(out);
    return err;
  }
  if (ps->failed) {
    give_up(out);
    return file_error(693, run.target);
  }
  if (file_close(out) != 0) return file_error(693, run.target);
  if (ps->preview) {
    if (ctx->window) {
      if (int prc = eps_add_preview(ctx, ps, run.target)) return file_error(prc, run.target);
    } else {
      out_line_in(OUT_TEXT, {"(note: preview() option ignored because Graph window not open)"});
    }
  }
  return tr_file_message(run.target, eps ? "EPS" : "PostScript");
}

// ---- PNG and TIFF ----------------------------------------------------------------

struct BitmapJob {
  int code;
  int fd;
  const char *target;
};

// The writer on the context's back buffer as it stands; true on failure.
bool write_bitmap(GraphContext *ctx, void *arg) {
  const auto *job = static_cast<const BitmapJob *>(arg);
  if (job->code == GRAPH2PNG) return png_export(ctx, job->target, job->fd, false);
  return tif_export(ctx, job->target, job->fd, false, 0, -1, -1);
}

int to_bitmap(const TrGraphRun &run) {
  GraphContext *ctx = run.window[0] ? gph_find_by_name(run.window) : gph_current();
  if (!ctx) return tr_graph_error(8);
  if (!ctx->window) return tr_graph_error(2);
  // One size given: the other from the graph's proportions in hundredths
  // of inches.
  int32_t w = run.opts.width, h = run.opts.height;
  const double x100 = std::round(100 * ctx->xsize), y100 = std::round(100 * ctx->ysize);
  const bool sized = x100 >= 1 && y100 >= 1 && x100 <= 2e9 && y100 <= 2e9;
  if (w > 0 && h <= 0 && sized) h = muldiv_round(w, (int32_t)y100, (int32_t)x100);
  else if (h > 0 && w <= 0 && sized) w = muldiv_round(h, (int32_t)x100, (int32_t)y100);
  if (!run.target[0]) return must_specify_output();
  const int out = open_output(run);
  if (out < 0) return -out;
  const BitmapJob job{run.code, out, run.target};
  const bool failed = w > 0 && h > 0 ? gph_sized_export(ctx, w, h, write_bitmap, (void *)&job)
                                     : write_bitmap(ctx, (void *)&job);
  const bool png = run.code == GRAPH2PNG;
  if (failed || file_close(out) != 0) {
    if (failed) file_abandon(out);
    const std::string msg = std::string(png ? "could not create PNG file: " : "could not create TIFF file: ") +
                            run.target;
    return err_line(msg.c_str(), 693);
  }
  return tr_file_message(run.target, png ? "PNG" : "TIFF");
}

// ---- the printer and metafiles ------------------------------------------------------

// The graph of a printer or metafile translator and the stream to replay:
// the current graph (or the built-in one) with a file, the current Graph
// window otherwise.  0, or tr_graph_error's n.
int replay_source(const TrGraphRun &run, bool from_file, FileStream *file, GraphContext **ctx,
                  GphStream **stream) {
  if (from_file) {
    *ctx = gph_current_or_default();
    if (file->open(run.in)) return 1;
    *stream = file->s.get();
    return 0;
  }
  *ctx = gph_current();
  *stream = *ctx ? &(*ctx)->stream : nullptr;
  return window_stream(*ctx);
}

// This run's printer or metafile settings in place of the stored ones while
// the graph is replayed, taken away however the run ends.
struct RunPrefs {
  GphRunPrefs prefs{};
  explicit RunPrefs(const TrGraphSettings &set) {
    prefs.printer = &set.exp;
    prefs.wmf = &set.wmf;
    std::copy(&set.pens[0][0], &set.pens[0][0] + 40, &prefs.pens[0][0]);
    std::copy(set.symmag, set.symmag + 8, prefs.symmag);
    gph_run_prefs = &prefs;
  }
  ~RunPrefs() { gph_run_prefs = nullptr; }
};

// The absolute output name given to the context for the writer, which puts
// the file in place itself: the output is opened once with translate's mode
// to check the name and the mode (an existing file needs replace), then
// given up.
struct OutputName {
  GraphContext *ctx = nullptr;
  char name[4096];
  // 0, or the file layer's code after its message (no name given then).
  int open(GraphContext *c, const TrGraphRun &run) {
    const int out = open_output(run);
    if (out < 0) return -out;
    give_up(out);
    ctx = c;
    snprintf(name, sizeof name, "%s", run.target);
    (void)path_absolute(name, sizeof name);
    ctx->output_name = name;
    return 0;
  }
  ~OutputName() {
    if (ctx) ctx->output_name = nullptr;
  }
};

int to_metafile(const TrGraphRun &run) {
  const bool emf = run.code == GPH2EMF || run.code == GRAPH2EMF;
  const bool from_file = run.code == GPH2WMF || run.code == GPH2EMF;
  FileStream file;
  GraphContext *ctx;
  GphStream *stream;
  if (int n = replay_source(run, from_file, &file, &ctx, &stream)) return tr_graph_error(n);
  if (!run.target[0]) return must_specify_output();
  OutputName output;
  if (int rc = output.open(ctx, run)) return rc;
  RunPrefs prefs(run.opts.settings);
  if (emf ? gph_emf_begin(ctx) : gph_wmf_begin(ctx)) return tr_graph_error(6);
  int rc;
  {
    DeviceKeep keep(ctx);
    // A metafile's page starts at the origin, wherever a print left it.
    ctx->dev_rect[0] = ctx->dev_rect[1] = 0;
    rc = gph_replay_stream(ctx, stream, false, true);
  }
  if (int err = gph_read_error(rc, from_file ? run.source : nullptr)) {
    gph_meta_abort(ctx);
    return err;
  }
  if (emf ? gph_emf_end(ctx) : gph_wmf_end(ctx)) return tr_graph_error(7);
  return tr_file_message(run.target, emf ? "Enhanced Metafile" : "Windows Metafile");
}

int to_printer(const TrGraphRun &run) {
  const bool from_file = run.code == GPH2PRN;
  FileStream file;
  GraphContext *ctx;
  GphStream *stream;
  if (int n = replay_source(run, from_file, &file, &ctx, &stream)) return tr_graph_error(n);
  OutputName output;
  if (run.target[0])
    if (int rc = output.open(ctx, run)) return rc;
  RunPrefs prefs(run.opts.settings);
  if (gph_print_begin(ctx, true)) return tr_graph_error(4);
  // The print's device is the PostScript writer gph_print_begin installed.
  gdev_begin(ctx);
  const int rc = gph_decode_all(ctx, stream);
  (void)gdev_end(ctx);
  if (int err = gph_read_error(rc, from_file ? run.source : nullptr)) {
    (void)gph_print_end(ctx, true);
    return err;
  }
  return gph_print_end(ctx, false) ? tr_graph_error(5) : 0;
}

}  // namespace

int tr_graph_options(int code, TrGraphOptions *opts) {
  *opts = TrGraphOptions{};
  if (is_bitmap(code)) {
    opts->width = std::max(0, opt_int("width", 3, 0));
    opts->height = std::max(0, opt_int("height", 3, 0));
    return 0;
  }
  return tr_graph_settings_options(code, &opts->settings);
}

int tr_graph_convert(const TrGraphRun &run) {
  switch (run.code) {
    case GPH2PS:
    case GPH2EPS:
    case GRAPH2PS:
    case GRAPH2EPS: return to_ps(run);
    case GRAPH2PNG:
    case GRAPH2TIF: return to_bitmap(run);
    case GPH2WMF:
    case GPH2EMF:
    case GRAPH2WMF:
    case GRAPH2EMF: return to_metafile(run);
    case GPH2PRN:
    case GRAPH2PRN: return to_printer(run);
    default: return 600;
  }
}
