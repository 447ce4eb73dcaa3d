// Printing a Viewer or the Results window on a printer: the print dialog,
// "Output Settings", a print surface over the printer's painter, and the
// "Printing" progress dialog, whose Cancel aborts the job between pages.
#include "frontend/viewer/viewerprint.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/output/pane.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "frontend/viewer/printdlg.h"
#include "frontend/viewer/viewerframe.h"
#include "viewer/printprefs.h"
#include "viewer/trconvert.h"
#include "w/menudispatch.h"
#include "w/msgbox.h"

ViewerPrintHooks viewer_print_hooks;

namespace {

bool running = false;

// The surface over the printer's painter, with the progress dialog it
// reports to and the abort flag its Cancel sets.
struct QtSurface {
  PrintSurface surface;
  QPrinter *printer;
  QPainter painter;
  QFont font;
  int ascent;
  int pages;
  bool aborted;
  bool begun;  // the printer took the job
  QDialog *progress;
};

QtSurface *qt_of(void *impl) { return static_cast<QtSurface *>(impl); }

void status(QtSurface *q, const char *text) {
  if (!q->progress) return;
  if (auto *l = q->progress->findChild<QLabel *>("1060")) l->setText(text);
}

const PrintSurfaceOps QT_OPS = {
    [](void *impl) {
      QtSurface *q = qt_of(impl);
      if (!q->painter.begin(q->printer)) return true;
      q->begun = true;
      status(q, "Printing in progress.");
      return false;
    },
    [](void *impl) {
      QtSurface *q = qt_of(impl);
      QApplication::processEvents();
      if (q->aborted) return true;
      if (q->pages > 0 && !q->printer->newPage()) return true;
      ++q->pages;
      return false;
    },
    [](void *impl, int variants) {
      QtSurface *q = qt_of(impl);
      QFont f = q->font;
      f.setBold(variants & PSF_BOLD);
      f.setItalic(variants & PSF_ITALIC);
      f.setUnderline(variants & PSF_UNDERLINE);
      q->painter.setFont(f);
    },
    [](void *impl, int x, int y, const char *text, int n, uint32_t rgb) {
      QtSurface *q = qt_of(impl);
      q->painter.setPen(QColor::fromRgb(rgb));
      const QString s = QString::fromStdString(print_text_utf8(text, n));
      if (viewer_print_hooks.text_drawn) viewer_print_hooks.text_drawn(s);
      q->painter.drawText(x, y + q->ascent, s);
    },
    [](void *impl, int x0, int y0, int x1, int y1, uint32_t rgb) {
      QtSurface *q = qt_of(impl);
      QPen pen(QColor::fromRgb(rgb));
      pen.setCosmetic(true);
      pen.setWidth(1);
      q->painter.setPen(pen);
      q->painter.drawLine(x0, y0, x1, y1);
    },
    [](void *impl) {
      QtSurface *q = qt_of(impl);
      if (viewer_print_hooks.page_sent) viewer_print_hooks.page_sent(q->progress, q->pages);
      QApplication::processEvents();
      return false;
    },
    [](void *impl, bool abort) {
      QtSurface *q = qt_of(impl);
      if (!abort) {
        status(q, "Sending to Printer.");
        if (auto *b = q->progress ? q->progress->findChild<QPushButton *>("2") : nullptr) b->setEnabled(false);
      } else {
        (void)q->printer->abort();
      }
      return !q->painter.end() && !abort;
    },
};

// The printer font: the one chosen in Printer Preferences for the print's
// section, its height taken from screen pixels (96 per inch) to the
// printer's; without one the fixed face at a sixtieth of the page width.
void open_surface(QtSurface *q, QPrinter *printer, const char *section) {
  q->printer = printer;
  printer->setFullPage(true);
  FontDesc f;
  const bool saved = print_font_read(section, &f);
  q->font = saved ? font_from_desc(f) : QFont("Liberation Mono");
  q->font.setStyleHint(QFont::TypeWriter);
  const int height = f.height < 0 ? -f.height : f.height;
  q->font.setPixelSize(saved && height > 0 ? std::max(1, height * printer->logicalDpiY() / 96)
                                           : std::max(1, printer->width() / 60));
  const QFontMetrics fm(q->font, printer);
  q->ascent = fm.ascent();
  q->surface = {&QT_OPS,
                q,
                printer->width(),
                printer->height(),
                printer->logicalDpiX(),
                printer->logicalDpiY(),
                std::max(1, fm.horizontalAdvance('M')),
                std::max(1, fm.lineSpacing())};
}

bool print_dialog(QPrinter *printer, QWidget *owner, bool offer_selection, bool *selection) {
  if (viewer_print_hooks.print_dialog)
    return viewer_print_hooks.print_dialog(printer, owner, offer_selection, selection);
  QPrintDialog d(printer, owner);
  d.setOption(QAbstractPrintDialog::PrintSelection, offer_selection);
  printer->setCopyCount(1);
  printer->setCollateCopies(true);
  if (!run_box(&d) || d.result() != QDialog::Accepted) return false;
  *selection = offer_selection && printer->printRange() == QPrinter::Selection;
  // The dialog checks a relative file name in the working folder but hands
  // it on from the home folder: the file goes where it was checked, as
  // every other file name of the session.
  if (!printer->outputFileName().isEmpty())
    if (auto *name = d.findChild<QLineEdit *>("filename"); name && QDir::isRelativePath(name->text()))
      printer->setOutputFileName(QDir::current().absoluteFilePath(name->text()));
  return true;
}

bool output_settings(QWidget *owner, PrintSettings *s) {
  if (viewer_print_hooks.output_settings) return viewer_print_hooks.output_settings(owner, s);
  QDialog *d = output_settings_build(s->section, owner, s);
  (void)run_box(d);
  const bool ok = output_settings_finish(d, s->section);
  delete d;
  return ok;
}

// Says why a print made nothing: the file or printer refused the job, a
// page could not be written, or the margins leave no room for text.
void report_failure(const QtSurface &q, int rc) {
  const QString file = q.printer->outputFileName();
  QString why;
  if (rc == 198)
    why = "the margins leave no room on the page";
  else if (!file.isEmpty())
    why = "file " + QDir::toNativeSeparators(file) + (q.begun ? " I/O error on write" : " could not be opened");
  else
    why = "printer " + q.printer->printerName() + (q.begun ? " failed" : " could not be opened");
  (void)stopbox(BOX_STOP, text_from_qstring(why).c_str());
}

// The pane has a selection to print.
bool has_selection(const OutputPane *pane) { return pane->sel.active != 0; }

}  // namespace

