// The main frame on the offscreen platform: what creation builds, the
// built-in and stored layouts, pane sizes, the docking preferences, the
// floating frames, the focus between panes, the locks over real widgets,
// minimize and restore, pending graph paths and the title.
#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "engine/session/settings.h"
#include "frontend/shell/appicons.h"
#include "frontend/shell/autohide.h"
#include "frontend/shell/childframe.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frame_test_main.h"
#include "frontend/shell/qtbackend.h"
#include "platform/settings_store.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"
#include "w/winpos.h"
#include "w/winprefs.h"

namespace {

// The boxes shown, recorded in place of the real ones.
std::vector<std::string> boxes;
UiBackend recording;

int record_box(int, const char *, const char *text) {
  boxes.push_back(text ? text : "");
  return 0;
}

void store_layout(const char *name, const QByteArray &state, const char *panes) {
  const QByteArray key = QByteArray("DockingPaneLayouts\\") + name;
  QVERIFY(!reg_write_setting(key.constData(), "state", state.constData()));
  QVERIFY(!reg_write_setting(key.constData(), "panes", panes));
}

QByteArray stored_state(const char *name) {
  std::vector<char> buf(1 << 20);
  const QByteArray key = QByteArray("DockingPaneLayouts\\") + name;
  return reg_read_setting(key.constData(), "state", nullptr, buf.data(), buf.size())
             ? QByteArray(buf.data())
             : QByteArray();
}

}  // namespace

class MainFrameTest : public QObject {
  Q_OBJECT
  QString prefs;
  std::unique_ptr<MainFrame> frame;

  MainFrame *make(bool show = true) {
    frame.reset();
    frame = std::make_unique<MainFrame>();
    if (show && !show_frame(frame.get(), 780, 560)) return nullptr;
    return frame.get();
  }
  QDockWidget *pane(int id) { return frame->pane(id); }
  // After a drop on the right side's guide: the guides gone, the pane docked
  // at the frame's right; then floated again for the next drag.
  static void docked_right_then_floating(MainFrame *f, QDockWidget *d) {
    settle();
    QVERIFY(!f->GuidesShown());
    QVERIFY(!d->isFloating());
    QCOMPARE(f->dockWidgetArea(d), Qt::RightDockWidgetArea);
    d->setFloating(true);
    settle();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

 private slots:
  void initTestCase() {
    qt_backend_install();
    QVERIFY(!keyq_alloc(nullptr));
    recording = ui();
    recording.message_box = record_box;
    ui_set_backend(&recording);
    std::snprintf(gui_base_title, sizeof gui_base_title, "%s", GUI_PRODUCT_TITLE);
  }
  void cleanupTestCase() {
    frame.reset();
    qt_backend_remove();
  }
  void init() {
    frame.reset();
    QDir(prefs).removeRecursively();
    boxes.clear();
    dockable = 1, floatwindows = 0, locksplitters = 0, pinnable = 0, floatresults = 0, dockingguides = 0;
    winpos.large_screen = false;
  }

  void creationBuildsBarsPanesAndHandles() {
    keyq_push_string("left over\r");
    MainFrame *f = make(false);
    QVERIFY(!keyq_not_empty());
    QVERIFY(f->findChild<QStatusBar *>("StatusBar"));
    QVERIFY(f->findChild<QToolBar *>("Nuvra Toolbar"));
    const std::pair<int, const char *> rows[] = {{60001, "Command"}, {60002, "Variables"}, {60003, "Review"}};
    for (auto [id, title] : rows) {
      QVERIFY(pane(id));
      QCOMPARE(pane(id)->windowTitle(), QString(title));
      QCOMPARE(pane(id)->objectName(), QString(title));
    }
    QCOMPARE(f->command_window(), handle_of(pane(60001)->widget()));
    QCOMPARE(f->variables_window(), handle_of(pane(60002)->widget()));
    QCOMPARE(f->review_window(), handle_of(pane(60003)->widget()));
    QVERIFY(f->results_text_window() != 0);
    QVERIFY(f->results_status_bar() != 0);
    QVERIFY(f->toolbar_window() != 0);
    delete f->findChild<QToolBar *>("Nuvra Toolbar");
    QCOMPARE(f->toolbar_window(), 0u);
    delete f->results_child();
    QCOMPARE(f->results_status_bar(), 0u);
    QCOMPARE(f->results_text_window(), 0u);
  }

  // The main window's placement is its outer rectangle: the frame's corner,
  // title bar included, sits at the stored corner, the default layout keeps
  // the whole frame on the screen, and saving and reading the placement
  // again leaves the window where it was.
  void mainWindowPlacedByItsOuterRectangle() {
    MainFrame *f = make(false);
    const UiFrameOps *ops = ui_frame();
    QVERIFY(ops && ops->frame_move && ops->frame_rect && ops->frame_show);
    const UiId id = handle_of(f);
    const auto placement = [&] {
      int x = 0, y = 0, cx = 0, cy = 0;
      bool maximized = true;
      const bool got = ops->frame_rect(id, &x, &y, &cx, &cy, &maximized);
      return got && !maximized ? QRect(x, y, cx, cy) : QRect();
    };
    WinMetrics m{};
    ui().metrics(&m);
    winpos_defaults(m);
    const QRect def(winpos.main[0], winpos.main[1], winpos.main[2], winpos.main[3]);
    // Placed while hidden, as at start-up, then shown.
    ops->frame_move(id, def.x(), def.y(), def.width(), def.height());
    ops->frame_show(id, UI_SHOW_NORMAL);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    settle();
    QCOMPARE(f->frameGeometry(), def);
    QVERIFY(f->geometry().top() > def.top());
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(f->frameGeometry()));
    QCOMPARE(placement(), def);

    const QRect stored(30, 40, 600, 450);
    ops->frame_move(id, stored.x(), stored.y(), stored.width(), stored.height());
    settle();
    QCOMPARE(f->frameGeometry(), stored);
    // Each save and read of the window settings puts it back on the same spot.
    console_windows.main = id;
    for (int round = 0; round < 3; ++round) {
      prefs_windows_save();
      QCOMPARE(QRect(winpos.main[0], winpos.main[1], winpos.main[2], winpos.main[3]), stored);
      prefs_windows_load();
      settle();
      QCOMPARE(f->frameGeometry(), stored);
      QCOMPARE(placement(), stored);
    }
    f->LoadWindowState();
    settle();
    QCOMPARE(f->frameGeometry(), stored);
    console_windows.main = 0;
  }

