// Save, copy and print of a graph window.  Files and the clipboard's PNG
// and metafiles come from the same writers as in batch mode, so both
// programs write the same bytes; printing replays the graph with the
// printer settings and puts the page on the printer's painter.
#include "frontend/graphwin/graphcmds.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <QTemporaryFile>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/filexfer.h"
#include "engine/core/tmpfiles.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/viewer/viewerprint.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gdidc.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphmeta.h"
#include "graphics/core/gphstream.h"
#include "graphics/export/gexpsettings.h"
#include "graphics/export/pngexport.h"
#include "graphics/export/tifexport.h"
#include "graphwin/graphwin.h"
#include "w/filemenu.h"
#include "w/menubar.h"
#include "w/menudispatch.h"

namespace {


// The PNG writer's bytes, through a scratch file.
QByteArray png_bytes(GraphContext *ctx) {
  QTemporaryFile f;
  if (!f.open()) return {};
  if (png_export(ctx, "", f.handle(), false)) return {};
  f.flush();
  f.seek(0);
  return f.readAll();
}

}  // namespace

QImage graphwin_backbuffer_image(GraphContext *ctx) {
  auto *r = ctx ? static_cast<GdiRaster *>(ctx->backbuffer) : nullptr;
  if (!r) return {};
  int32_t stride = 0;
  const unsigned char *data = gdi_raster_data(r, &stride);
  return QImage(data, gdi_raster_width(r), gdi_raster_height(r), stride,
                QImage::Format_ARGB32_Premultiplied);
}

void graphwin_paint_unrecorded(QPainter *p) {
  p->setPen(Qt::black);
  const QFontMetrics fm(p->font());
  p->drawText(20, 20 + fm.ascent(), "The graph could not be recorded");
}

namespace {

// The graph a Save Graph dialog writes: the graph window's own save, or the
// main menus' Save Graph of the current graph (whose stream the target holds).
GraphContext *target_graph(const GraphSaveTarget &g) {
  if (GraphContext *c = graphwin_saving()) return c;
  GraphContext *c = gph_current();
  return c && c->window && g.stream == &c->stream ? c : nullptr;
}

// A metafile as the batch converters write it, made under a scratch name
// in the temporary folder and copied to fd; true on failure.
bool metafile_to(GraphContext *ctx, int fd, bool emf) {
  if (!ctx) return true;
  char scratch[512];
  std::snprintf(scratch, sizeof scratch, "%snvrXXXXXX", tmp_dir());
  const int sfd = mkstemp(scratch);
  if (sfd < 0) return true;
  ::close(sfd);
  char *kept = ctx->output_name;
  ctx->output_name = scratch;
  bool failed = emf ? gph_export_emf(ctx) : gph_export_wmf(ctx);
  ctx->output_name = kept;
  QFile f(scratch);
  if (!failed) {
    failed = !f.open(QIODevice::ReadOnly);
    const QByteArray bytes = failed ? QByteArray() : f.readAll();
    // Through the file layer's transfer: a Break or a termination stops a
    // write that waits, as in every other writer.
    if (!failed) failed = file_write_u(fd, bytes.constData(), (size_t)bytes.size()) != (size_t)bytes.size();
  }
  f.close();
  ::unlink(scratch);
  ctx->drawn = 1;
  return failed;
}

// The current graph as the main menus' Save Graph sees it.
GraphSaveTarget *current_target() {
  static GraphSaveTarget g;
  GraphContext *ctx = gph_current();
  if (!ctx || !ctx->window) return nullptr;
  graphwin_resolve_default_file(ctx);
  g = GraphSaveTarget();
  g.shown = ctx->drawn != 0;
  g.has_name = gph_has_name(ctx);
  g.name = ctx->name;
  g.file = ctx->file_name;
  g.stream = &ctx->stream;
  return &g;
}

}  // namespace

void graphwin_register_writers() {
  graph_writers.png = [](GraphSaveTarget &g, int fd) {
    GraphContext *ctx = target_graph(g);
    return !ctx || png_export(ctx, "", fd, true);
  };
  graph_writers.tif = [](GraphSaveTarget &g, int fd) {
    GraphContext *ctx = target_graph(g);
    return !ctx || tif_export(ctx, "", fd, true, 0, -1, -1);
  };
  graph_writers.wmf = [](GraphSaveTarget &g, int fd) { return metafile_to(target_graph(g), fd, false); };
  graph_writers.emf = [](GraphSaveTarget &g, int fd) { return metafile_to(target_graph(g), fd, true); };
  // The main menus' Save Graph and Print Graph act on the current graph
  // shown in a window.
  menu_hooks.graph_shown = [] {
    const GraphContext *ctx = gph_current();
    return ctx && ctx->window;
  };
  dispatch_hooks.current_graph = current_target;
  dispatch_hooks.graph_front = [](int menu_id) {
    gph_window_activate(menu_id ? gph_from_menu_id(menu_id) : gph_current());
  };
  dispatch_hooks.print_graph = [] {
    GraphContext *ctx = gph_current();
    if (ctx && ctx->window) graphwin_print(ctx, QApplication::activeWindow());
  };
}