bool viewer_print_running() { return running; }

// No close button of its own: only Cancel ends it.
QDialog *print_progress_dialog(QWidget *owner, bool *aborted) {
  auto *d = new QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  d->setObjectName("PrintDlgBox");
  d->setWindowTitle("Printing");
  d->setWindowModality(Qt::ApplicationModal);
  auto *box = new QVBoxLayout(d);
  box->addWidget(new QLabel("Press Cancel to Abort", d));
  auto *line = new QLabel(d);
  line->setObjectName("1060");
  box->addWidget(line);
  auto *cancel = new QPushButton("Cancel", d);
  cancel->setObjectName("2");
  box->addWidget(cancel);
  QObject::connect(cancel, &QPushButton::clicked, d, [d, aborted] {
    *aborted = true;
    d->hide();
  });
  return d;
}


PrintPaneResult viewer_print_pane(const OutputPane *pane, QWidget *owner, bool quick) {
  if (!pane || running) return PRINT_NOTHING;
  running = true;
  struct Clear {
    ~Clear() { running = false; }
  } clear;
  PrintSettings s;
  print_menu_settings(&s);
  // The printer chosen last stays for the next print.
  static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
  bool selection = false;
  if (!quick && !print_dialog(printer, owner, has_selection(pane), &selection)) return PRINT_CANCELLED;
  if (!quick) {
    if (!output_settings(owner, &s)) return PRINT_CANCELLED;
    OutputSettingsForm form;
    print_output_settings_read(s.section, &form);
    print_settings_take_form(&s, form);
  }
  QtSurface q{};
  q.progress = print_progress_dialog(owner, &q.aborted);
  q.progress->show();
  open_surface(&q, printer, s.section);
  int32_t first = -1, last = -1;
  if (selection && has_selection(pane)) {
    first = std::min(pane->sel.anchor_line, pane->sel.end_line);
    last = std::max(pane->sel.anchor_line, pane->sel.end_line);
  }
  const int rc = print_pane_lines(pane, &q.surface, &s, first, last);
  if (q.painter.isActive()) (void)q.painter.end();
  delete q.progress;
  if (q.aborted) {
    // A print file of an aborted job is not left behind.
    if (!printer->outputFileName().isEmpty()) QFile::remove(printer->outputFileName());
    return PRINT_ABORTED;
  }
  if (rc == 0) return PRINT_DONE;
  // A Break stops the print without a word; any other failure says why.
  // A print file the job could not finish is not left behind either.
  if (rc != 1) report_failure(q, rc);
  if (q.begun && !printer->outputFileName().isEmpty()) QFile::remove(printer->outputFileName());
  return PRINT_FAILED;
}

void viewerprint_install() {
  dispatch_hooks.print_text = [](int kind) {
    QWidget *owner = QApplication::activeWindow();
    if (kind == 1) {
      (void)viewer_print_pane(&pane_results, owner, false);
      return;
    }
    Viewer *v = nullptr;
    for (QWidget *w = QApplication::focusWidget(); w && !v; w = w->parentWidget())
      if (auto *f = qobject_cast<ViewerFrame *>(w)) v = f->viewer();
    if (!v) v = viewer_first();
    if (v) (void)viewer_print_pane(&v->pane, owner, false);
  };
}
