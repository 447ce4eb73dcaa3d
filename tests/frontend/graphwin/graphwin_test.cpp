// The graph frame with the engine in-process: a graph drawn with gdi opens
// "Nuvra Graph" with one tab whose view shows the back buffer (red
// rectangle at the device's pixels, white corners); a second graph is a
// second tab or a second frame; repaints copy the back buffer without a
// replay; a resize replays once at the new size; the context menu's items.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QDockWidget>
#include <QPrinter>
#include <QPushButton>
#include <QDialog>
#include <QSvgRenderer>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>
#include <string>

#include "engine/interp/frontend.h"
#include "engine/session/settings.h"
#include "frontend/graphwin/graphcmds.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/menubar.h"
#include "frontend/shell/nuvraapp.h"
#include "frontend/shell/toolbar.h"
#include "graphwin/graphwin.h"
#include "graphics/core/gdevunits.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphstream.h"
#include "frontend/session_driver.h"
#include "graphwin/graphwin_tools.h"
#include "frontend/graphwin/graph_frames.h"
#include "w/keyqueue.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/menutable.h"

namespace {

// The red rectangle of the graph.
int draw_red(const char *background = "255 255 255") {
  int rc = run((std::string("gdi init 6 4 ") + background).c_str());
  rc |= run("gdi shadergb = 255 0 0");
  // gdi init leaves shapes unfilled; pattern10 fills them solid.
  rc |= run("gdi shadepattern = pattern10");
  rc |= run("gdi shadechange");
  rc |= run("gdi rectangle 8000 5000 24000 16000");
  rc |= run("gdi end");
  QApplication::processEvents();
  return rc;
}

QImage picture(GraphView *v) {
  QApplication::processEvents();
  return v->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool is(QRgb p, int r, int g, int b) { return qRed(p) == r && qGreen(p) == g && qBlue(p) == b; }
bool red(QRgb p) { return is(p, 255, 0, 0); }
bool white(QRgb p) { return is(p, 255, 255, 255); }
// A rasterised PDF's colours come through a colour conversion.
bool near_red(QRgb p) { return qRed(p) >= 240 && qGreen(p) < 16 && qBlue(p) < 16; }
bool near_white(QRgb p) { return qRed(p) >= 240 && qGreen(p) >= 240 && qBlue(p) >= 240; }

// The graph drawn and painted once: its view.
GraphView *drawn_view() {
  if (draw_red() != 0 || frames().isEmpty()) return nullptr;
  GraphView *v = frames().front()->ActiveView();
  if (v) (void)picture(v);
  return v;
}

// Runs action with the file dialogs answered by answer.
using FileDialogFn = bool (*)(const UiFileDialogRequest &, UiFileDialogResult *);
template <typename Action>
void with_file_dialog(FileDialogFn answer, Action action) {
  const UiBackend *qt = &ui();
  static UiBackend scripted;
  scripted = *qt;
  scripted.file_dialog = answer;
  ui_set_backend(&scripted);
  action();
  ui_set_backend(qt);
}

// A printer that prints into the PDF file.
void print_into(QPrinter *printer, const QString &pdf) {
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdf);
}

}  // namespace

class GraphWinTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  // Each check runs while the engine waits for a key, as a window's
  // command would.
  void graphWindows() {
    run_graph_session(app, {
        [&] { graphsFillTheirWindowAndTabs(); },
        [&] { aGraphAppearsInATab(); },
        [&] { secondGraphIsATabOrAFrame(); },
        [&] { framesAreTitledByTheirActiveGraph(); },
        [&] { repaintCopiesTheBackBuffer(); },
        [&] { resizeReplaysOnceAtTheNewSize(); },
        [&] { aResizedGraphFitsItsClientInEveryTab(); },
        [&] { graphsInTheWindowMenuAndToolbar(); },
        [&] { contextMenuItems(); },
        [&] { saveAsPngAndCopy(); },
        [&] { printToPdf(); },
        [&] { unrecordedGraph(); },
        [&] { openQueuesUseLines(); },
        [&] { metafilesSavedFromTheWindowAndTheMainMenus(); },
        [&] { cancelStopsAPrintMidReplay(); },
    });
  }

 private:
  QTemporaryDir out;

  // Save As answered with "DIR/f" and the PNG filter writes DIR/f.PNG, the
  // back buffer's picture, and leaves the graph without a file; Ctrl+C puts
  // a PNG, an SVG and a metafile on the clipboard.
  void saveAsPngAndCopy() {
    GraphView *v = drawn_view();
    QVERIFY(v);
    GraphContext *ctx = v->GetGraphContext();
    static std::string answer;
    answer = out.path().toStdString() + "/f";
    bool saved = true;
    with_file_dialog(
        [](const UiFileDialogRequest &req, UiFileDialogResult *r) {
          r->paths = {answer};
          r->filter = -1;
          for (size_t i = 0; i < req.filters.size(); ++i)
            if (req.filters[i].second == "*.png") r->filter = (int)i;
          return r->filter >= 0;
        },
        [&] { saved = v->OnCommand(48); });
    QVERIFY(!saved);
    QCOMPARE(QString(ctx->file_name), QString(""));
    QImage png(QString::fromStdString(answer + ".PNG"));
    QVERIFY(!png.isNull());
    QCOMPARE(png.width(), ctx->dev_rect[2]);
    QCOMPARE(png.height(), ctx->dev_rect[3]);
    QVERIFY(red(png.pixel(png.width() / 2, png.height() / 2)));
    QVERIFY(white(png.pixel(1, 1)));
    QCOMPARE(frames().front()->area()->subWindowList().front()->windowTitle(), QString("Graph"));

    // A paste into the graph goes to the command line.
    QApplication::clipboard()->setText("display 5");
    v->setFocus();
    QTest::keyClick(v, Qt::Key_V, Qt::ControlModifier);
    QDockWidget *pane = MainFrame::instance()->pane(60001);
    QVERIFY(pane != nullptr);
    auto *cmd = pane->widget()->findChild<QPlainTextEdit *>();
    if (!cmd) cmd = qobject_cast<QPlainTextEdit *>(pane->widget());
    QVERIFY(cmd != nullptr);
    QVERIFY(cmd->toPlainText().contains("display 5"));
    cmd->clear();

    QApplication::clipboard()->clear();
    v->activateWindow();
    v->setFocus();
    QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
    const QMimeData *m = QApplication::clipboard()->mimeData();
    QVERIFY(m && m->hasFormat("image/png") && m->hasFormat("image/svg+xml"));
    QImage cpng = QImage::fromData(m->data("image/png"), "PNG");
    QVERIFY(red(cpng.pixel(cpng.width() / 2, cpng.height() / 2)));
    QSvgRenderer svg(m->data("image/svg+xml"));
    QVERIFY(svg.isValid());
    QImage drawn(cpng.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
      QPainter p(&drawn);
      svg.render(&p);
    }
    QVERIFY(red(drawn.pixel(drawn.width() / 2, drawn.height() / 2)));
    const QByteArray meta = m->hasFormat("image/emf") ? m->data("image/emf") : m->data("image/wmf");
    QVERIFY(meta.size() > 8);
    if (m->hasFormat("image/emf")) QCOMPARE(meta.left(4), QByteArray("\x01\0\0\0", 4));
    else QCOMPARE(meta.left(4), QByteArray("\xD7\xCD\xC6\x9A", 4));
    close_all();
  }

  // Metafiles saved from the window (Save As and the main menus' Save
  // Graph) hold the bytes the batch converters write for the same graph;
  // the main menus see the graph while it is shown.
  void metafilesSavedFromTheWindowAndTheMainMenus() {
    GraphView *v = drawn_view();
    QVERIFY(v);
    QVERIFY(menu_hooks.graph_shown && menu_hooks.graph_shown());
    static std::string answer, filter;
    const std::string dir = out.path().toStdString();
    auto read = [](const std::string &path) {
      QFile f(QString::fromStdString(path));
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const struct {
      const char *filter, *ext;
      bool main_menu;
      QByteArray magic;
    } cases[] = {
        {"*.wmf", ".WMF", false, QByteArray("\xD7\xCD\xC6\x9A", 4)},
        {"*.emf", ".EMF", false, QByteArray("\x01\0\0\0", 4)},
        {"*.wmf", ".WMF", true, QByteArray("\xD7\xCD\xC6\x9A", 4)},
        {"*.emf", ".EMF", true, QByteArray("\x01\0\0\0", 4)},
    };
    int n = 0;
    for (const auto &c : cases) {
      answer = dir + "/m" + std::to_string(n++);
      filter = c.filter;
      with_file_dialog(
          [](const UiFileDialogRequest &req, UiFileDialogResult *r) {
            r->paths = {answer};
            r->filter = -1;
            for (size_t i = 0; i < req.filters.size(); ++i)
              if (req.filters[i].second == filter) r->filter = (int)i;
            return r->filter >= 0;
          },
          [&] {
            if (c.main_menu) dispatch_menu_command(0, CMD_SAVE_GRAPH_ASK, 0);
            else (void)v->OnCommand(48);
          });
      const QByteArray saved = read(answer + c.ext);
      QVERIFY2(saved.startsWith(c.magic), c.filter);
      const std::string batch = answer + "_batch" + c.ext;
      QCOMPARE(run(("translate @Graph \"" + batch + "\"").c_str()), 0);
      QCOMPARE(saved, read(batch));
    }
    close_all();
    QVERIFY(!menu_hooks.graph_shown());
  }

  // Cancel in the "Printing" dialog while the print replays ends the
  // replay: no page and no file.
  void cancelStopsAPrintMidReplay() {
    GraphView *v = drawn_view();
    QVERIFY(v);
    GraphContext *ctx = v->GetGraphContext();
    const QString pdf = out.path() + "/cancelled.pdf";
    QPrinter printer(QPrinter::HighResolution);
    print_into(&printer, pdf);
    static QString caption;
    graphwin_print_poll_tap = [](QDialog *progress) {
      caption = progress->windowTitle();
      progress->findChild<QPushButton *>("2")->click();
    };
    QVERIFY(!graphwin_print_to(ctx, &printer));
    graphwin_print_poll_tap = nullptr;
    QCOMPARE(caption, QString("Printing"));
    QVERIFY(ctx->print_cancelled);
    QVERIFY(ctx->drawn);
    QVERIFY(!QFile::exists(pdf));
    // The next print is whole again.
    QVERIFY(graphwin_print_to(ctx, &printer));
    QVERIFY(QFile::exists(pdf));
    close_all();
  }

  // A graph whose stream cannot be rewound shows only the notice at (20,
  // 20) when its back buffer is rebuilt.
  void unrecordedGraph() {
    GraphView *v = drawn_view();
    QVERIFY(v);
    GraphContext *ctx = v->GetGraphContext();
    gph_stream_close(&ctx->stream);
    v->SetRebuild(true);
    const QImage img = picture(v);
    bool ink_near_notice = false;
    for (int y = 15; y < 40 && !ink_near_notice; ++y)
      for (int x = 20; x < 120 && !ink_near_notice; ++x)
        ink_near_notice = !white(img.pixel(x, y)) && !red(img.pixel(x, y));
    QVERIFY(ink_near_notice);
    bool red_left = false;
    for (int y = 0; y < img.height() && !red_left; ++y)
      for (int x = 0; x < img.width() && !red_left; ++x) red_left = red(img.pixel(x, y));
    QVERIFY(!red_left);
    // Printed, the page holds the notice as its only text.
    const QString pdf = out.path() + "/u.pdf";
    QPrinter printer(QPrinter::HighResolution);
    print_into(&printer, pdf);
    QVERIFY(graphwin_print_to(ctx, &printer));
    QVERIFY(ctx->drawn);
    if (std::system("command -v gs >/dev/null 2>&1") == 0) {
      const QString txt = out.path() + "/u.txt";
      const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=" +
                              txt.toStdString() + " " + pdf.toStdString() + " >/dev/null 2>&1";
      QCOMPARE(std::system(cmd.c_str()), 0);
      QFile t(txt);
      QVERIFY(t.open(QIODevice::ReadOnly));
      QCOMPARE(QString::fromUtf8(t.readAll()).simplified(), QString("The graph could not be recorded"));
    } else {
      qInfo("skipped: the printed page's text (gs is not installed)");
    }
    close_all();
  }

  // Open with three files chosen submits three echoed graph use lines in
  // the order chosen.
  void openQueuesUseLines() {
    QCOMPARE(draw_red(), 0);
    GraphFrame *f = frames().front();
    keyq_reset();
    with_file_dialog(
        [](const UiFileDialogRequest &req, UiFileDialogResult *r) {
          if (!req.multiple) return false;
          r->paths = {"/d/a.gph", "/d/b c.gph", "/d/c.gph"};
          return true;
        },
        [&] { f->OpenFiles(); });
    QCOMPARE(QString::fromStdString(keyq_take_all()),
             QString("graph use \"/d/a.gph\", replace\rgraph use \"/d/b c.gph\", replace\r"
                     "graph use \"/d/c.gph\", replace\r"));
    close_all();
  }

  // Print to a PDF: one page with the red rectangle where the printer
  // settings' margins and size put it.
  void printToPdf() {
    GraphView *v = drawn_view();
    QVERIFY(v);
    GraphContext *ctx = v->GetGraphContext();
    const QString pdf = out.path() + "/g.pdf";
    QPrinter printer(QPrinter::HighResolution);
    print_into(&printer, pdf);
    QVERIFY(graphwin_print_to(ctx, &printer));
    QVERIFY(ctx->drawn);
    QVERIFY(QFile::exists(pdf));
    // Where the page puts the graph, in inches.
    ctx->printing = 1;
    gph_ctx_load_prefs(ctx);
    double xs = ctx->xsize, ys = ctx->ysize;
    if (!ctx->use_gph_size && ctx->prefs_size[0] > 0) xs = ctx->prefs_size[0], ys = ctx->prefs_size[1];
    const double W = xs * ctx->magnify[0] / 100.0 * ctx->magnify[1] / 100.0;
    const double H = ys * ctx->magnify[0] / 100.0 * ctx->magnify[2] / 100.0;
    const double left = ctx->margin_left, top = ctx->margin_top;
    ctx->printing = 0;
    gph_ctx_load_prefs(ctx);
    if (std::system("command -v gs >/dev/null 2>&1") != 0) {
      qInfo("skipped: where the printed page puts the graph (gs is not installed)");
      close_all();
      return;
    }
    const QString png = out.path() + "/g.png";
    const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r72 -sOutputFile=" +
                            png.toStdString() + " " + pdf.toStdString() + " >/dev/null 2>&1";
    QCOMPARE(std::system(cmd.c_str()), 0);
    QImage page(png);
    QVERIFY(!page.isNull());
    // A point in graph units (y up from the page's bottom) on the page.
    const double pw = ctx->page_width, ph = ctx->page_height;
    auto at = [&](double x, double y) {
      return page.pixel((int)std::lround(72 * (left + x / pw * W)),
                        (int)std::lround(72 * (top + (ph - y) / ph * H)));
    };
    QVERIFY(near_red(at(16000, 10500)));
    QVERIFY(near_red(at(9000, 15000)) && near_red(at(23000, 6000)));
    QVERIFY(near_white(at(7000, 10500)) && near_white(at(25000, 10500)));
    QVERIFY(near_white(at(16000, 17000)) && near_white(at(16000, 4000)));
    close_all();
  }

  // The first display of a graph fills its window: no row of the view's
  // white below the picture of a blue page, nor a column beside it.  A
  // second graph added to the frame is a tab with its title that fills the
  // tab area, is drawn at that size, and can be switched to, as can the
  // first.
  void graphsFillTheirWindowAndTabs() {
    QCOMPARE(run("set autotabgraphs on"), 0);
    QCOMPARE(run("gdi init 6 4 0 0 255"), 0);
    QCOMPARE(run("gdi end"), 0);
    QCOMPARE(frames().size(), 1);
    GraphFrame *f = frames().front();
    GraphView *first = f->ActiveView();
    const QImage img = picture(first);
    auto blue = [](QRgb p) { return is(p, 0, 0, 255); };
    int background_rows = 0, background_cols = 0;
    for (int y = 0; y < img.height(); ++y) background_rows += !blue(img.pixel(img.width() / 2, y));
    for (int x = 0; x < img.width(); ++x) background_cols += !blue(img.pixel(x, img.height() / 2));
    QCOMPARE(background_rows, 0);
    QCOMPARE(background_cols, 0);
    snprintf(first->GetGraphContext()->name, GPH_NAME_SIZE, "%s", "g1");
    QCOMPARE(run("gdi init 6 4 255 0 0"), 0);
    QCOMPARE(run("gdi end"), 0);
    QCOMPARE(f->Views().size(), 2);
    GraphView *second = f->Views().back();
    QVERIFY(second != first);
    // Drawn for the tab it is in.
    const QSize area = f->area()->viewport()->size();
    const GraphContext *c2 = second->GetGraphContext();
    QVERIFY(c2->dev_rect[2] <= area.width() && c2->dev_rect[3] <= area.height());
    QVERIFY(c2->dev_rect[2] >= area.width() - 2 || c2->dev_rect[3] >= area.height() - 2);
    auto *tabs = f->area()->findChild<QTabBar *>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    const QList<QMdiSubWindow *> children = f->area()->subWindowList();
    for (int i : {0, 1, 0}) {
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      QCOMPARE(f->area()->currentSubWindow(), children[i]);
      GraphView *v = qobject_cast<GraphView *>(children[i]->widget());
      QCOMPARE(v->size(), area);
      QVERIFY(!tabs->tabText(i).isEmpty());
      QCOMPARE(tabs->tabText(i), children[i]->windowTitle());
      const QImage shown = picture(v);
      const QRgb mid = shown.pixel(shown.width() / 2, shown.height() / 2);
      QVERIFY(i == 0 ? blue(mid) : red(mid));
    }
    QCOMPARE(tabs->tabText(1), QString("Graph"));
    close_all();
    QCOMPARE(run("set autotabgraphs off"), 0);
  }

  void aGraphAppearsInATab() {
    QCOMPARE(draw_red(), 0);
    QCOMPARE(frames().size(), 1);
    GraphFrame *f = frames().front();
    QCOMPARE(f->windowTitle(), QString("Nuvra Graph - Graph"));
    QCOMPARE(f->Views().size(), 1);
    QCOMPARE(f->area()->viewMode(), QMdiArea::TabbedView);
    QCOMPARE(f->area()->subWindowList().front()->windowTitle(), QString("Graph"));
    GraphView *v = f->ActiveView();
    GraphContext *ctx = v->GetGraphContext();
    QVERIFY(ctx && ctx->drawn && ctx->backbuffer_ok);
    const QImage img = picture(v);
    // The rectangle's corners in the device's pixels.
    const int l = gdev_x(ctx, 8000), r = gdev_x(ctx, 24000);
    const int t = gdev_y(ctx, 16000), b = gdev_y(ctx, 5000);
    QVERIFY(r - l > 20 && b - t > 20);
    QVERIFY(red(img.pixel((l + r) / 2, (t + b) / 2)));
    QVERIFY(white(img.pixel(1, 1)));
    const int W = ctx->dev_rect[2], H = ctx->dev_rect[3];
    QVERIFY(white(img.pixel(W - 2, H - 2)));
    QVERIFY(white(img.pixel(1, H - 2)) && white(img.pixel(W - 2, 1)));
    // The red area's edges (its right and bottom ones past its last pixel)
    // lie within a pixel of the mapped corners.
    const int my = (t + b) / 2, mx = (l + r) / 2;
    auto first_red_x = [&](int from, int step) {
      for (int x = from; x >= 0 && x < img.width(); x += step)
        if (red(img.pixel(x, my))) return x;
      return -100;
    };
    auto first_red_y = [&](int from, int step) {
      for (int y = from; y >= 0 && y < img.height(); y += step)
        if (red(img.pixel(mx, y))) return y;
      return -100;
    };
    QVERIFY(std::abs(first_red_x(0, 1) - l) <= 1);
    QVERIFY(std::abs(first_red_x(img.width() - 1, -1) + 1 - r) <= 1);
    QVERIFY(std::abs(first_red_y(0, 1) - t) <= 1);
    QVERIFY(std::abs(first_red_y(img.height() - 1, -1) + 1 - b) <= 1);
  }

  // A frame's title is "Nuvra Graph" and its current graph window's title:
  // two frames read differently, and a tab brought forward, a graph titled
  // anew or a tab closed changes it.
  void framesAreTitledByTheirActiveGraph() {
    close_all();
    QCOMPARE(run("set autotabgraphs off"), 0);
    QCOMPARE(draw_red(), 0);
    GraphContext *first = frames().front()->ActiveView()->GetGraphContext();
    snprintf(first->name, sizeof first->name, "%s", "g1");
    QCOMPARE(draw_red(), 0);
    QCOMPARE(frames().size(), 2);
    GraphFrame *f2 = nullptr, *f1 = nullptr;
    for (GraphFrame *f : frames()) (f->ActiveView()->GetGraphContext() == first ? f1 : f2) = f;
    QVERIFY(f1 && f2);
    GraphContext *second = f2->ActiveView()->GetGraphContext();
    snprintf(second->name, sizeof second->name, "%s", "g2");
    gui_update_graph_title(second, "Graph (g2)");
    QCOMPARE(f2->windowTitle(), QString("Nuvra Graph - Graph (g2)"));
    QCOMPARE(f1->windowTitle(), "Nuvra Graph - " + f1->area()->currentSubWindow()->windowTitle());
    QVERIFY(f1->windowTitle() != f2->windowTitle());
    // A second tab in the first frame, then the first tab again.
    QCOMPARE(run("set autotabgraphs on"), 0);
    f1->activateWindow();
    QApplication::setActiveWindow(f1);
    QCOMPARE(draw_red(), 0);
    GraphFrame *tabbed = nullptr;
    for (GraphFrame *f : frames())
      if (f->Views().size() == 2) tabbed = f;
    QVERIFY(tabbed);
    QMdiSubWindow *newer = tabbed->area()->subWindowList().back();
    GraphContext *third = qobject_cast<GraphView *>(newer->widget())->GetGraphContext();
    snprintf(third->name, sizeof third->name, "%s", "g3");
    gui_update_graph_title(third, third->name);
    tabbed->area()->setActiveSubWindow(newer);
    QCOMPARE(tabbed->windowTitle(), QString("Nuvra Graph - g3"));
    QMdiSubWindow *older = tabbed->area()->subWindowList().front();
    tabbed->area()->setActiveSubWindow(older);
    QCOMPARE(tabbed->windowTitle(), "Nuvra Graph - " + older->windowTitle());
    QVERIFY(older->windowTitle() != "g3");
    older->close();
    QApplication::processEvents();
    QCOMPARE(tabbed->area()->subWindowList().size(), 1);
    QCOMPARE(tabbed->windowTitle(), QString("Nuvra Graph - g3"));
    close_all();
    QCOMPARE(run("set autotabgraphs off"), 0);
  }

  void secondGraphIsATabOrAFrame() {
    close_all();
    QCOMPARE(run("set autotabgraphs on"), 0);
    // A named graph keeps its window: the next unnamed one gets its own.
    auto name_active = [](const char *n) {
      GraphContext *c = frames().front()->ActiveView()->GetGraphContext();
      snprintf(c->name, sizeof c->name, "%s", n);
    };
    QCOMPARE(draw_red(), 0);
    name_active("g1");
    QCOMPARE(draw_red(), 0);
    QCOMPARE(frames().size(), 1);
    QCOMPARE(frames().front()->Views().size(), 2);
    QCOMPARE(frames().front()->area()->subWindowList().back()->windowTitle(), QString("Graph"));
    close_all();
    QCOMPARE(run("set autotabgraphs off"), 0);
    QCOMPARE(draw_red(), 0);
    name_active("g1");
    QCOMPARE(draw_red(), 0);
    QCOMPARE(frames().size(), 2);
    close_all();
    QCOMPARE(frames().size(), 0);
    // A frame with a graph still being drawn in a background tab refuses
    // to close, and keeps every tab.
    QCOMPARE(run("set autotabgraphs on"), 0);
    QCOMPARE(draw_red(), 0);
    name_active("g1");
    QCOMPARE(draw_red(), 0);
    GraphFrame *f = frames().front();
    GraphContext *first = f->Views().front()->GetGraphContext();
    QVERIFY(f->ActiveView()->GetGraphContext() != first);
    first->drawn = 0;
    f->close();
    QApplication::processEvents();
    QCOMPARE(frames().size(), 1);
    QCOMPARE(f->Views().size(), 2);
    QCOMPARE(f->graph_count, 2);
    first->drawn = 1;
    close_all();
    QCOMPARE(frames().size(), 0);
    QCOMPARE(run("set autotabgraphs off"), 0);
  }

  void repaintCopiesTheBackBuffer() {
    QCOMPARE(draw_red(), 0);
    GraphView *v = frames().front()->ActiveView();
    (void)picture(v);  // the first paint rebuilds at the client size
    const int replays = v->replays();
    const QImage before = picture(v);
    const QImage again = picture(v);
    QCOMPARE(v->replays(), replays);
    QCOMPARE(before, again);
    // While the graph is being drawn the window keeps its picture.
    GraphContext *ctx = v->GetGraphContext();
    ctx->drawn = 0;
    auto *raster = static_cast<GdiRaster *>(ctx->backbuffer);
    (void)raster;
    QCOMPARE(picture(v), before);
    QCOMPARE(v->replays(), replays);
    ctx->drawn = 1;
    // Without a back buffer every repaint replays and shows the rectangle.
    ctx->backbuffer_ok = 0;
    const QImage direct = picture(v);
    QCOMPARE(v->replays(), replays + 1);
    (void)picture(v);
    QCOMPARE(v->replays(), replays + 2);
    QVERIFY(red(direct.pixel(direct.width() / 2, direct.height() / 2)));
    ctx->backbuffer_ok = 1;
    // A view without a graph paints nothing and replays nothing.
    v->SetGraphContext(nullptr);
    (void)picture(v);
    QCOMPARE(v->replays(), replays + 2);
    v->SetGraphContext(ctx);
    close_all();
  }

  void resizeReplaysOnceAtTheNewSize() {
    QCOMPARE(draw_red(), 0);
    GraphFrame *f = frames().front();
    GraphView *v = f->ActiveView();
    GraphContext *ctx = v->GetGraphContext();
    (void)picture(v);
    const int replays = v->replays();
    // A burst of resizes is one move-size: the view keeps its picture
    // meanwhile, then replays once at the new client size.
    for (int i = 1; i <= 4; ++i) {
      f->resize(f->width() + 30, f->height() + 15);
      QApplication::processEvents();
      (void)picture(v);
    }
    QCOMPARE(v->replays(), replays);
    QTest::qWait(400);
    const QImage img = picture(v);
    QCOMPARE(v->replays(), replays + 1);
    (void)picture(v);
    QCOMPARE(v->replays(), replays + 1);
    // The back buffer fits the client area with the graph's proportions.
    const int W = ctx->dev_rect[2], H = ctx->dev_rect[3];
    QVERIFY(W <= v->width() && H <= v->height());
    QVERIFY(W >= v->width() - 2 || H >= v->height() - 2);
    QVERIFY(std::abs((double)W / H - 1.5) < 0.02);
    QVERIFY(red(img.pixel(W / 2, H / 2)));
    // A move alone replays nothing.
    f->move(f->x() + 30, f->y() + 20);
    QTest::qWait(300);
    (void)picture(v);
    QCOMPARE(v->replays(), replays + 1);
    // With size tracking off a resize of the child neither marks nor
    // replays.
    auto *child = qobject_cast<GraphChild *>(v->parentWidget());
    child->SetTrackSize(false);
    child->showNormal();
    child->resize(child->width() - 100, child->height() - 50);
    QApplication::processEvents();
    QVERIFY(!v->GetRebuild());
    (void)picture(v);
    QCOMPARE(v->replays(), replays + 1);
    child->SetTrackSize(true);
    close_all();
  }

  // The view of a frame resized so that the view's client area is cx by cy
  // (the frame's edges and tab bar kept), once the move-size has ended.
  static void resize_client(GraphFrame *f, GraphView *v, int cx, int cy) {
    f->resize(f->width() + cx - v->width(), f->height() + cy - v->height());
    QTest::qWait(400);
    QApplication::processEvents();
  }

  // A 6 by 4 inch graph in a 900 by 500 client is replayed at 750 by 500
  // from the top left, the rest of the client in the graph's background
  // colour; in a frame of tabs, the tab not shown is replayed at the new
  // size when it shows.
  void aResizedGraphFitsItsClientInEveryTab() {
    close_all();
    QCOMPARE(run("set autotabgraphs on"), 0);
    auto draw = [] { return draw_red("255 255 0"); };
    QCOMPARE(draw(), 0);
    GraphFrame *f = frames().front();
    snprintf(f->ActiveView()->GetGraphContext()->name, GPH_NAME_SIZE, "%s", "g1");
    QCOMPARE(draw(), 0);
    QCOMPARE(frames().size(), 1);
    QCOMPARE(f->Views().size(), 2);
    GraphView *shown = f->ActiveView();
    (void)picture(shown);
    resize_client(f, shown, 900, 500);
    QCOMPARE(shown->size(), QSize(900, 500));
    // Checks the view's picture against the fit; the other tab's view is
    // shown first.
    auto check_view = [&](GraphView *v) {
      QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(v->parentWidget());
      QVERIFY(sub);
      f->area()->setActiveSubWindow(sub);
      QApplication::processEvents();
      const QImage img = picture(v);
      QCOMPARE(img.size(), QSize(900, 500));
      const GraphContext *ctx = v->GetGraphContext();
      QCOMPARE(ctx->dev_rect[0], 0);
      QCOMPARE(ctx->dev_rect[1], 0);
      QCOMPARE(ctx->dev_rect[2], 750);
      QCOMPARE(ctx->dev_rect[3], 500);
      const QRgb back = img.pixel(2, 2);
      QVERIFY(!white(back) && !red(back));
      // The red rectangle where the device puts it at 750 by 500.
      const int x0 = gdev_x(ctx, 8000), x1 = gdev_x(ctx, 24000);
      const int y0 = gdev_y(ctx, 16000), y1 = gdev_y(ctx, 5000);
      QVERIFY(x1 < 750 && x0 > 0 && y0 > 0 && y1 < 500);
      QVERIFY(red(img.pixel((x0 + x1) / 2, (y0 + y1) / 2)));
      QVERIFY(red(img.pixel(x0 + 2, y0 + 2)) && red(img.pixel(x1 - 2, y1 - 2)));
      QVERIFY(img.pixel(x0 - 3, y0 + 2) == back && img.pixel(x1 + 3, y1 - 2) == back);
      // Right of the graph, the client is the background colour.
      int others = 0;
      for (int y = 0; y < 500; y += 7)
        for (int x = 752; x < 900; x += 5) others += img.pixel(x, y) != back;
      QCOMPARE(others, 0);
    };
    GraphView *hidden = f->Views().front() == shown ? f->Views().back() : f->Views().front();
    check_view(shown);
    check_view(hidden);
    close_all();
    QCOMPARE(run("set autotabgraphs off"), 0);
  }

  // Each graph window has its item in the Window menu's Graph submenu
  // between "Top Graph" and "Close All Graphs", which are enabled while a
  // graph exists; the toolbar's graph button follows; Ctrl+2 and the items
  // bring the graphs forward.
  void graphsInTheWindowMenuAndToolbar() {
    close_all();
    MainFrame *main = MainFrame::instance();
    const UiId sub = menubar_submenu(MENU_SUB_GRAPH);
    auto texts = [&] {
      QStringList t;
      if (const MenuNode *n = menu_node(sub))
        for (const MenuItem &it : n->items)
          t << (it.separator ? QString("-") : QString::fromStdString(it.text) +
                                                 (it.enabled ? "" : " (off)"));
      return t.join("|");
    };
    const QString none = "&Top Graph\tCtrl+2 (off)|-|&Close All Graphs (off)";
    QCOMPARE(texts(), none);
    main->toolbar()->UpdateStates();
    QVERIFY(!main->toolbar()->button(5)->isEnabled());
    QCOMPARE(draw_red(), 0);
    GraphContext *a = frames().front()->ActiveView()->GetGraphContext();
    QCOMPARE(texts(), QString("&Top Graph\tCtrl+2|-|Graph|-|&Close All Graphs"));
    gph_window_rename("", "g1");
    QCOMPARE(texts(), QString("&Top Graph\tCtrl+2|-|Graph (g1)|-|&Close All Graphs"));
    QCOMPARE(draw_red(), 0);
    QCOMPARE(frames().size(), 2);
    GraphContext *b = gph_current();
    QVERIFY(b != a);
    QCOMPARE(texts(), QString("&Top Graph\tCtrl+2|-|Graph (g1)|Graph|-|&Close All Graphs"));
    // The menu bar's Window > Graph shows the same items.
    QMenu *window = nullptr;
    for (QAction *act : qmenu_bar()->actions())
      if (act->text() == "&Window") window = act->menu();
    QVERIFY(window);
    QMenu *graphs = nullptr;
    for (QAction *act : window->actions())
      if (act->text() == "&Graph") graphs = act->menu();
    QVERIFY(graphs);
    emit graphs->aboutToShow();
    QStringList shown;
    for (QAction *act : graphs->actions())
      if (!act->isSeparator()) shown << act->text() + (act->isEnabled() ? "" : " (off)");
    QCOMPARE(shown.join("|"), QString("&Top Graph\tCtrl+2|Graph (g1)|Graph|&Close All Graphs"));
    main->toolbar()->UpdateStates();
    QVERIFY(main->toolbar()->button(5)->isEnabled());
    // The first graph's item brings it to the top; Ctrl+2 from the main
    // window then brings the top graph's frame forward.
    dispatch_menu_command(0, a->menu_id, 0);
    QCOMPARE(gph_current(), a);
    main->activateWindow();
    QApplication::processEvents();
    QTest::keyClick(main, Qt::Key_2, Qt::ControlModifier);
    QApplication::processEvents();
    QCOMPARE(gph_current(), a);
    QWidget *active = QApplication::activeWindow();
    QVERIFY(active && active->isAncestorOf(handle_widget((UiId)(uintptr_t)a->window)));
    // The toolbar's button brings the top graph forward too.
    dispatch_menu_command(0, b->menu_id, 0);
    QCOMPARE(gph_current(), b);
    main->activateWindow();
    QApplication::processEvents();
    main->toolbar()->button(5)->click();
    QApplication::processEvents();
    active = QApplication::activeWindow();
    QVERIFY(active && active->isAncestorOf(handle_widget((UiId)(uintptr_t)b->window)));
    close_all();
    QCOMPARE(texts(), none);
    main->toolbar()->UpdateStates();
    QVERIFY(!main->toolbar()->button(5)->isEnabled());
  }

  void contextMenuItems() {
    QCOMPARE(draw_red(), 0);
    GraphView *v = frames().front()->ActiveView();
    QMenu *m = v->BuildContextMenu();
    QStringList texts;
    for (QAction *a : m->actions()) texts << (a->isSeparator() ? "-" : a->text());
    delete m;
    QCOMPARE(texts.join("|"), QString("&Save Graph...|&Copy Graph|-|Start Graph Editor|-|"
                                      "P&references...|-|&Print..."));
    QVERIFY(graphwin_add_item(&v->items(), 20, "Say", "CMD", "display 1"));
    m = v->BuildContextMenu();
    QCOMPARE(m->actions().size(), 10);
    QCOMPARE(m->actions().back()->text(), QString("Say"));
    QCOMPARE(m->actions().back()->data().toInt(), 10000);
    delete m;
    keyq_reset();
    QVERIFY(v->OnCommand(10000));
    QVERIFY(v->items().items.empty());
    QVERIFY(keyq_not_empty());
    keyq_reset();
    // The engine's services reach the frame's active view.
    GraphContext *ctx = v->GetGraphContext();
    gui_graph_add_context_item(ctx, 1, "Delete", "CMD", "display 2");
    QCOMPARE((int)v->items().items.size(), 1);
    QCOMPARE(v->items().items[0].menu_command, 33088);
    gui_graph_clear_context_items(ctx);
    QVERIFY(v->items().items.empty());
    gui_graph_show_context_menu(ctx);  // no pending point: nothing shows
    close_all();
  }

};

int main(int, char **) { return session_qtest_main<GraphWinTest>("qtest_graphwin"); }

#include "graphwin_test.moc"