  void firstStartBuildsBothLayoutsAndKeepsDefault() {
    MainFrame *f = make();
    QVERIFY(f);
    QVERIFY(!stored_state("CompactLayout").isEmpty());
    QVERIFY(!stored_state("DefaultLayout").isEmpty());
    QCOMPARE(f->dockWidgetArea(pane(60001)), Qt::BottomDockWidgetArea);
    QCOMPARE(f->dockWidgetArea(pane(60003)), Qt::LeftDockWidgetArea);
    QCOMPARE(f->dockWidgetArea(pane(60002)), Qt::LeftDockWidgetArea);
    QVERIFY(pane(60002)->y() > pane(60003)->y());
    for (int id : {60001, 60002, 60003}) QVERIFY(pane(id)->isVisible());
    // A second start reads the stored layout: one moved by hand comes back.
    f->addDockWidget(Qt::TopDockWidgetArea, pane(60001));
    store_layout("DefaultLayout", f->saveState().toBase64(), "Command,Review,Variables");
    const QByteArray compact = stored_state("CompactLayout");
    f = make();
    QCOMPARE(f->dockWidgetArea(pane(60001)), Qt::TopDockWidgetArea);
    QCOMPARE(stored_state("CompactLayout"), compact);
  }

  void storedLayouts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QString>("panes");
    QTest::addColumn<int>("command_area");
    QTest::newRow("Normal with two panes is not applied") << "NormalLayout" << QByteArray("moved")
                                                          << "Command,Review" << -1;
    QTest::newRow("another name with two panes is applied") << "MyLayout" << QByteArray("moved")
                                                            << "Command,Review" << (int)Qt::TopDockWidgetArea;
    QTest::newRow("bad base64 is rebuilt") << "NormalLayout" << QByteArray("@@not base64@@")
                                           << "Command,Review,Variables" << (int)Qt::BottomDockWidgetArea;
    QTest::newRow("refused bytes are rebuilt") << "NormalLayout" << QByteArray("Z2FyYmFnZSBieXRlcw==")
                                               << "Command,Review,Variables" << (int)Qt::BottomDockWidgetArea;
  }
  void storedLayouts() {
    QFETCH(QString, name);
    QFETCH(QByteArray, state);
    QFETCH(QString, panes);
    QFETCH(int, command_area);
    if (state == "moved") {
      // A layout saved with the Command pane at the top and no Variables pane.
      MainFrame *f = make();
      f->addDockWidget(Qt::TopDockWidgetArea, pane(60001));
      f->removeDockWidget(pane(60002));
      state = f->saveState().toBase64();
      frame.reset();
      QDir(prefs).removeRecursively();
    }
    store_layout(name.toLatin1().constData(), state, panes.toLatin1().constData());
    MainFrame *f = make();
    if (name != "NormalLayout") f->ApplyLayout(name.toLatin1().constData());
    settle();
    if (command_area < 0) {
      // Not applied: the missing main pane exists, closed.
      QVERIFY(pane(60002));
      QVERIFY(pane(60002)->isHidden());
    } else {
      QCOMPARE((int)f->dockWidgetArea(pane(60001)), command_area);
    }
    QVERIFY(boxes.empty());
  }

  void paneSizesFollowTheScreen_data() {
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("width");
    QTest::newRow("800 x 600") << false << 130;
    QTest::newRow("larger") << true << 280;
  }
  void paneSizesFollowTheScreen() {
    QFETCH(bool, large);
    QFETCH(int, width);
    winpos.large_screen = large;
    make();
    for (int id : {60002, 60003}) QCOMPARE(pane(id)->property("initialSize").toSize(), QSize(width, 120));
    QCOMPARE(pane(60003)->width(), width);
    QCOMPARE(pane(60001)->property("initialSize").toSize(), QSize(200, 65));
  }

  void preferencesGovernThePanes() {
    MainFrame *f = make();
    QDockWidget *rev = pane(60003), *var = pane(60002), *cmd = pane(60001);
    QVERIFY(!(cmd->features() & QDockWidget::DockWidgetClosable));
    QVERIFY(rev->features() & QDockWidget::DockWidgetClosable);
    struct Row {
      unsigned char dockable;
      bool ctrl, offered, floatable, tabs;
    } rows[] = {{1, false, true, true, true}, {1, true, false, true, true},
                {0, false, false, false, false}, {0, true, true, false, false}};
    for (const Row &r : rows) {
      dockable = r.dockable;
      f->ApplyDockingOptions();
      QCOMPARE(f->DockingOffered(r.ctrl), r.offered);
      QCOMPARE(bool(rev->features() & QDockWidget::DockWidgetFloatable), r.floatable);
      QCOMPARE(f->PaneActionCancelled(PANE_FLOATING, rev), !r.floatable);
      QCOMPARE(bool(f->dockOptions() & QMainWindow::AllowTabbedDocks), r.tabs);
      QTest::keyPress(f, Qt::Key_Control, Qt::ControlModifier);
      QCOMPARE(rev->allowedAreas() == Qt::AllDockWidgetAreas, r.dockable == 0);
      QTest::keyRelease(f, Qt::Key_Control);
      QCOMPARE(rev->allowedAreas() == Qt::AllDockWidgetAreas, r.dockable != 0);
    }
    dockable = 0;
    QVERIFY(!f->TabifyPanes(rev, var));
    QVERIFY(f->tabifiedDockWidgets(rev).isEmpty());
    dockable = 1;
    QVERIFY(f->TabifyPanes(rev, var));
    QCOMPARE(f->tabifiedDockWidgets(rev).size(), 1);
  }

  void lockedSplittersKeepTheWidth() {
    MainFrame *f = make();
    QDockWidget *rev = pane(60003);
    const int w = rev->width();
    f->SetLockSplitters(true);
    f->resizeDocks({rev}, {w + 100}, Qt::Horizontal);
    settle();
    QCOMPARE(rev->width(), w);
    f->SetLockSplitters(false);
    f->resizeDocks({rev}, {w + 100}, Qt::Horizontal);
    settle();
    QVERIFY(rev->width() > w);
  }

  void floatingFramesOwnershipAndNote() {
    MainFrame *f = make();
    QDockWidget *rev = pane(60003);
    f->SetFloatWindows(false);
    QVERIFY(boxes.empty());
    for (unsigned char on : {0, 1}) {
      floatwindows = on;
      rev->setFloating(false);
      rev->setFloating(true);
      settle();
      QCOMPARE(rev->windowType(), on ? Qt::Tool : Qt::Window);
      QVERIFY(!rev->windowIcon().isNull());
    }
    rev->setGeometry(50, 60, 200, 150);
    settle();
    const QRect r = rev->geometry();
    floatwindows = 0;
    f->SetFloatWindows(false);
    settle();
    QVERIFY(rev->isFloating());
    QCOMPARE(rev->windowType(), Qt::Window);
    QCOMPARE(rev->geometry(), r);
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(QString::fromStdString(boxes[0]),
             QString("When setting the floating window preference while\r\n"
                     "docking panes are undocked, some layout information, such\r\n"
                     "as tabbing, will be reset. Therefore, you may need to\r\n"
                     "slightly reposition undocked panes."));
  }

  void floatingResultsFrame() {
    MainFrame *f = make();
    winpos_set(WIN_TEXTF, 0, 10, 20, 300, 200);
    f->SetFloatResults(true);
    FloatingFrame *ff = f->floating_results();
    QVERIFY(ff);
    QCOMPARE(ff->windowTitle(), QString("Results"));
    QCOMPARE(ff->geometry(), QRect(10, 20, 300, 200));
    QVERIFY(!ff->windowIcon().isNull());
    QVERIFY(f->results_child()->isHidden());
    QCOMPARE(console_windows.results_text, handle_of(ff->view()));
    QCOMPARE(f->GetFocusedPaneWindow(), handle_of(ff));
    f->SetFloatResults(true);
    QCOMPARE(f->findChildren<FloatingFrame *>().size(), 1);
    ff->setGeometry(30, 40, 320, 210);
    floatresults = 1;
    f->SetFloatResults(false);
    int16_t show, x, y, cx, cy;
    winpos_get(WIN_TEXTF, &show, &x, &y, &cx, &cy);
    QCOMPARE(QRect(x, y, cx, cy), QRect(30, 40, 320, 210));
    QVERIFY(!f->floating_results());
    QVERIFY(!f->results_child()->isHidden());
    QCOMPARE(console_windows.results_text, handle_of(f->results_child()->view()));
    // A placement off the screen's origin takes the child frame's rectangle.
    winpos_set(WIN_TEXTF, 0, -1, -1, 300, 200);
    const QSize child = f->results_child()->size();
    f->SetFloatResults(true);
    QCOMPARE(f->floating_results()->size(), child);
  }

  void focusMovesBetweenPanes() {
    MainFrame *f = make();
    QWidget *cmd = pane(60001)->widget(), *rev = pane(60003)->widget(), *var = pane(60002)->widget();
    QCOMPARE(f->GetFocusedPaneWindow(), handle_of(f->results_child()));
    cmd->setFocus();
    QCOMPARE(f->GetFocusedPaneWindow(), handle_of(cmd));
    QTest::keyClick(cmd, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), rev->focusProxy());  // the list inside takes it
    QTest::keyClick(rev, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), var->focusProxy());
    QTest::keyClick(var, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), (QWidget *)f->results_view()->text_area());  // the view passes the focus on
    f->CyclePaneFocus(false);
    QCOMPARE(QApplication::focusWidget(), var->focusProxy());
    QTest::keyClick(var, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), rev->focusProxy());  // the list inside takes it
    f->results_view()->setFocus();
    f->CyclePaneFocus(true);
    QCOMPARE(QApplication::focusWidget(), cmd);
    f->ClosePaneOfWindow(f->command_window());
    QVERIFY(pane(60001)->isVisible());
    f->ClosePaneOfWindow(f->review_window());
    f->ClosePaneOfWindow(f->variables_window());
    QVERIFY(pane(60003)->isHidden());
    QVERIFY(pane(60002)->isHidden());
  }

  void boxOverDialogThroughRealWidgets() {
    MainFrame *f = make();
    auto *dlg = new QDialog(f);
    dlg->setObjectName("resourceclass");
    dlg->setWindowTitle("Dialog");
    dlg->show();
    QDockWidget *rev = pane(60003);
    rev->setFloating(true);
    winpos_set(WIN_TEXTF, 0, 10, 20, 300, 200);
    f->SetFloatResults(true);
    settle();
    f->RefreshWindowList();
    const UiId d = handle_of(dlg);
    f->ModalBeginEnd(d, true, false);
    QVERIFY(dlg->isEnabled());
    QVERIFY(!f->centralWidget()->isEnabled());
    QVERIFY(!rev->isEnabled());
    QVERIFY(f->floating_results()->isEnabled());
    // The real box of the back end, answered when it shows.
    QTimer::singleShot(0, [&] {
      QVERIFY(!dlg->isEnabled());
      QVERIFY(f->floating_results()->isEnabled());
      auto *box = f->findChild<QMessageBox *>("StopBox");
      QVERIFY(box && box->isEnabled());
      box->accept();
    });
    ui_set_backend(nullptr);
    qt_backend_install();
    (void)ui().message_box(1, "Nuvra", "over the dialog");
    ui_set_backend(&recording);
    QVERIFY(dlg->isEnabled());
    QVERIFY(!f->centralWidget()->isEnabled());
    f->ModalBeginEnd(d, false, false);
    QVERIFY(f->centralWidget()->isEnabled());
    QVERIFY(rev->isEnabled());
    delete dlg;
  }

  // A box owned by a window of each listed kind, or by a widget inside
  // it, while the lock disables the window: the box and its button are
  // enabled and Enter answers it; its owner's window is enabled again after.
  void boxOwnedByALockedWindow_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inner");
    for (const char *kind : {"NvDoedit", "NuvraEd", "NvGph", "resourceclass"}) {
      QTest::newRow(kind) << QString(kind) << false;
      QTest::newRow(qPrintable(QString(kind) + " inner")) << QString(kind) << true;
    }
  }
  void boxOwnedByALockedWindow() {
    QFETCH(QString, kind);
    QFETCH(bool, inner);
    MainFrame *f = make();
    auto *w = new QWidget(nullptr, Qt::Window);
    w->setObjectName(kind);
    w->setWindowTitle("Owner");
    auto *view = new QWidget(w);
    w->show();
    settle();
    f->RefreshWindowList();
    bool seen = false, enabled = false, owner_disabled = false, answered = false;
    QTimer::singleShot(0, [&] {
      auto *box = w->findChild<QMessageBox *>("StopBox");
      if (!box) return;
      seen = true;
      enabled = box->isEnabled() && box->button(QMessageBox::Ok) && box->button(QMessageBox::Ok)->isEnabled();
      owner_disabled = !w->isEnabled();
      QTest::keyClick(box, Qt::Key_Return);
      answered = !box->isVisible();
      if (!answered) box->reject();
    });
    ui_set_backend(nullptr);
    qt_backend_install();
    (void)stopbox_owned(BOX_NOTE, handle_of(inner ? view : w), "owned box");
    ui_set_backend(&recording);
    QVERIFY(seen);
    QVERIFY(enabled);
    QVERIFY(owner_disabled);
    QVERIFY(answered);
    QVERIFY(w->isEnabled());
    delete w;
  }

  // The Yes / No / Cancel question of the windows' back end: owned by the
  // widget named, with the caption and text given and those three buttons;
  // each answer, Escape being Cancel.
  void yesNoCancelBoxAnswers_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << (int)QMessageBox::Yes << 6;
    QTest::newRow("No") << (int)QMessageBox::No << 7;
    QTest::newRow("Cancel") << (int)QMessageBox::Cancel << 2;
    QTest::newRow("Escape") << 0 << 2;
  }
  void yesNoCancelBoxAnswers() {
    QFETCH(int, button);
    QFETCH(int, answer);
    MainFrame *f = make();
    auto *view = new QWidget(f);
    bool seen = false, owned = false;
    QStringList texts;
    QString caption, text;
    QTimer::singleShot(0, [&] {
      auto *box = view->findChild<QMessageBox *>();
      if (!box) return;
      seen = true;
      owned = box->parentWidget() == view;
      caption = box->windowTitle();
      text = box->text();
      for (QAbstractButton *b : box->buttons()) texts << b->text();
      if (button) box->button(QMessageBox::StandardButton(button))->click();
      else QTest::keyClick(box, Qt::Key_Escape);
      if (box->isVisible()) box->reject();
    });
    ui_set_backend(nullptr);
    qt_backend_install();
    const int got = ui().yes_no_cancel_box(handle_of(view), "Nuvra 10", "The file a.do has been modified.");
    ui_set_backend(&recording);
    QVERIFY(seen && owned);
    QCOMPARE(caption, QString("Nuvra 10"));
    QCOMPARE(text, QString("The file a.do has been modified."));
    texts.sort();
    QCOMPARE(texts, QStringList({"&No", "&Yes", "Cancel"}));
    QCOMPARE(got, answer);
    delete view;
  }

  void minimizeDocksFloatingPanes() {
    MainFrame *f = make();
    dockable = 0;
    QDockWidget *rev = pane(60003);
    rev->setFloating(true);
    rev->setGeometry(70, 80, 210, 160);
    settle();
    const QRect r = rev->geometry();
    auto *graph = new QWidget(nullptr, Qt::Window);
    graph->setObjectName("NvGph");
    graph->setWindowTitle("Graph");
    graph->show();
    f->RefreshWindowList();
    f->setWindowState(Qt::WindowMinimized);
    settle();
    QVERIFY(!rev->isFloating());
    QCOMPARE(dockable, (unsigned char)1);
    QVERIFY(graph->isMinimized());
    f->setWindowState(Qt::WindowNoState);
    settle();
    QVERIFY(rev->isFloating());
    QCOMPARE(rev->geometry(), r);
    QCOMPARE(dockable, (unsigned char)0);
    QVERIFY(!graph->isMinimized());
    delete graph;
  }

  // With pinning on, a pane's pin hides it to a tab on its edge of the
  // frame; hovering the tab slides it out over the workspace, the pointer
  // and the focus gone slide it back, and its pin docks it again.
  void unpinnedPaneHidesToItsEdgeAndPinsAgain() {
    pinnable = 1;
    MainFrame *f = make();
    QApplication::setActiveWindow(f);
    QDockWidget *rev = pane(60003), *var = pane(60002), *cmd = pane(60001);
    const int width = rev->width();
    auto *title = rev->titleBarWidget();
    QVERIFY(title);
    auto *pin = title->findChild<QToolButton *>("PinButton");
    QVERIFY(pin && pin->isVisible());
    // The Command pane has the pin too, and no close button.
    QVERIFY(cmd->titleBarWidget() && cmd->titleBarWidget()->findChild<QToolButton *>("PinButton")->isVisible());
    QVERIFY(!cmd->titleBarWidget()->findChild<QToolButton *>("CloseButton")->isVisible());
    QTest::mouseClick(pin, Qt::LeftButton);
    settle();
    QCOMPARE(f->AutoHideArea(rev), Qt::LeftDockWidgetArea);
    QVERIFY(!rev->isVisible());
    QVERIFY(var->isVisible());
    QToolBar *bar = f->AutoHideBar(Qt::LeftDockWidgetArea, false);
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->x(), 0);
    QCOMPARE(f->toolBarArea(bar), Qt::LeftToolBarArea);
    AutoHideTab *tab = f->AutoHideTabOf(rev);
    QVERIFY(tab && tab->isVisible());
    QCOMPARE(tab->text(), QString("Review"));
    // Hovered: out over the workspace, beside the bar, at its docked width.
    QCursor::setPos(tab->mapToGlobal(tab->rect().center()));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), tab->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(tab, &enter);
    QVERIFY(rev->isVisible());
    QCOMPARE(f->slid_out_pane(), rev);
    QCOMPARE(rev->width(), width);
    QVERIFY(rev->x() > bar->geometry().right());
    QVERIFY(rev->geometry().intersects(var->geometry()));  // over the panes, not beside them
    QVERIFY(!f->CollapseIfIdle());                       // the pointer is on the tab
    QCursor::setPos(f->mapToGlobal(QPoint(f->width() - 5, f->height() / 2)));
    QVERIFY(f->CollapseIfIdle());
    QVERIFY(!rev->isVisible());
    // Clicked: out with the focus, which stays until it goes elsewhere.
    QTest::mouseClick(tab, Qt::LeftButton);
    QVERIFY(rev->isVisible());
    QVERIFY(rev->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(!f->CollapseIfIdle());
    QCursor::setPos(cmd->mapToGlobal(cmd->rect().center()));
    cmd->widget()->setFocus();
    QVERIFY(!rev->isVisible());
    // The window commands show it the same way.
    mainframe_ops()->show_pane(PANE_REVIEW, true);
    QVERIFY(rev->isVisible());
    QCOMPARE(f->AutoHideArea(rev), Qt::LeftDockWidgetArea);
    // Its pin docks it again where it was, and the bar goes.
    QTest::mouseClick(rev->titleBarWidget()->findChild<QToolButton *>("PinButton"), Qt::LeftButton);
    settle();
    QCOMPARE(f->AutoHideArea(rev), Qt::NoDockWidgetArea);
    QCOMPARE(f->dockWidgetArea(rev), Qt::LeftDockWidgetArea);
    QVERIFY(rev->isVisible());
    QVERIFY(!f->AutoHideTabOf(rev));
    QVERIFY(!f->AutoHideBar(Qt::LeftDockWidgetArea, false));
    // A Viewer's pane has the pin too; it pins while docked, not floating.
    QDockWidget *viewer = f->CreateViewerPane(20, 20, 300, 200);
    settle();
    QVERIFY(viewer && viewer->isFloating() && viewer->titleBarWidget());
    QVERIFY(!f->UnpinPane(viewer));
    QVERIFY(!viewer->titleBarWidget()->findChild<QToolButton *>("PinButton")->isVisible());
    viewer->setFloating(false);
    settle();
    QVERIFY(viewer->titleBarWidget()->findChild<QToolButton *>("PinButton")->isVisible());
    QVERIFY(f->UnpinPane(viewer));
    QVERIFY(f->AutoHideTabOf(viewer) && !viewer->isVisible());
    QVERIFY(f->PinPane(viewer));
    // With pinning off the pin goes and the user's pinning is refused.
    pinnable = 0;
    f->SetPinnable(false);
    QVERIFY(!rev->titleBarWidget());
    QVERIFY(f->PaneActionCancelled(PANE_PINNING, rev));
    QVERIFY(!f->UnpinPane(rev));
    QCOMPARE(f->AutoHideArea(rev), Qt::NoDockWidgetArea);
    f->AutoHidePane(var);  // a layout's own hiding is not the user's
    QVERIFY(!f->PinPane(var));
    QCOMPARE(f->AutoHideArea(var), Qt::LeftDockWidgetArea);
  }

  void everyPanePinsBackWhereItWas_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("edge");
    QTest::newRow("Review, above Variables") << (int)PANE_REVIEW << (int)Qt::LeftDockWidgetArea;
    QTest::newRow("Variables, below Review") << (int)PANE_VARIABLES << (int)Qt::LeftDockWidgetArea;
    QTest::newRow("Command, at the bottom") << (int)PANE_COMMAND << (int)Qt::BottomDockWidgetArea;
  }

  // Unpinned by its pin and pinned again, a pane docks where it was, beside
  // the same neighbours, at its size; every other pane is back as it was.
  // Kept auto-hidden in the layout saved at the end of the run, it pins
  // back to the same place at the next start.
  void everyPanePinsBackWhereItWas() {
    QFETCH(int, id);
    QFETCH(int, edge);
    pinnable = 1;
    MainFrame *f = make();
    QApplication::setActiveWindow(f);
    settle();
    const auto geometries = [this] {
      std::vector<QRect> g;
      for (int p : {PANE_COMMAND, PANE_REVIEW, PANE_VARIABLES}) g.push_back(pane(p)->geometry());
      return g;
    };
    const std::vector<QRect> before = geometries();
    const auto pin_of = [](QDockWidget *d) { return d->titleBarWidget()->findChild<QToolButton *>("PinButton"); };
    QDockWidget *d = pane(id);
    QTest::mouseClick(pin_of(d), Qt::LeftButton);
    settle();
    QCOMPARE((int)f->AutoHideArea(d), edge);
    QVERIFY(!d->isVisible());
    QVERIFY(f->AutoHideTabOf(d));
    // Slid out by the window commands, then pinned by its pin.
    mainframe_ops()->show_pane(id, true);
    QVERIFY(d->isVisible());
    QTest::mouseClick(pin_of(d), Qt::LeftButton);
    settle();
    QCOMPARE(f->AutoHideArea(d), Qt::NoDockWidgetArea);
    QCOMPARE((int)f->dockWidgetArea(d), edge);
    QCOMPARE(geometries(), before);
    // Through a restart.
    QTest::mouseClick(pin_of(d), Qt::LeftButton);
    settle();
    f->SaveWindowState(false);
    f = make();
    QApplication::setActiveWindow(f);
    settle();
    d = pane(id);
    QCOMPARE((int)f->AutoHideArea(d), edge);
    QVERIFY(f->PinPane(d));
    settle();
    QCOMPARE(geometries(), before);
  }

  // Typing for the Command window while its pane is auto-hidden slides the
  // pane out with the focus in it.
  void autoHiddenCommandPaneTakesTheKeys() {
    pinnable = 1;
    MainFrame *f = make();
    QApplication::setActiveWindow(f);
    QDockWidget *cmd = pane(PANE_COMMAND);
    QVERIFY(f->UnpinPane(cmd));
    settle();
    QVERIFY(!cmd->isVisible());
    QCOMPARE(f->AutoHideArea(cmd), Qt::BottomDockWidgetArea);
    f->results_view()->setFocus();
    QTest::keyClicks(f->results_view()->text_area(), "d");
    settle();
    QVERIFY(cmd->isVisible());
    QCOMPARE(f->slid_out_pane(), cmd);
    QCOMPARE(QApplication::focusWidget(), cmd->widget());
    QVERIFY(f->PinPane(cmd));
  }

  // With `pinnable` and `dockable` on, the Command pane is dragged by its
  // title bar (the one with the pin) and docks at the guide it is dropped
  // on.  `dockable` turned on by `set` alone, which does not tell the
  // frame, is in force from the next press on a pane's title.
  void commandPaneDragsByItsTitle() {
    pinnable = 1, dockingguides = 1, dockable = 0;
    MainFrame *f = make();
    QApplication::setActiveWindow(f);
    f->ApplyDockingOptions();
    QDockWidget *cmd = pane(PANE_COMMAND);
    QWidget *title = cmd->titleBarWidget();
    QVERIFY(qobject_cast<PaneTitleBar *>(title));
    QVERIFY(!(cmd->features() & QDockWidget::DockWidgetMovable));
    const QPoint grip(title->width() / 3, title->height() / 2);
    // Drags the pane up by its title until it floats (and, with guides,
    // until they show); true when the guides showed.
    const auto drag_up = [&] {
      QTest::mousePress(title, Qt::LeftButton, {}, grip);
      bool shown = false;
      for (int i = 1; i <= 8 && !(cmd->isFloating() && (shown = f->GuidesShown())); ++i) {
        QWidget *at = cmd->isFloating() ? (QWidget *)cmd : title;
        QTest::mouseMove(at, at->mapFromGlobal(title->mapToGlobal(grip) + QPoint(0, -12 * i)));
        settle();
      }
      return shown;
    };
    dockable = 1;
    (void)drag_up();
    QVERIFY(cmd->isFloating());
    QTest::mouseRelease(cmd, Qt::LeftButton, {}, cmd->mapFromGlobal(QCursor::pos()));
    settle();
    f->addDockWidget(Qt::BottomDockWidgetArea, cmd);
    settle();
    // The guides follow `dockable` with the docking options.
    f->ApplyDockingOptions();
    QVERIFY(drag_up());
    const QPoint target = f->mapToGlobal(f->guides()->frame_guide(Qt::RightDockWidgetArea).center());
    QTest::mouseMove(cmd, cmd->mapFromGlobal(target));
    settle();
    QTest::mouseRelease(cmd, Qt::LeftButton, {}, cmd->mapFromGlobal(target));
    settle();
    QVERIFY(!f->GuidesShown());
    QVERIFY(!cmd->isFloating());
    QCOMPARE(f->dockWidgetArea(cmd), Qt::RightDockWidgetArea);
  }

  // The Results child has one caption, its own (no tab above it), and keeps
  // its placement when a pane docks beside it: the workspace scrolls to the
  // part past its edge, the child's scroll bar and caption buttons.
  void workspaceScrollsToTheResultsChild() {
    MainFrame *f = make();
    QMdiArea *mdi = f->workspace();
    ChildFrame *child = f->results_child();
    QCOMPARE(mdi->viewMode(), QMdiArea::SubWindowView);
    for (QTabBar *t : mdi->findChildren<QTabBar *>()) QVERIFY(!t->isVisible());
    child->setGeometry(1, 1, 400, 300);
    settle();
    QVERIFY(!mdi->horizontalScrollBar()->isVisible());
    const QRect placed = child->geometry();
    QVERIFY(f->DropPane(pane(PANE_REVIEW), {GuideTarget::FRAME, Qt::RightDockWidgetArea, nullptr}));
    f->resizeDocks({pane(PANE_REVIEW)}, {f->width() - 300}, Qt::Horizontal);
    settle();
    QCOMPARE(f->dockWidgetArea(pane(PANE_REVIEW)), Qt::RightDockWidgetArea);
    QVERIFY(mdi->viewport()->width() < placed.right());
    QVERIFY(mdi->horizontalScrollBar()->isVisible());
    QCOMPARE(child->geometry().size(), placed.size());
    // Scrolled to the end, the child's right edge is inside the workspace.
    mdi->horizontalScrollBar()->setValue(mdi->horizontalScrollBar()->maximum());
    settle();
    const QRect shown = QRect(child->mapTo(mdi->viewport(), QPoint(0, 0)), child->size());
    QVERIFY(shown.right() < mdi->viewport()->width());
    QVERIFY(shown.left() < 0);
    mdi->horizontalScrollBar()->setValue(0);
    settle();
    QCOMPARE(child->geometry(), placed);
  }

  // Every window of the frame shows the program's own icon, never the
  // toolkit's: the main frame and the Results child the main icon, the
  // floating frames of the panes and of the Results window and the Viewer
  // panes theirs.
  void windowsShowTheirOwnIcons() {
    MainFrame *f = make();
    const auto is = [](const QWidget *w, int icon) {
      return !w->windowIcon().isNull() && w->windowIcon().cacheKey() == app_icon(icon).cacheKey();
    };
    QVERIFY(is(f, ICON_MAIN));
    QVERIFY(is(f->results_child(), ICON_MAIN));
    const std::pair<int, int> panes[] = {
        {PANE_COMMAND, ICON_COMMAND_PANE}, {PANE_VARIABLES, ICON_VARIABLES_PANE}, {PANE_REVIEW, ICON_REVIEW_PANE}};
    for (auto [id, icon] : panes) {
      pane(id)->setFloating(true);
      settle();
      QVERIFY2(is(pane(id), icon), qPrintable(pane(id)->objectName()));
    }
    QDockWidget *viewer = f->CreateViewerPane(20, 20, 300, 200);
    settle();
    QVERIFY(viewer->isFloating());
    QVERIFY(is(viewer, ICON_VIEWER));
    f->SetFloatResults(true);
    QVERIFY(is(f->floating_results(), ICON_FLOAT_RESULTS));
    // Eight pictures, none of them the toolkit's own.
    std::vector<QImage> pictures{
        QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(32).toImage()};
    for (int icon : {ICON_MAIN, ICON_VIEWER, ICON_DATA_EDITOR, ICON_DATA_BROWSER, ICON_FLOAT_RESULTS,
                     ICON_REVIEW_PANE, ICON_VARIABLES_PANE, ICON_COMMAND_PANE})
      pictures.push_back(app_icon(icon).pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32));
    for (size_t i = 0; i < pictures.size(); ++i)
      for (size_t j = i + 1; j < pictures.size(); ++j) QVERIFY(pictures[i] != pictures[j]);
  }

  // The Compact layout hides Review and Variables at the right instead of
  // closing them; the Normal layout keeps auto-hidden panes across a
  // restart; ApplyDockingOptions shows each auto-hidden pane once and
  // hides it again.
  void layoutsKeepAutoHiddenPanes() {
    MainFrame *f = make();
    f->CompactWindowSettings();
    settle();
    QDockWidget *rev = pane(60003), *var = pane(60002);
    for (QDockWidget *d : {rev, var}) {
      QCOMPARE(f->AutoHideArea(d), Qt::RightDockWidgetArea);
      QVERIFY(!d->isVisible());
      QVERIFY(f->AutoHideTabOf(d));
    }
    QToolBar *bar = f->AutoHideBar(Qt::RightDockWidgetArea, false);
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->geometry().right(), f->width() - 1);
    QCOMPARE(bar->actions().size(), 2);
    QVERIFY(pane(60001)->isVisible());
    QCOMPARE(f->dockWidgetArea(pane(60001)), Qt::BottomDockWidgetArea);
    QCOMPARE(pinnable, (unsigned char)1);
    // Shown and hidden again by the options, each exactly once.
    struct Count : QObject {
      int shows = 0, hides = 0;
      bool eventFilter(QObject *, QEvent *e) override {
        shows += e->type() == QEvent::Show;
        hides += e->type() == QEvent::Hide;
        return false;
      }
    } count;
    var->installEventFilter(&count);
    f->ApplyDockingOptions();
    var->removeEventFilter(&count);
    QCOMPARE(count.shows, 1);
    QCOMPARE(count.hides, 1);
    QVERIFY(!var->isVisible());
    QCOMPARE(f->AutoHideArea(var), Qt::RightDockWidgetArea);
    // Saved at the end of the run, they are auto-hidden at the next start.
    f->SaveWindowState(false);
    f = make();
    rev = pane(60003), var = pane(60002);
    QCOMPARE(f->AutoHideArea(rev), Qt::RightDockWidgetArea);
    QCOMPARE(f->AutoHideArea(var), Qt::RightDockWidgetArea);
    // The Default layout docks them again.
    f->FactorySettings();
    settle();
    QCOMPARE(f->AutoHideArea(rev), Qt::NoDockWidgetArea);
    QCOMPARE(f->dockWidgetArea(rev), Qt::LeftDockWidgetArea);
    QVERIFY(rev->isVisible() && var->isVisible());
    QVERIFY(!f->AutoHideBar(Qt::RightDockWidgetArea, false));
  }

  // Guides show while a pane is dragged when `dockingguides` and
  // `dockable` are on; a drop on a side guide docks the pane at that side
  // of the frame, one on the middle of a pane tabs it there.
  void dockingGuidesWhileDragging() {
    dockingguides = 1;
    MainFrame *f = make();
    QDockWidget *rev = pane(60003), *var = pane(60002), *cmd = pane(60001);
    const auto global = [f](const QRect &r) { return f->mapToGlobal(r.center()); };
    dockable = 0;
    f->ApplyDockingOptions();
    f->BeginPaneDrag(rev);
    QVERIFY(!f->GuidesShown());
    QVERIFY(!f->EndPaneDrag(global(f->rect())));
    dockable = 1;
    f->ApplyDockingOptions();
    rev->setFloating(true);
    settle();
    f->BeginPaneDrag(rev);
    QVERIFY(f->GuidesShown());
    DockGuides *g = f->guides();
    QCOMPARE(g->geometry(), f->rect());
    // Over the Command pane: its five guides, the one under the pointer lit.
    const QPoint over_cmd = global(cmd->geometry());
    (void)f->PaneDragMove(over_cmd);
    const QRect mid = g->pane_guide(Qt::NoDockWidgetArea);
    QVERIFY(cmd->geometry().contains(mid));
    const GuideTarget t = f->PaneDragMove(f->mapToGlobal(g->frame_guide(Qt::RightDockWidgetArea).center()));
    QCOMPARE((int)t.kind, (int)GuideTarget::FRAME);
    QCOMPARE(t.side, Qt::RightDockWidgetArea);
    // The lit guide is drawn in the highlight colour.
    const QImage img = g->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect lit = g->frame_guide(Qt::RightDockWidgetArea);
    const QColor hl = g->palette().color(QPalette::Highlight);
    const QRgb px = img.pixel(lit.left() + 3, lit.top() + 3);
    QVERIFY2(std::abs(qRed(px) - hl.red()) < 12 && std::abs(qBlue(px) - hl.blue()) < 12, qPrintable(QColor(px).name()));
    QVERIFY(f->EndPaneDrag(f->mapToGlobal(lit.center())));
    docked_right_then_floating(f, rev);
    // Dropped on the middle of the Variables pane: a tab beside it.
    f->BeginPaneDrag(rev);
    (void)f->PaneDragMove(global(var->geometry()));
    QVERIFY(f->EndPaneDrag(f->mapToGlobal(g->pane_guide(Qt::NoDockWidgetArea).center())));
    settle();
    QCOMPARE(f->tabifiedDockWidgets(var), QList<QDockWidget *>{rev});
    // Guides off: no guides even with `dockable` on.
    dockingguides = 0;
    f->ApplyDockingOptions();
    f->BeginPaneDrag(rev);
    QVERIFY(!f->GuidesShown());
    f->EndPaneDrag(QPoint());
  }

  // A pane dragged by its title bar with the mouse shows the guides until
  // the button is released, and docks at the guide it is released over.
  void dragByTheTitleShowsTheGuides() {
    dockingguides = 1;
    MainFrame *f = make();
    QApplication::setActiveWindow(f);
    f->ApplyDockingOptions();
    QDockWidget *rev = pane(60003);
    const QPoint grip(rev->width() / 2, 6);
    bool shown_during = false;
    QTest::mousePress(rev, Qt::LeftButton, {}, grip);
    for (int i = 1; i <= 8 && !shown_during; ++i) {
      QTest::mouseMove(rev->isFloating() ? (QWidget *)rev : rev, grip + QPoint(10 * i, 10 * i));
      settle();
      shown_during = f->GuidesShown();
    }
    QVERIFY(shown_during);
    // Released over the guide of the frame's right side: docked there.
    const QPoint target = f->mapToGlobal(f->guides()->frame_guide(Qt::RightDockWidgetArea).center());
    QTest::mouseMove(rev, rev->mapFromGlobal(target));
    settle();
    QTest::mouseRelease(rev, Qt::LeftButton, {}, rev->mapFromGlobal(target));
    docked_right_then_floating(f, rev);
    // A drag inside what a floating pane shows is no drag of the pane.
    QWidget *inside = rev->widget();
    const QPoint at = inside->rect().center();
    QTest::mousePress(inside, Qt::LeftButton, {}, at);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(inside, at + QPoint(5 * i, 5 * i));
    QVERIFY(!f->GuidesShown());
    QTest::mouseRelease(inside, Qt::LeftButton, {}, at + QPoint(20, 20));
  }

  void pendingGraphPathsAndTitle() {
    MainFrame *f = make();
    QCOMPARE(QString::fromStdString(f->TakePendingGraphPath()), QString());
    f->QueuePendingGraphPath("/tmp/a.gph");
    f->QueuePendingGraphPath("/tmp/b.gph");
    QCOMPARE(QString::fromStdString(f->TakePendingGraphPath()), QString("/tmp/a.gph"));
    QCOMPARE(QString::fromStdString(f->TakePendingGraphPath()), QString("/tmp/b.gph"));
    QCOMPARE(QString::fromStdString(f->TakePendingGraphPath()), QString());
    gui_set_document_title("auto.dta");
    QCOMPARE(f->windowTitle(), QString("Nuvra/Core 10.0 - auto.dta"));
    f->results_child()->showMaximized();
    f->setWindowTitle("something else");
    settle();
    QCOMPARE(f->windowTitle(), QString("Nuvra/Core 10.0 - auto.dta"));
    gui_set_document_title("");
    f->setWindowTitle("something else");
    QCOMPARE(f->windowTitle(), QString("Nuvra/Core 10.0"));
  }

 public:
  void set_prefs(const QString &p) { prefs = p; }
};

int main(int argc, char **argv) { return run_with_scratch_prefs<MainFrameTest>(argc, argv); }

#include "mainframe_test.moc"
