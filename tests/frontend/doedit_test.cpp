// The Do-file Editor's windows on the fake back end: the framed editor's
// tabs, titles, Tools captions, status line, keys, limited paste, save
// names and formats, closing and placement; the preferences' font, tab
// stops and dialogs; the single-document window's titles, opening several
// files, limits, character moves, closing and destruction; Preview; the
// find dialogs' mnemonic labels and Replace All's count over its window.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QtTest>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "editors/doefile.h"
#include "editors/doerun.h"
#include "engine/core/tmpfiles.h"
#include "engine/session/filelayer.h"
#include "frontend/editors/doeframe.h"
#include "frontend/editors/doewindow.h"
#include "frontend/shell/handles.h"
#include "platform/settings_store.h"
#include "qt_turns.h"
#include "support/files.h"
#include "w/keyq_text.h"
#include "viewer/viewer.h"
#include "w/fontdefaults.h"
#include "w/keyqueue.h"
#include "w/uifake.h"
#include "w/winpos.h"
#include "w/winprefs.h"

namespace {


QString caption(QAction *a) { return a->text().section('\t', 0, 0).remove('&'); }
QString last_box() { return ui_fake().boxes.empty() ? "" : QString::fromStdString(ui_fake().boxes.back().text); }

QList<DoeWindow *> single_windows() {
  QList<DoeWindow *> out;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *d = qobject_cast<DoeWindow *>(w); d && d->isVisible()) out << d;
  return out;
}

void flush_deletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

}  // namespace

class DoEditWindowsTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  std::string d_;

  CDoFileEditor *frame() {
    auto *f = new CDoFileEditor(1);
    f->resize(600, 400);
    f->show();
    return f;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    d_ = dir_.path().toStdString();
    setenv("NUVRATMP", d_.c_str(), 1);
    setenv("NUVRA_PREFS_DIR", (d_ + "/prefs").c_str(), 1);
    QVERIFY(tmp_init_dir());
    QVERIFY(!keyq_alloc(nullptr));
    ui_fake_install(true);
    doedit_frontend_install();
    test_write_file(d_ + "/f.do", "display 1\r\ndisplay 2\r\n");
  }

  void init() {
    ui_fake().boxes.clear();
    ui_fake().calls.clear();
    ui_fake().file_answers.clear();
    ui_fake().exit_answers.clear();
    ui_fake().box_answers.clear();
    keyq_reset();
  }

  void cleanup() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->property("doedit").toInt() == 1) {
        if (auto *f = qobject_cast<CDoFileEditor *>(w))
          for (CDoFileView *v : f->views()) v->document()->setModified(false);
        if (auto *s = qobject_cast<DoeWindow *>(w)) s->edit()->document()->setModified(false);
        w->close();
      }
    flush_deletes();
  }

  void framedTabsAndFrames() {
    CDoFileEditor *f = frame();
    f->OnCommand(57600);
    f->OnCommand(57600);
    ui_fake().file_answers.push_back({d_ + "/f.do", 0});
    f->OnCommand(57601);
    QTabWidget *t = f->tabs();
    QCOMPARE(t->count(), 3);
    QCOMPARE(t->tabText(0), QString("Untitled1.do"));
    QCOMPARE(t->tabText(1), QString("Untitled2.do"));
    QCOMPARE(t->tabText(2), QString("f.do"));
    QCOMPARE(f->windowTitle(), QString("Nuvra Do-File Editor - f.do"));
    QCOMPARE(f->GetActiveEditView()->toPlainText(), QString("display 1\ndisplay 2\n"));
    f->OnCommand(57600);
    QCOMPARE(t->tabText(3), QString("Untitled3.do"));
    // Opening f.do again activates its tab.
    ui_fake().file_answers.push_back({d_ + "/f.do", 0});
    f->OnCommand(57601);
    QCOMPARE(t->count(), 4);
    QCOMPARE(t->currentIndex(), 2);
    // `doedit f.do` twice: two frames, one document each.
    const UiId a = doeframe_create(), b = doeframe_create();
    QVERIFY(a && b && a != b);
    QVERIFY(doeframe_open_file(a, (d_ + "/f.do").c_str()));
    QVERIFY(doeframe_open_file(b, (d_ + "/f.do").c_str()));
    for (UiId id : {a, b}) {
      auto *g = qobject_cast<CDoFileEditor *>(handle_widget(id));
      QVERIFY(g);
      QCOMPARE(g->tabs()->count(), 1);
      QCOMPARE(g->tabs()->tabText(0), QString("f.do"));
      g->show();
    }
    // A file that cannot be read leaves no tab named for it: another tab
    // added for it is closed, a new frame's only tab stays untitled.
    const std::string missing = d_ + "/nosuch.do";
    QVERIFY(!doeframe_open_file(a, missing.c_str()));
    QCOMPARE(last_box(), QString::fromStdString("Could not open\r\n" + missing + "\r\nfor reading."));
    auto *ga = qobject_cast<CDoFileEditor *>(handle_widget(a));
    flush_deletes();
    QCOMPARE(ga->tabs()->count(), 1);
    QCOMPARE(ga->tabs()->tabText(0), QString("f.do"));
    const UiId c = doeframe_create();
    QVERIFY(!doeframe_open_file(c, missing.c_str()));
    auto *gc = qobject_cast<CDoFileEditor *>(handle_widget(c));
    QCOMPARE(gc->tabs()->count(), 1);
    QCOMPARE(gc->tabs()->tabText(0), QString("Untitled1.do"));
    QVERIFY(gc->GetActiveEditView()->toPlainText().isEmpty());
  }

  void toolsCaptionStatusAndKeys() {
    CDoFileEditor *f = frame();
    CDoFileView *v = f->NewDocument();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QCOMPARE(f->status_text(), QString("line number: 1"));
    v->setPlainText("display 1\ndisplay 2\ndisplay 3");
    QTextCursor c = v->textCursor();
    c.setPosition(0);
    v->setTextCursor(c);
    QCOMPARE(caption(f->action(32846)), QString("Do"));
    QVERIFY(!f->action(32848)->isEnabled());
    c.setPosition(12);
    c.setPosition(14, QTextCursor::KeepAnchor);
    v->setTextCursor(c);
    QCOMPARE(caption(f->action(32846)), QString("Do Selected Lines"));
    QVERIFY(f->action(32848)->isEnabled());
    QCOMPARE(f->status_text(), QString("line number: 2"));
    c.setPosition(25);
    v->setTextCursor(c);
    QCOMPARE(f->status_text(), QString("line number: 3"));
    // Ctrl+D runs the text.
    f->activateWindow();
    v->setFocus();
    QTest::keyClick(v, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(queued(), "do \"" + doe_session_dofile() + "\"\r");
    QCOMPARE(test_read_file(doe_session_dofile()), std::string("display 1\r\ndisplay 2\r\ndisplay 3\r\n"));
    // Enter with auto-indent keeps the line's leading blanks.
    doedit_autoindent = true;
    v->setPlainText("  \tx");
    v->moveCursor(QTextCursor::End);
    QTest::keyClick(v, Qt::Key_Return);
    QCOMPARE(v->toPlainText(), QString("  \tx\n  \t"));
    doedit_autoindent = false;
  }

  void limitedPaste() {
    CDoFileEditor *f = frame();
    CDoFileView *v = f->NewDocument();
    v->setPlainText(QString(DOE_LIMIT - 6, 'x'));
    ui_fake().clipboard = "0123456789";
    QTextCursor c = v->textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    v->setTextCursor(c);
    f->OnCommand(57637);
    QCOMPARE(v->document()->characterCount() - 1, (int)DOE_LIMIT - 1);
    QVERIFY(ui_fake().boxes.empty());
    v->setPlainText(QString(DOE_LIMIT - 6, 'x'));
    v->document()->setModified(false);
    v->setFocus();
    QTest::keyClick(v, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(v->document()->characterCount() - 1, (int)DOE_LIMIT - 6);
    QCOMPARE(last_box(), QString("Could not paste text\r\nbecause the Do-file Editor may only contain 131071 bytes"));
    QVERIFY(v->document()->isModified());
  }

  void saveNamesFormatsAndQuestions() {
    CDoFileEditor *f = frame();
    CDoFileView *v = f->NewDocument();
    v->setPlainText("x\ny");
    const struct {
      std::string typed;
      int filter;
      std::string written;
      bool rich;
    } cases[] = {
        {d_ + "/prog", 1, d_ + "/prog.ado", false},
        {d_ + "/notes.RTF", 7, d_ + "/notes.RTF", false},
        {d_ + "/notes.rtf", 0, d_ + "/notes.rtf", true},
        {d_ + "/a.txt", 0, d_ + "/a.txt", false},
    };
    for (const auto &c : cases) {
      ui_fake().file_answers.push_back({c.typed, c.filter});
      QVERIFY(f->SaveAs(v));
      const std::string bytes = test_read_file(c.written);
      QCOMPARE(bytes.substr(0, 5) == "{\\rtf", c.rich);
      if (!c.rich) QCOMPARE(bytes, std::string("x\r\ny"));
      QCOMPARE(v->title, QString::fromStdString(doe_title_of(c.written)));
    }
    // A no-break space is written back as it was read.
    test_write_file(d_ + "/nb.do", "a\xa0" "b\r\n");
    QVERIFY(f->OpenFile(QString::fromStdString(d_ + "/nb.do")));
    QVERIFY(f->Save(f->GetActiveEditView()));
    QCOMPARE(test_read_file(d_ + "/nb.do"), std::string("a\xa0" "b\r\n"));
    f->tabs()->setCurrentWidget(v);
    // An existing name asks; No shows the dialog again.
    ui_fake().file_answers.push_back({d_ + "/a.txt", 0});
    ui_fake().file_answers.push_back({d_ + "/b.txt", 0});
    ui_fake().box_answers.push_back(1);
    QVERIFY(f->SaveAs(v));
    QCOMPARE(last_box(), QString::fromStdString("The file " + d_ + "/a.txt already exists. Do you want to replace it?"));
    QCOMPARE(QString::fromStdString(ui_fake().boxes.back().caption), QString("Nuvra 10"));
    QCOMPARE(v->path, QString::fromStdString(d_ + "/b.txt"));

    // Closing a modified untitled document asks, in a Yes / No / Cancel
    // box owned by the document's view; Yes, then a cancelled save dialog,
    // keeps it.
    CDoFileView *u = f->NewDocument();
    u->setPlainText("y");
    u->document()->setModified(true);
    ui_fake().exit_answers.push_back(6);
    ui_fake().calls.clear();
    f->CloseDocument(u);
    QCOMPARE(f->tabs()->indexOf(u) >= 0, true);
    QCOMPARE(QString::fromStdString(ui_fake().calls.front()),
             QString("yes_no_cancel_box(%1,The file Untitled2.do has been modified. Do you want to save changes?,Nuvra 10)")
                 .arg(handle_of(u)));

    // Rich Text written and read back keeps the text, the face and bold.
    CDoFileView *r = f->NewDocument();
    QTextCursor c(r->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({"Liberation Mono"});
    bold.setFontPointSize(12);
    c.insertText("plain ");
    c.insertText("strong", bold);
    c.insertText("\nnext");
    ui_fake().file_answers.push_back({d_ + "/r.rtf", 0});
    QVERIFY(f->SaveAs(r));
    QVERIFY(f->OpenFile(QString::fromStdString(d_ + "/r.rtf")));
    CDoFileView *back = f->GetActiveEditView();
    QCOMPARE(back->toPlainText(), QString("plain strong\nnext"));
    const RtfDoc doc = doe_document_of(back);
    bool found = false;
    for (const RtfRun &run : doc.runs)
      if (doc.text.substr((size_t)run.start, 6) == "strong") {
        found = true;
        QVERIFY(run.bold);
        QCOMPARE(run.points, 12);
        QCOMPARE(QString::fromStdString(run.face), QString("Liberation Mono"));
      }
    QVERIFY(found);
  }

  // The File menu shows the application's recent files, latest first, in
  // place of its "Recent File" item; one picked opens as a document, one
  // that no longer opens leaves the list.
  void fileMenuListsTheRecentFiles() {
    const std::string g = d_ + "/g.do", h = d_ + "/h.do";
    test_write_file(g, "display 3\r\n");
    test_write_file(h, "display 4\r\n");
    CDoFileEditor *f = frame();
    QVERIFY(f->OpenFile(QString::fromStdString(g)));
    QVERIFY(f->OpenFile(QString::fromStdString(h)));
    QMenu *file = qobject_cast<QMenu *>(f->action(57600)->parent());
    QVERIFY(file);
    auto items = [file] {
      QStringList out;
      bool in = false;
      for (QAction *a : file->actions()) {
        if (a->text() == "P&rint Setup...") in = true;
        else if (a->text() == "E&xit") in = false;
        else if (in && a->isVisible()) out << (a->isSeparator() ? "-" : a->objectName() + " " + a->text());
      }
      return out;
    };
    emit file->aboutToShow();
    const QStringList shown = items();
    QVERIFY2(shown.size() >= 4 && shown.size() <= 6, qPrintable(shown.join('|')));
    QCOMPARE(shown.first(), QString("-"));
    QCOMPARE(shown.last(), QString("-"));
    QCOMPARE(shown[1], QString::fromStdString("id57616 &1 " + h));
    QCOMPARE(shown[2], QString::fromStdString("id57617 &2 " + g));
    for (int i = 3; i < shown.size() - 1; ++i) QVERIFY2(shown[i].startsWith(QString("id%1 &%2 ").arg(57615 + i).arg(i)), qPrintable(shown[i]));
    // The second opens again, in this frame.
    const int tabs = f->tabs()->count();
    f->findChild<QAction *>("id57617")->trigger();
    QCOMPARE(f->tabs()->count(), tabs + 1);
    QCOMPARE(f->tabs()->tabText(tabs), QString("g.do"));
    emit file->aboutToShow();
    QCOMPARE(items()[1], QString::fromStdString("id57616 &1 " + g));
    // Gone from the disk, it leaves the list when picked.
    QVERIFY(std::remove(g.c_str()) == 0);
    f->findChild<QAction *>("id57616")->trigger();
    emit file->aboutToShow();
    QCOMPARE(items()[1], QString::fromStdString("id57616 &1 " + h));
    QVERIFY(!items().join(' ').contains(QString::fromStdString(g)));
  }

  // The toolbar's buttons are 18 by 18 pictures, each command's text its
  // tip, and at the frame's default width on a large and a small screen the
  // whole bar shows, Run and Do too, with nothing left for the overflow.
  void toolbarPicturesFitTheDefaultWidth() {
    const int ids[] = {57600, 57601, 57603, 57607, 57636, 57635, 57634, 57637, 57643, 57644, 32850, 32847, 32846};
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
      WinMetrics m = ui_fake().metrics;
      m.screen_w = screen.width(), m.screen_h = screen.height();
      winpos_defaults(m);
      int16_t show, x, y, cx, cy;
      winpos_get(WIN_DOE, &show, &x, &y, &cx, &cy);
      auto *f = new CDoFileEditor(1);
      // The placement is the outer rectangle: a window border takes a few
      // pixels of it.
      f->resize(cx - 12, cy);
      f->show();
      QVERIFY(QTest::qWaitForWindowExposed(f));
      auto *bar = f->findChild<QToolBar *>("Standard");
      QVERIFY(bar);
      QCOMPARE(bar->iconSize(), QSize(18, 18));
      const QList<QAction *> actions = bar->actions();
      QCOMPARE(actions.size(), (qsizetype)std::size(ids));
      for (int i = 0; i < (int)std::size(ids); ++i) {
        QAction *a = actions[i];
        const QString where = QString("%1 at %2: %3").arg(screen.width()).arg(cx).arg(a->text());
        QCOMPARE(a->objectName(), QString("button%1").arg(ids[i]));
        QVERIFY2(!a->icon().isNull(), qPrintable(where));
        QCOMPARE(a->toolTip(), a->text());
        QWidget *b = bar->widgetForAction(a);
        QVERIFY2(b && b->isVisible() && bar->rect().contains(b->geometry()), qPrintable(where));
      }
      auto *more = bar->findChild<QToolButton *>("qt_toolbar_ext_button");
      QVERIFY(!more || !more->isVisible());
      f->close();
      flush_deletes();
    }
  }

  // The toolbar's right-click menu sends 35001, which shows the Customize
  // sheet modally with its Commands page over the menu bar's categories.
  void toolbarMenuOpensTheCustomizeSheet() {
    CDoFileEditor *f = frame();
    auto *bar = f->findChild<QToolBar *>("Standard");
    QVERIFY(bar);
    QStringList categories, tools, pages;
    bool modal = false, menu_seen = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible() && m->objectName() == "ToolbarMenu") {
          menu_seen = true;
          m->setActiveAction(m->actions().value(0));
          QTest::keyClick(m, Qt::Key_Return);
          return;
        }
        if (w->objectName() != "CustomizeSheet" || !w->isVisible()) continue;
        poll.stop();
        modal = w->isModal() && w->parentWidget() == f;
        auto *t = w->findChild<QTabWidget *>("CustomizePages");
        for (int i = 0; t && i < t->count(); ++i) pages << t->tabText(i);
        auto *c = w->findChild<QListWidget *>("Categories");
        auto *list = w->findChild<QListWidget *>("Commands");
        for (int i = 0; c && i < c->count(); ++i) categories << c->item(i)->text();
        if (c && list) {
          c->setCurrentRow(3);
          for (int i = 0; i < list->count(); ++i) tools << list->item(i)->text();
        }
        static_cast<QDialog *>(w)->reject();
        return;
      }
    });
    poll.start();
    qt_turns_until([] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "CustomizeSheet" && w->isVisible()) return false;
      return true;
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), bar->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(bar, &click);
    poll.stop();
    QVERIFY(menu_seen);
    QVERIFY(modal);
    QCOMPARE(pages, (QStringList{"&Commands", "&Options"}));
    QCOMPARE(categories, (QStringList{"File", "Edit", "Search", "Tools", "All Commands", "Built-in Menus",
                                      "New Menu"}));
    QCOMPARE(tools, (QStringList{"Do", "Run", "Do Selection", "Do to Bottom", "Preview File in Viewer"}));
  }

  // Yes on the save question closes only what was saved.  A save into a
  // folder that was removed, and one whose write fails on the way to the
  // disk (the sync seam: a lost device, which a read-only folder would not
  // give root), keep the document open, modified and named as before, and
  // the old file whole; the frame's close and the single-document window's
  // Save do the same.
  void aFailedSaveKeepsTheDocument() {
    const std::string gone = d_ + "/gone";
    const std::string kept = d_ + "/kept.do";
    struct Case {
      const char *what;
      bool titled;    // the document has a file of its own
      bool fault;     // the write fails at the sync (else: the folder is gone)
      bool by_frame;  // asked by the frame's close, not the tab's
    };
    const Case cases[] = {
        {"titled, folder removed", true, false, false},
        {"titled, write fault", true, true, false},
        {"untitled, folder removed", false, false, false},
        {"untitled, write fault", false, true, false},
        {"the frame's close, write fault", true, true, true},
    };
    for (const Case &c : cases) {
      const QString what = c.what;
      QVERIFY2(QDir().mkpath(QString::fromStdString(gone)), c.what);
      test_write_file(gone + "/g.do", "old\r\n");
      test_write_file(kept, "old\r\n");
      const std::string file = c.fault ? kept : gone + "/g.do";
      CDoFileEditor *f = frame();
      CDoFileView *v = nullptr;
      if (c.titled) {
        QVERIFY2(f->OpenFile(QString::fromStdString(file)), c.what);
        v = f->GetActiveEditView();
      } else {
        v = f->NewDocument();
      }
      QVERIFY2(v, c.what);
      const QString title = v->title;
      v->setPlainText("new text");
      v->document()->setModified(true);
      if (!c.fault) {
        QVERIFY2(std::remove((gone + "/g.do").c_str()) == 0 && rmdir(gone.c_str()) == 0, c.what);
      } else {
        file_sync_hook = [](int) {
          errno = EIO;
          return -1;
        };
      }
      ui_fake().boxes.clear();
      if (!c.titled) {
        ui_fake().file_answers.push_back({file, 0});
        // Yes to replacing the file that is there.
        if (c.fault) ui_fake().box_answers = {0};
      }
      ui_fake().exit_answers = {6};
      if (c.by_frame)
        QVERIFY2(!f->close(), c.what);
      else
        f->CloseDocument(v);
      file_sync_hook = nullptr;
      QVERIFY2(f->tabs()->indexOf(v) >= 0, c.what);
      QVERIFY2(v->document()->isModified(), c.what);
      QCOMPARE(v->toPlainText(), QString("new text"));
      QCOMPARE(v->title, title);
      QCOMPARE(f->tabs()->tabText(f->tabs()->indexOf(v)), title);
      QCOMPARE(v->untitled, !c.titled);
      if (c.titled) QCOMPARE(v->path, QString::fromStdString(file));
      QCOMPARE(last_box(), QString::fromStdString("Could not open\r\n" + file + "\r\nfor writing."));
      if (c.fault) QCOMPARE(test_read_file(kept), std::string("old\r\n"));
      QVERIFY2(!QFile::exists(QString::fromStdString(gone + "/g.do")) || c.fault, c.what);
      v->document()->setModified(false);
      QVERIFY(f->close());
      flush_deletes();
      (void)what;
    }
    // The single-document window's Save leaves the old file as it was too.
    DoeWindow *w = doewindow_open(true, kept.c_str());
    QVERIFY(w);
    w->edit()->setPlainText("new text");
    w->edit()->document()->setModified(true);
    file_sync_hook = [](int) {
      errno = EIO;
      return -1;
    };
    QCOMPARE(w->Save(), 1);
    file_sync_hook = nullptr;
    QVERIFY(w->edit()->document()->isModified());
    QCOMPARE(test_read_file(kept), std::string("old\r\n"));
    w->edit()->document()->setModified(false);
    QVERIFY(w->close());
    flush_deletes();
  }

  void closingAsksEachAndKeepsPlacement() {
    CDoFileEditor *f = frame();
    CDoFileView *one = f->NewDocument();
    one->setPlainText("1");
    one->document()->setModified(true);
    CDoFileView *two = f->NewDocument();
    two->setPlainText("2");
    two->document()->setModified(true);
    ui_fake().exit_answers = {7, 2};
    QVERIFY(!f->close());
    QCOMPARE(f->tabs()->count(), 1);
    QCOMPARE(f->GetActiveEditView(), one);
    f->setGeometry(40, 50, 500, 300);
    // The placement kept is the frame's outer rectangle, borders included.
    const QRect r = f->frameGeometry();
    ui_fake().exit_answers = {7};
    QVERIFY(f->close());
    int16_t show, x, y, cx, cy;
    winpos_get(WIN_DOE, &show, &x, &y, &cx, &cy);
    QCOMPARE((int)show, 1);
    QCOMPARE(QRect(x, y, cx, cy), r);
    flush_deletes();
  }

  void preferencesFontTabsAndDialogs() {
    font_doedit_reset_flags();
    CDoFileEditor *f = frame();
    CDoFileView *a = f->NewDocument();
    CDoFileView *b = f->NewDocument();
    QCOMPARE(a->font().family(), QString("Liberation Mono"));
    QCOMPARE(a->font().pointSize(), 10);
    QCOMPARE(a->tabStopDistance(), 6.0 * a->logicalDpiX() / 12);
    a->setPlainText("x");
    a->document()->setModified(true);
    b->document()->setModified(false);
    QTimer::singleShot(0, f, [f] {
      auto *d = f->findChild<DoePrefsDialog *>();
      QVERIFY(d);
      d->size->setText("14");
      d->ok();
    });
    qt_turns_until([f] {
      auto *d = f->findChild<DoePrefsDialog *>();
      return !d || !d->isVisible();
    });
    f->OnCommand(32839);
    for (CDoFileView *v : {a, b}) QCOMPARE(v->font().pointSize(), 14);
    QVERIFY(a->document()->isModified());
    QVERIFY(!b->document()->isModified());
    char buf[64];
    QCOMPARE(QString(reg_read_setting("DoEdwind", "Exists", "", buf, sizeof buf)), QString("Exists"));
    QCOMPARE(QString(reg_read_setting("DoEdwind", "Size", "", buf, sizeof buf)), QString("14"));
    QCOMPARE(QString(reg_read_setting("DoEdwind", "Ntabs", "", buf, sizeof buf)), QString("6"));
    QCOMPARE(QString(reg_read_setting("DoEdwind", "Facename", "", buf, sizeof buf)), QString("Liberation Mono"));
    QCOMPARE(QString(reg_read_setting("DoEditor", "Autoindent", "", buf, sizeof buf)), QString("no"));
    QCOMPARE(QString(reg_read_setting("DoEditor", "Autosave", "", buf, sizeof buf)), QString("no"));
    // A size that is not an integer keeps the framed dialog open.
    DoePrefsDialog framed(f, true);
    framed.size->setText("big");
    framed.ok();
    QCOMPARE(framed.result(), 0);
    QCOMPARE(last_box(), QString("Please enter an integer."));

    // The single window's Cancel undoes a ticked Auto-indent.
    DoeWindow *w = doewindow_open(true, nullptr);
    QVERIFY(w);
    doedit_autoindent = false;
    QTimer::singleShot(0, w, [w] {
      auto *d = w->findChild<DoePrefsDialog *>();
      QVERIFY(d);
      d->autoindent->setChecked(true);
      QVERIFY(doedit_autoindent);
      for (QPushButton *p : d->findChildren<QPushButton *>())
        if (p->text() == "&Cancel") p->click();
    });
    qt_turns_until([w] {
      auto *d = w->findChild<DoePrefsDialog *>();
      return !d || !d->isVisible();
    });
    w->OnCommand(106);
    QVERIFY(!doedit_autoindent);
    // Fixed-pitch scalable families only.
    const QStringList fams = doe_font_families();
    QVERIFY(fams.contains("Liberation Mono"));
    QVERIFY(!fams.contains("Liberation Sans"));
    font_doedit_reset_flags();
  }

  void singleWindow() {
    // Reading the window settings again with an editor open and a stored
    // non-zero state opens a single-document window.
    CDoFileEditor *f = frame();
    f->NewDocument();
    const int16_t rec[5] = {1, 30, 40, 400, 300};
    winrec_write(rec, 5, "DoeWin");
    const int before = single_windows().size();
    prefs_windows_load();
    QCOMPARE(single_windows().size(), before + 1);
    DoeWindow *w = single_windows().last();
    QCOMPARE(w->status_text(), QString("Line number: 1"));
    const int n = DoeWindow::counter;
    QCOMPARE(w->windowTitle(), QString("Untitled%1.do").arg(n));
    w->close();
    flush_deletes();
    DoeWindow *next = doewindow_open(true, nullptr);
    QCOMPARE(next->windowTitle(), QString("Untitled%1.do").arg(n + 1));

    // Open of three files fills this window and opens two more.
    for (const char *name : {"/a.do", "/b.do", "/c.do"}) test_write_file(d_ + name, std::string("* ") + name);
    const int windows = single_windows().size();
    ui_fake().file_answers.push_back({d_ + "/a.do", 0, {d_ + "/b.do", d_ + "/c.do"}});
    next->OnCommand(160);
    QCOMPARE(next->windowTitle(), QString("a.do"));
    QCOMPARE(single_windows().size(), windows + 2);
    QStringList titles;
    for (DoeWindow *s : single_windows()) titles << s->windowTitle();
    QVERIFY(titles.contains("b.do") && titles.contains("c.do"));
    QCOMPARE(next->edit()->toPlainText(), QString("* /a.do"));

    // The limit: 131072 bytes refused, 131071 opened; typing at the limit;
    // Insert File past it.
    test_write_file(d_ + "/big.do", std::string(DOE_LIMIT + 1, 'b'));
    test_write_file(d_ + "/full.do", std::string(DOE_LIMIT, 'f'));
    QVERIFY(!next->ReadFile(QString::fromStdString(d_ + "/big.do"), false, false));
    QCOMPARE(last_box(), QString::fromStdString("Could not open file\r\n" + d_ + "/big.do\r\nbecause it is larger than 131071 bytes"));
    QVERIFY(next->ReadFile(QString::fromStdString(d_ + "/full.do"), false, false));
    next->edit()->moveCursor(QTextCursor::End);
    ui_fake().boxes.clear();
    QTest::keyClick(next->edit(), Qt::Key_X);
    QCOMPARE(next->edit()->document()->characterCount() - 1, (int)DOE_LIMIT);
    QCOMPARE(last_box(), QString("You have reached the maximum number of characters\r\n"
                                 "that the Do-file Editor can hold (131071 bytes).  No more\r\n"
                                 "text may be inserted."));
    ui_fake().file_answers.push_back({d_ + "/a.do", 0});
    next->OnCommand(162);
    QCOMPARE(last_box(), QString::fromStdString("Could not insert file\r\n" + d_ +
                                                "/a.do\r\nbecause the Do-file Editor may only contain 131071 bytes"));

    // Move character left between a and b.
    next->edit()->setPlainText("abc");
    QTextCursor c = next->edit()->textCursor();
    c.setPosition(1);
    next->edit()->setTextCursor(c);
    next->OnCommand(99);
    QCOMPARE(next->edit()->toPlainText(), QString("bac"));
    QCOMPARE(next->edit()->textCursor().position(), 0);

    // Closing modified asks; Save with a cancelled dialog keeps it.
    ui_fake().exit_answers = {6};
    ui_fake().calls.clear();
    QVERIFY(!next->close());
    QVERIFY(ui_fake().count("exit_save_dialog") == 1);
    QCOMPARE(QString::fromStdString(ui_fake().calls.front()),
             QString("exit_save_dialog(Save changes to Do-file Editor before exiting?,Save changes)"));
    // Destroying deletes the session do-file and sets the state to 0.
    test_write_file(doe_session_dofile(), "x");
    next->edit()->document()->setModified(false);
    QVERIFY(next->close());
    flush_deletes();
    QVERIFY(!QFile::exists(QString::fromStdString(doe_session_dofile())));
    int16_t show, x, y, cx, cy;
    winpos_get(WIN_DOE, &show, &x, &y, &cx, &cy);
    QCOMPARE((int)show, 0);
  }

  void singleFindAndRun() {
    DoeWindow *w = doewindow_open(true, nullptr);
    w->edit()->setPlainText("ab x ab");
    w->OnCommand(168);
    auto *d = w->findChild<DoeFindDialog *>();
    QVERIFY(d);
    d->find->setText("ab");
    d->next->click();
    QCOMPARE(w->edit()->textCursor().selectionStart(), 0);
    d->next->click();
    QCOMPARE(w->edit()->textCursor().selectionStart(), 5);
    w->OnCommand(90);
    QCOMPARE(last_box(), QString("Nuvra has finished searching the document"));
    d->close();
    // Do Selection runs the whole lines with their break.
    w->edit()->setPlainText("one\ntwo\nthree");
    QTextCursor c = w->edit()->textCursor();
    c.setPosition(5);
    c.setPosition(6, QTextCursor::KeepAnchor);
    w->edit()->setTextCursor(c);
    w->OnCommand(108);
    QCOMPARE(queued(), "do \"" + doe_session_dofile() + "\"\r");
    QCOMPARE(test_read_file(doe_session_dofile()), std::string("two\r\n"));
    QCOMPARE(w->edit()->textCursor().selectionStart(), 4);
    QCOMPARE(w->edit()->textCursor().selectionEnd(), 8);
  }

  // Replace All reports its count in a box over the editor's window, and
  // the dialogs' field labels take their "&" as the mnemonic of the field
  // after them (Alt and the letter go to it), not as a character.
  void replaceAllCountOverTheWindowAndMnemonicLabels() {
    DoeWindow *w = doewindow_open(true, nullptr);
    w->edit()->setPlainText("a");
    w->OnCommand(92);
    auto *d = w->findChild<DoeFindDialog *>();
    QVERIFY(d);
    const QList<QLabel *> labels = d->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels[0]->text(), QString("Fi&nd what:"));
    QCOMPARE(labels[0]->buddy(), d->find);
    QCOMPARE(labels[1]->text(), QString("Re&place with:"));
    QCOMPARE(labels[1]->buddy(), d->repl);
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    d->repl->setFocus();
    QTest::keyClick(d, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), d->find);
    QTest::keyClick(d, Qt::Key_P, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), d->repl);
    d->find->setText("a");
    d->repl->setText("b");
    d->replace_all->click();
    QCOMPARE(w->edit()->toPlainText(), QString("b"));
    QCOMPARE(last_box(), QString("1 changes made."));
    QCOMPARE(ui_fake().boxes.back().owner, handle_of(w));
    d->close();
  }

  void autoSaveAndGoToLine() {
    doedit_autosave = true;
    // Framed: an untitled modified document offers the save dialog and runs
    // whatever the answer.
    CDoFileEditor *f = frame();
    CDoFileView *v = f->NewDocument();
    v->setPlainText("display 1");
    v->document()->setModified(true);
    f->OnCommand(32846);
    QCOMPARE(ui_fake().count("file_dialog"), 1);
    QCOMPARE(queued(), "do \"" + doe_session_dofile() + "\"\r");
    // Single window: a cancelled Save As runs nothing.
    keyq_reset();
    DoeWindow *w = doewindow_open(true, nullptr);
    w->edit()->setPlainText("display 2");
    w->OnCommand(142);
    QCOMPARE(ui_fake().count("file_dialog"), 2);
    QCOMPARE(queued(), std::string());
    doedit_autosave = false;

    // Go to Line: a non-number beeps and keeps the dialog; 9999 of 20
    // lines goes to the last.
    {
      DoeGotoDialog d(f, 1, 20);
      QCOMPARE(d.field()->maxLength(), 5);
      d.field()->setText("x");
      d.ok();
      QCOMPARE(ui_fake().count("beep"), 1);
      QCOMPARE(d.result(), 0);
      d.field()->setText("9999");
      d.ok();
      QCOMPARE(d.result(), (int)QDialog::Accepted);
      QCOMPARE(d.line(), 9999u);
    }
    v->setPlainText(QString(19, '\n') + "last");
    QTimer::singleShot(0, f, [f] {
      auto *g = f->findChild<DoeGotoDialog *>();
      QVERIFY(g);
      g->field()->setText("9999");
      g->ok();
    });
    qt_turns_until([f] {
      auto *g = f->findChild<DoeGotoDialog *>();
      return !g || !g->isVisible();
    });
    f->OnCommand(32843);
    QCOMPARE(v->textCursor().position(), 19);
  }

  void previewSavedAndUnsaved() {
    ui_fake_install(false);
    std::vector<std::pair<std::string, int>> links;
    viewer_set_goto_tap([](void *u, const char *link, int kind) {
      static_cast<std::vector<std::pair<std::string, int>> *>(u)->push_back({link, kind});
    }, &links);
    CDoFileEditor *f = frame();
    QVERIFY(f->OpenFile(QString::fromStdString(d_ + "/f.do")));
    f->OnCommand(32850);
    QCOMPARE((int)links.size(), 1);
    QCOMPARE(links[0].first, "\"" + d_ + "/f.do\"");
    QCOMPARE(links[0].second, 19);
    CDoFileView *u = f->NewDocument();
    u->setPlainText("x");
    f->OnCommand(32850);
    QCOMPARE((int)links.size(), 1);
    QCOMPARE(last_box(), QString("File must be saved before previewing!"));
    QCOMPARE(QString::fromStdString(ui_fake().boxes.back().caption), QString("Error"));
    viewer_set_goto_tap(nullptr, nullptr);
    ui_fake_install(true);
  }
};

QTEST_MAIN(DoEditWindowsTest)
#include "doedit_test.moc"