QMimeData *graphwin_copy_data(GraphContext *ctx) {
  auto *data = new QMimeData;
  if (!ctx || !ctx->backbuffer) return data;
  data->setData("image/png", png_bytes(ctx));
  const QImage img = graphwin_backbuffer_image(ctx).copy(
      0, 0, ctx->dev_rect[2], ctx->dev_rect[3]);
  QByteArray svg;
  QBuffer buf(&svg);
  buf.open(QIODevice::WriteOnly);
  QSvgGenerator gen;
  gen.setOutputDevice(&buf);
  gen.setSize(img.size());
  gen.setViewBox(QRect(QPoint(0, 0), img.size()));
  {
    QPainter p(&gen);
    p.drawImage(0, 0, img);
  }
  data->setData("image/svg+xml", svg);
  GphClipMeta meta;
  const bool emf = gexp_wmf.copyasemf != 0;
  if (emf ? gph_copy_emf(ctx, &meta) : gph_copy_wmf(ctx, &meta))
    data->setData(emf ? "image/emf" : "image/wmf",
                  QByteArray(reinterpret_cast<const char *>(meta.bytes.data()),
                             (qsizetype)meta.bytes.size()));
  ctx->drawn = 1;
  return data;
}

void graphwin_copy(GraphContext *ctx) {
  if (!ctx) return;
  QApplication::clipboard()->setMimeData(graphwin_copy_data(ctx));
}

void (*graphwin_print_poll_tap)(QDialog *progress) = nullptr;

namespace {

// The window's own device while a print replays: the progress dialog's
// events are drained every 64 calls, and after its Cancel every drawing
// call stops the replay; the begin and the end of output still reach the
// device.
struct PollDevice {
  GphDevSlot inner;
  GraphContext *ctx;
  QDialog *progress;
  bool aborted;
  uint32_t calls;
};

bool poll_device(void *user, int32_t code) {
  auto *p = static_cast<PollDevice *>(user);
  if (code != GDEV_BEGIN && code != GDEV_END && (p->calls++ & 63) == 0) {
    if (graphwin_print_poll_tap) graphwin_print_poll_tap(p->progress);
    QApplication::processEvents(QEventLoop::AllEvents);
    if (p->aborted) p->ctx->print_cancelled = 1;
  }
  if (p->ctx->print_cancelled && code != GDEV_BEGIN && code != GDEV_END) return true;
  return p->inner.fn(p->inner.user, code);
}

}  // namespace

bool graphwin_print_to(GraphContext *ctx, QPrinter *printer) {
  if (!ctx) return false;
  if (gph_stream_rewind(&ctx->stream)) {
    // A page with the notice alone.
    printer->setFullPage(true);
    QPainter p;
    const bool ok = p.begin(printer);
    if (ok) {
      const double k = printer->resolution() / 300.0;
      p.scale(k, k);
      QFont f = p.font();
      f.setPixelSize(40);
      p.setFont(f);
      graphwin_paint_unrecorded(&p);
      p.end();
    }
    ctx->drawn = 1;
    return ok;
  }
  // The page at 300 dots per inch: the margins, then the graph's size at
  // the printer settings' magnification.
  int32_t saved_rect[4];
  std::memcpy(saved_rect, ctx->dev_rect, sizeof saved_rect);
  void *saved_dc = ctx->output_dc;
  ctx->printing = 1, ctx->metafile = 0;
  gph_ctx_load_prefs(ctx);
  double xs = ctx->xsize, ys = ctx->ysize;
  if (!ctx->use_gph_size && ctx->prefs_size[0] > 0 && ctx->prefs_size[1] > 0)
    xs = ctx->prefs_size[0], ys = ctx->prefs_size[1];
  const double mx = ctx->magnify[0] / 100.0 * ctx->magnify[1] / 100.0;
  const double my = ctx->magnify[0] / 100.0 * ctx->magnify[2] / 100.0;
  ctx->dev_rect[0] = (int32_t)std::lround(ctx->dpi[0] * ctx->margin_left);
  ctx->dev_rect[1] = (int32_t)std::lround(ctx->dpi[1] * ctx->margin_top);
  const int32_t w = ctx->dev_rect[0] + (int32_t)std::lround(xs * ctx->dpi[0] * mx) + 2;
  const int32_t h = ctx->dev_rect[1] + (int32_t)std::lround(ys * ctx->dpi[1] * my) + 2;
  GdiRaster *page = gdi_raster_new(w, h);
  bool ok = false;
  if (page) {
    ctx->print_cancelled = 0;
    PollDevice poll{ctx->own_device, ctx, nullptr, false, 0};
    poll.progress = print_progress_dialog(QApplication::activeWindow(), &poll.aborted);
    poll.progress->show();
    ctx->own_device = {poll_device, &poll};
    gph_replay(ctx, gdi_raster_dc(page), true, false);
    ctx->own_device = poll.inner;
    delete poll.progress;
    int32_t stride = 0;
    const unsigned char *px = gdi_raster_data(page, &stride);
    const QImage img(px, w, h, stride, QImage::Format_ARGB32_Premultiplied);
    printer->setFullPage(true);
    QPainter p;
    // A cancelled print sends no page to the printer (and makes no file).
    if (!ctx->print_cancelled && p.begin(printer)) {
      const double k = printer->resolution() / 300.0;
      p.scale(k, k);
      p.drawImage(0, 0, img);
      ok = p.end();
    }
    gdi_raster_free(page);
  }
  ctx->printing = 0;
  ctx->output_dc = saved_dc;
  std::memcpy(ctx->dev_rect, saved_rect, sizeof saved_rect);
  gph_ctx_load_prefs(ctx);
  ctx->drawn = 1;
  return ok;
}

void graphwin_print(GraphContext *ctx, QWidget *owner) {
  if (!ctx) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dlg(&printer, owner);
  dlg.setWindowTitle("Print Graph");
  if (!run_box(&dlg) || dlg.result() != QDialog::Accepted) return;
  (void)graphwin_print_to(ctx, &printer);
}
