// The toolbars, the frame's commands and the Viewer panes on the offscreen
// platform: the buttons, groups and split buttons, the buttons' pictures,
// the Customize sheet and the options drop-down, the drop-down lists and
// the print targets, the button states, the object toolbar, the
// accelerator table, a cancelled close that leaves every window as it
// was and an allowed one that saves once, the layout commands
// with a floating Viewer, and Viewer panes saved and restored with their
// topics (a stand-in Viewer that records what it is asked to show).
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "engine/session/settings.h"
#include "frontend/editors/doeframe.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frame_test_main.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/toolbar.h"
#include "platform/settings_store.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/keyqueue.h"
#include "w/mainclose.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/menutable.h"
#include "w/recent.h"
#include "w/shell.h"
#include "w/winsets.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

UiBackend recording;
std::vector<std::string> boxes;
int box_answer = 0;
int record_box(int, const char *, const char *text) {
  boxes.push_back(text ? text : "");
  return box_answer;
}

std::vector<int> commands;
bool record_command(int id) {
  commands.push_back(id);
  return true;  // stop here: the test only looks at the id
}

// A stand-in Viewer: the topic it was asked to show and the frame its
// window went into.
struct FakeViewer {
  std::string topic;
  UiId frame = 0;
};
std::vector<std::unique_ptr<FakeViewer>> viewers;
std::vector<std::string> opened;

FakeViewer *viewer_of(UiId frame) {
  for (auto &v : viewers)
    if (v->frame == frame) return v.get();
  return nullptr;
}

void install_fake_viewer() {
  viewers.clear();
  opened.clear();
  viewer_pane_hooks.make = [] {
    viewers.push_back(std::make_unique<FakeViewer>());
    return (void *)viewers.back().get();
  };
  viewer_pane_hooks.open = [](void *v, const char *topic) {
    static_cast<FakeViewer *>(v)->topic = topic;
    opened.push_back(topic);
    return true;
  };
  viewer_pane_hooks.show = [](void *v) {
    QDockWidget *d = MainFrame::instance()->CreateViewerPane(20, 20, 400, 300);
    static_cast<FakeViewer *>(v)->frame = handle_of(d->widget());
  };
  viewer_pane_hooks.topic = [](UiId frame, std::string *out) {
    FakeViewer *v = viewer_of(frame);
    if (!v) return false;
    *out = v->topic;
    return true;
  };
  viewer_pane_hooks.destroy = [](UiId frame) {
    if (FakeViewer *v = viewer_of(frame)) v->frame = 0;
  };
}

// Opens a Viewer at topic in a new pane, as the Viewer code does.
QDockWidget *open_viewer(const char *topic) {
  void *v = viewer_pane_hooks.make();
  viewer_pane_hooks.open(v, topic);
  viewer_pane_hooks.show(v);
  return MainFrame::instance()->FindViewerPaneByWindow(static_cast<FakeViewer *>(v)->frame);
}

// Puts a window's item and the separator after it into a window submenu
// (the Viewer or Graph submenu), as the windows do when they open; removed
// again at the end of the scope.
struct WindowItem {
  MenuNode *menu;
  WindowItem(int which, int id, const char *text) : menu(menu_node(menubar_submenu(which))) {
    MenuItem it, sep;
    it.id = id;
    it.text = text;
    sep.separator = true;
    menu->items.insert(menu->items.begin() + 2, {it, sep});
  }
  ~WindowItem() { menu->items.erase(menu->items.begin() + 2, menu->items.begin() + 4); }
};

QString stored(const char *subkey, const char *name) {
  std::vector<char> buf(1 << 20);
  const RegRootScope root;
  return reg_read_setting(subkey, name, nullptr, buf.data(), buf.size()) ? QString(buf.data())
                                                                          : QString();
}

}  // namespace

class ToolbarTest : public QObject {
  Q_OBJECT
  QString prefs;
  std::unique_ptr<MainFrame> frame;

  MainFrame *make() {
    frame.reset();
    frame = std::make_unique<MainFrame>();
    if (!show_frame(frame.get(), 800, 600)) return nullptr;
    settle();
    return frame.get();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  NvToolBar *bar() { return frame->toolbar(); }
  static std::vector<bool> states(NvToolBar *b) {
    std::vector<bool> s;
    for (int i = 0; i < b->count(); ++i) s.push_back(b->button(i)->isEnabled());
    return s;
  }

 public:
  void set_prefs(const QString &p) { prefs = p; }

 private slots:
  void initTestCase() {
    qt_backend_install();
    QVERIFY(!keyq_alloc(nullptr));
    recording = ui();
    recording.message_box = record_box;
    ui_set_backend(&recording);
    std::snprintf(gui_base_title, sizeof gui_base_title, "%s", GUI_PRODUCT_TITLE);
    menubar_build();
  }
  void cleanupTestCase() {
    frame.reset();
    qt_backend_remove();
  }
  void init() {
    frame.reset();
    QDir(prefs).removeRecursively();
    boxes.clear();
    box_answer = 0;
    commands.clear();
    MainFrame::command_tap = nullptr;
    menu_hooks.modal = nullptr;
    menu_hooks.doedit_windows = nullptr;
    persistfv = 1, persistvtopic = 1;
    install_fake_viewer();
  }

  void buttonsGroupsAndSplitButtons() {
    QVERIFY(make());
    NvToolBar *b = bar();
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QString("Nuvra Toolbar"));
    QCOMPARE(b->count(), 11);
    const int ids[] = {160, 46, 150, 79, 80, 83, 85, 86, 87, 88, 89};
    for (int i = 0; i < 11; ++i) {
      QCOMPARE(b->button(i)->property("cmdId").toInt(), ids[i]);
      const bool split = ids[i] == 150 || ids[i] == 160 || ids[i] == 80 || ids[i] == 83 || ids[i] == 85;
      QCOMPARE(b->button(i)->popupMode() == QToolButton::MenuButtonPopup, split);
      QCOMPARE(b->button(i)->menu() != nullptr, split);
    }
    // Separators stand before positions 3, 6 and 9.
    std::vector<int> before;
    int pos = 0;
    for (QAction *a : b->actions()) {
      if (a->isSeparator()) before.push_back(pos);
      else ++pos;
    }
    QCOMPARE(before, (std::vector<int>{3, 6, 9}));
    // Eleven cells of 18 by 18 pixels on the grabbed bar.
    const QImage img = b->grab().toImage();
    int cells = 0;
    for (int i = 0; i < 11; ++i) {
      QToolButton *t = b->button(i);
      QCOMPARE(t->iconSize(), QSize(18, 18));
      if (img.rect().contains(t->geometry()) && t->width() >= 18 && t->height() >= 18) ++cells;
    }
    QCOMPARE(cells, 11);
    QCOMPARE(b->button(0)->toolTip(), QString("Open (use)"));
  }

  // Each button shows a picture of its own, in more than one colour, and
  // keeps its tip.
  void everyButtonHasAPictureOfItsOwn() {
    QVERIFY(make());
    // The tips are the dispatcher's, which follow the states ("Begin Log"
    // with no log).
    const char *tips[] = {"Open (use)", "Save", "Print Results", "Begin Log", "Viewer",
                          "Bring Graph Window to Front", "Do-file Editor", "Data Editor",
                          "Data Browser", "Clear --more-- Condition", "Break"};
    std::vector<QImage> pictures;
    for (int i = 0; i < bar()->count(); ++i) {
      QToolButton *b = bar()->button(i);
      QCOMPARE(b->toolTip(), QString::fromStdString(toolbar_tip(MAIN_TOOLBAR_IDS[i])));
      if (i == 3 || i == 6) QCOMPARE(b->toolTip(), QString(tips[i]));
      QVERIFY2(!b->icon().isNull(), tips[i]);
      const QImage img =
          b->icon().pixmap(QSize(18, 18)).toImage().convertToFormat(QImage::Format_ARGB32);
      QSet<QRgb> colours;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (qAlpha(img.pixel(x, y)) >= 128) colours.insert(img.pixel(x, y) & 0xffffff);
      QVERIFY2(colours.size() >= 3, tips[i]);
      for (size_t j = 0; j < pictures.size(); ++j)
        QVERIFY2(pictures[j] != img, (QByteArray(tips[i]) + " looks like " + tips[j]).constData());
      pictures.push_back(img);
    }
    QCOMPARE((int)pictures.size(), 11);
  }

  // Command 35001 shows the Customize sheet with its Options page, modally,
  // over the engine's wait; the toolbar's own options drop-down, which no
  // command's button owns, offers it disabled.
  void customizeSheetAndTheOptionsDropDown() {
    QVERIFY(make());
    QToolButton *options = bar()->options_button();
    QVERIFY(options && options->menu());
    emit options->menu()->aboutToShow();
    const QList<QAction *> items = options->menu()->actions();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0]->data().toInt(), 35001);
    QVERIFY(!items[0]->isEnabled());
    // The options button is no command's position.
    QCOMPARE(bar()->count(), 11);
    QStringList pages;
    bool modal = false;
    QSize large, small;
    QString tip_off, tip_on;
    QTimer::singleShot(0, [&] {
      QDialog *d = toolbar_customize_current();
      QVERIFY(d && d->isVisible());
      modal = d->isModal();
      auto *tabs = d->findChild<QTabWidget *>("CustomizePages");
      QVERIFY(tabs);
      for (int i = 0; i < tabs->count(); ++i) pages << tabs->tabText(i);
      auto *icons = d->findChild<QCheckBox *>("LargeIcons");
      auto *tips = d->findChild<QCheckBox *>("ScreenTips");
      QVERIFY(icons && tips && !icons->isChecked() && tips->isChecked());
      icons->click();
      large = bar()->button(0)->iconSize();
      icons->click();
      small = bar()->button(0)->iconSize();
      tips->click();
      tip_off = bar()->button(0)->toolTip();
      tips->click();
      tip_on = bar()->button(0)->toolTip();
      d->reject();
    });
    frame->OnCommand(35001);
    QVERIFY(!toolbar_customize_current());
    QCOMPARE(pages, QStringList{"&Options"});
    QVERIFY(modal);
    QCOMPARE(large, QSize(36, 36));
    QCOMPARE(small, QSize(18, 18));
    QCOMPARE(tip_off, QString());
    QCOMPARE(tip_on, QString("Open (use)"));
  }

  // 85 (the button, Ctrl+8, New Do-file) opens a new, empty Do-file
  // Editor each time; the New Viewer button's tip says whether a Viewer is
  // there to bring forward; a right click on the bar offers Customize...,
  // which sends 35001.
  void doFileEditorViewerTipAndTheBarsMenu() {
    QVERIFY(make());
    auto editors = [] {
      QList<CDoFileEditor *> out;
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<CDoFileEditor *>(w); e && e->isVisible()) out << e;
      return out;
    };
    const QList<CDoFileEditor *> before = editors();
    frame->OnCommand(85);
    settle();
    QList<CDoFileEditor *> now = editors();
    QCOMPARE(now.size(), before.size() + 1);
    CDoFileEditor *made = nullptr;
    for (CDoFileEditor *e : now)
      if (!before.contains(e)) made = e;
    QVERIFY(made && made->GetActiveEditView());
    QCOMPARE(made->views().size(), 1);
    QVERIFY(made->GetActiveEditView()->toPlainText().isEmpty());
    frame->activateWindow();
    settle();
    QTest::keyClick(frame.get(), Qt::Key_8, Qt::ControlModifier);
    settle();
    QCOMPARE(editors().size(), before.size() + 2);
    for (CDoFileEditor *e : editors())
      if (!before.contains(e)) delete e;
    settle();

    QCOMPARE(QString::fromStdString(toolbar_tip(80)), QString("Start Viewer"));
    {
      const WindowItem viewer(MENU_SUB_VIEWER, 4000, "Viewer (help regress)");
      QCOMPARE(QString::fromStdString(toolbar_tip(80)), QString("Bring Viewer to Front"));
      bar()->UpdateStates();
      QCOMPARE(bar()->button(4)->toolTip(), QString("Bring Viewer to Front"));
    }
    bar()->UpdateStates();
    QCOMPARE(bar()->button(4)->toolTip(), QString("Start Viewer"));

    MainFrame::command_tap = record_command;
    QString offered;
    QTimer::singleShot(0, [&] {
      auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!m) return;
      for (QAction *a : m->actions()) {
        offered += a->text() + ":" + QString::number(a->data().toInt()) + (a->isEnabled() ? "" : "-");
        if (a->data().toInt() == 35001) m->setActiveAction(a);
      }
      QTest::keyClick(m, Qt::Key_Return);
    });
    const QPoint at = bar()->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, bar()->mapToGlobal(at));
    QApplication::sendEvent(bar(), &click);
    settle();
    QCOMPARE(offered, QString("&Customize...:35001"));
    QCOMPARE(commands, std::vector<int>{35001});
  }

  void dropDownsOfGraphsAndViewers() {
    QVERIFY(make());
    bar()->UpdateStates();
    // No graph: the Graph list holds only a disabled "none", the button is off.
    std::vector<DropItem> g = frame->DropDownItems(83);
    QCOMPARE((int)g.size(), 1);
    QCOMPARE(g[0].text, std::string("none"));
    QVERIFY(!g[0].enabled);
    QVERIFY(!bar()->button(5)->isEnabled());
    // One Viewer in the Window menu's Viewer submenu.
    const WindowItem viewer(MENU_SUB_VIEWER, 4000, "Viewer (help regress)");
    QMenu *m = bar()->button(4)->menu();
    emit m->aboutToShow();
    const QList<QAction *> acts = m->actions();
    QCOMPARE(acts.size(), 3);
    QCOMPARE(acts[0]->text(), QString("Viewer (help regress)"));
    QCOMPARE(acts[0]->data().toInt(), 4000);
    QVERIFY(acts[1]->isSeparator());
    QCOMPARE(acts[2]->text(), QString("Close All Viewers"));
    QCOMPARE(acts[2]->data().toInt(), 187);
  }

  void printTargetsEqualThePrintSubmenu() {
    QVERIFY(make());
    QDockWidget *d = open_viewer("help regress");
    QVERIFY(d);
    frame->SetDockedViewerTitle(handle_of(d->widget()), "Viewer (regress)");
    const WindowItem graph(MENU_SUB_GRAPH, 5000, "Graph");
    static UiId editor;
    editor = 77;
    menu_hooks.doedit_windows = [] {
      return std::vector<std::pair<UiId, std::string>>{{editor, "Untitled.do"}};
    };
    const std::vector<PrintTarget> t = frame->BuildPrintTargets();
    QCOMPARE((int)t.size(), 4);
    const int kinds[] = {PRINT_RESULTS, PRINT_VIEWER, PRINT_GRAPH, PRINT_DOEDIT};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(t[i].kind, kinds[i]);
      QCOMPARE(t[i].command_id, 6000 + i);
    }
    QCOMPARE(t[1].caption, std::string("Viewer (regress)"));
    QCOMPARE(t[3].window, editor);
    const UiId print = menubar_submenu(MENU_SUB_PRINT);
    menu_on_popup(print);
    const MenuNode *pm = menu_node(print);
    QCOMPARE(pm->items.size(), t.size());
    for (size_t i = 0; i < t.size(); ++i) {
      QCOMPARE(pm->items[i].id, t[i].command_id);
      QCOMPARE(pm->items[i].text, t[i].caption);
    }
    // The Print button's list is the same.
    const std::vector<DropItem> drop = frame->DropDownItems(150);
    QCOMPARE(drop.size(), t.size());
    for (size_t i = 0; i < t.size(); ++i) QCOMPARE(drop[i].id, t[i].command_id);
  }

  void buttonStates() {
    QVERIFY(make());
    bar()->UpdateStates();
    const std::vector<bool> before = states(bar());
    bar()->SetControlEnabled(false, 11);
    bar()->SetControlEnabled(false, -1);
    QCOMPARE(states(bar()), before);
    bar()->SetControlEnabled(false, 9);
    QVERIFY(!bar()->button(9)->isEnabled());
    // The Data Editor holds the engine: Open and Save off, New Viewer on.
    menu_hooks.modal = [] { return true; };
    bar()->UpdateStates();
    QVERIFY(!bar()->button(0)->isEnabled());
    QVERIFY(!bar()->button(1)->isEnabled());
    QVERIFY(bar()->button(4)->isEnabled());
    menu_hooks.modal = nullptr;
    bar()->UpdateStates();
    QVERIFY(bar()->button(0)->isEnabled());
  }

  void objectToolbar() {
    QMainWindow host;
    auto *ccs = new CCSToolBar(&host);
    host.addToolBar(ccs);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(ccs->LoadObjectToolBar(0, true));
    QCOMPARE(ccs->resource(), 212);
    QCOMPARE(ccs->actions().size(), 1);
    QCOMPARE(ccs->actions()[0]->data().toInt(), 32918);
    // A kind whose resource is not there: false, the kind stays.
    QVERIFY(!ccs->LoadObjectToolBar(1, false));
    QCOMPARE(ccs->kind(), 0);
    toolbar_resource_register(208, {30001, 30002});
    QVERIFY(ccs->LoadObjectToolBar(1, false));
    QCOMPARE(ccs->kind(), 1);
    QCOMPARE(ccs->actions().size(), 2);
    QCOMPARE(toolbar_object_resource(28), 225);
    QCOMPARE(toolbar_object_resource(29), 212);
    // A right click opens no menu.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), ccs->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(ccs, &e);
    settle();
    QVERIFY(QApplication::activePopupWidget() == nullptr);
  }

  void acceleratorsReachTheirCommands() {
    QVERIFY(make());
    MainFrame::command_tap = record_command;
    struct Key {
      Qt::Key key;
      Qt::KeyboardModifiers mods;
      int id;
    } keys[] = {
        {Qt::Key_1, Qt::ControlModifier, 151}, {Qt::Key_2, Qt::ControlModifier, 152},
        {Qt::Key_3, Qt::ControlModifier, 80},  {Qt::Key_4, Qt::ControlModifier, 154},
        {Qt::Key_5, Qt::ControlModifier, 155}, {Qt::Key_6, Qt::ControlModifier, 156},
        {Qt::Key_7, Qt::ControlModifier, 86},  {Qt::Key_8, Qt::ControlModifier, 85},
        {Qt::Key_9, Qt::ControlModifier, 172}, {Qt::Key_O, Qt::ControlModifier, 160},
        {Qt::Key_S, Qt::ControlModifier, 46},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, 161},
        {Qt::Key_L, Qt::ControlModifier, 79},  {Qt::Key_K, Qt::ControlModifier, 89},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, 131},
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, 171},
        {Qt::Key_Tab, Qt::ControlModifier, 175},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 176},
    };
    for (const Key &k : keys) {
      commands.clear();
      QTest::keyClick(frame.get(), k.key, k.mods);
      settle();
      QCOMPARE(commands, std::vector<int>{k.id});
    }
    // Ctrl+4 with the Command pane closed shows it again with the focus.
    MainFrame::command_tap = nullptr;
    QDockWidget *cmd = frame->pane(PANE_COMMAND);
    cmd->close();
    settle();
    QVERIFY(!cmd->isVisible());
    QTest::keyClick(frame.get(), Qt::Key_4, Qt::ControlModifier);
    settle();
    QVERIFY(cmd->isVisible());
    QVERIFY(cmd->widget()->hasFocus());
  }

  // A close answered No leaves every window as it was: the floating
  // Viewer stays open, nothing is saved and the frame is not closing.
  // Answered Yes, the floating Viewer closes and the state is saved, once.
  void closingAnsweredNoKeepsAllYesSavesOnce() {
    QVERIFY(make());
    persistfv = 0;
    QDockWidget *floating = open_viewer("help floating");
    settle();
    QVERIFY(floating && floating->isFloating() && floating->isVisible());
    const QString before = stored("DockingPaneLayouts\\NormalLayout", "state");
    mainwin_attention = true;  // the close asks to confirm
    box_answer = 1;            // No
    frame->close();
    settle();
    QVERIFY(frame->isVisible());
    QVERIFY(!frame->closing());
    QCOMPARE(boxes.size(), (size_t)1);
    QCOMPARE(frame->ViewerPanes(), std::vector<QDockWidget *>{floating});
    QVERIFY(floating->isVisible());
    QCOMPARE(stored("DockingPaneLayouts\\NormalLayout", "state"), before);
    box_answer = 0;  // Yes
    frame->close();
    settle();
    keyq_reset();  // the exit it typed
    QVERIFY(frame->isVisible());
    QVERIFY(frame->closing());
    QCOMPARE(boxes.size(), (size_t)2);
    QVERIFY(frame->ViewerPanes().empty());
    const QString saved = stored("DockingPaneLayouts\\NormalLayout", "state");
    QVERIFY(!saved.isEmpty());
    // Changed afterwards, the final exit does not save the state again...
    frame->pane(PANE_REVIEW)->setFloating(true);
    settle();
    frame->SaveWindowState(true);
    QCOMPARE(stored("DockingPaneLayouts\\NormalLayout", "state"), saved);
    // ...but the recent menus are still saved.
    recent_datasets.items = {"/data/auto.dta"};
    frame->SaveRecentMenus();
    QVERIFY(!reg_list_names("Recent_Files").empty());
    recent_datasets.items.clear();
    mainwin_attention = false;
  }

  // New Preferences Set... asks for the name in a dialog wide enough for
  // its caption "Define new preferences set"; Cancel names no set.
  void newPreferencesSetAsksInAWholeCaption() {
    QVERIFY(make());
    QStringList seen;
    QTimer::singleShot(100, [&] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == "NewWinPrefDialog") {
          seen << d->windowTitle() + (d->width() >= caption_room(d) ? " whole" : " cut");
          d->reject();
        }
    });
    frame->OnCommand(6999);
    QCOMPARE(seen, QStringList{"Define new preferences set whole"});
    QVERIFY(boxes.empty());
  }

  void compactSettingsReopenAFloatingViewer() {
    QVERIFY(make());
    QDockWidget *d = open_viewer("help regress");
    QVERIFY(d && d->isFloating());
    opened.clear();
    frame->OnCommand(190);
    settle();
    QCOMPARE(opened, std::vector<std::string>{"help regress"});
    const std::vector<QDockWidget *> panes = frame->ViewerPanes();
    QCOMPARE((int)panes.size(), 1);
    QVERIFY(panes[0] != d);
  }

  void shellWaitsAmongTheWindowsEvents() {
    // The child reads a pipe that only a timer of the windows closes: it
    // can end only if the windows' events are handled while shell waits.
    int fds[2];
    QVERIFY(pipe2(fds, O_CLOEXEC) == 0);
    const int saved_in = dup(STDIN_FILENO);
    QVERIFY(dup2(fds[0], STDIN_FILENO) == STDIN_FILENO);
    ::close(fds[0]);
    const int write_end = fds[1];
    bool fired = false;
    QTimer::singleShot(0, [&] {
      fired = true;
      ::close(write_end);
    });
    const int rc = shell_run("read x");
    QVERIFY(dup2(saved_in, STDIN_FILENO) == STDIN_FILENO);
    ::close(saved_in);
    QCOMPARE(rc, 0);
    QVERIFY(fired);
  }

  void viewerPanes() {
    QVERIFY(make());
    // Asked for 400 by 20: a floating pane 200 high titled "Viewer".
    QDockWidget *a = frame->CreateViewerPane(30, 40, 400, 20);
    settle();
    QVERIFY(a->isFloating());
    QCOMPARE(a->height(), 200);
    QCOMPARE(a->windowTitle(), QString("Viewer"));
    QDockWidget *b = frame->CreateViewerPane(30, 40, 400, 300);
    const UiId fa = handle_of(a->widget()), fb = handle_of(b->widget());
    QCOMPARE(frame->GetFirstDockedViewer(), fa);
    QCOMPARE(frame->GetNextDockedViewer(fa), fb);
    QCOMPARE(frame->GetNextDockedViewer(fb), 0u);
    QCOMPARE(frame->GetNextDockedViewer(0), 0u);
    // The placement of a floating frame far out is clamped to 16 bits.
    a->move(40000, 10);
    int x = -1, y = -1, cx = -1, cy = -1;
    frame->GetDockedViewerPlacement(&x, &y, &cx, &cy, fa);
    QCOMPARE(x, 32767);
    frame->CloseDockedViewer(fa, true);
    frame->CloseDockedViewer(fb, true);
    QVERIFY(frame->ViewerPanes().empty());
  }

  void viewerPanesComeBackAtTheirTopics() {
    QVERIFY(make());
    QDockWidget *floating = open_viewer("help floating");
    QDockWidget *docked = open_viewer("help docked");
    QDockWidget *hidden = open_viewer("help hidden");
    docked->setFloating(false);
    hidden->setFloating(false);
    settle();
    hidden->hide();
    // A pane whose Viewer is gone is left without a saved topic.
    QDockWidget *orphan = frame->CreateViewerPane(0, 0, 300, 300);
    orphan->setFloating(false);
    const int id_floating = floating->property("paneId").toInt();
    const int id_docked = docked->property("paneId").toInt();
    const int id_hidden = hidden->property("paneId").toInt();
    // The exit with persistfv off.
    persistfv = 0;
    (void)frame->CloseViewerPanes(true);
    frame->SaveWindowState(true);
    const QString listed = stored("DockingPaneLayouts\\NormalLayout", "panes");
    QVERIFY(!listed.contains(QString("Viewer%1").arg(id_floating)));
    QVERIFY(listed.contains(QString("Viewer%1").arg(id_docked)));
    const std::vector<ViewerTopic> topics = viewer_read_saved_topics();
    QCOMPARE((int)topics.size(), 2);
    std::string t;
    QVERIFY(viewer_find_saved_topic(id_docked, topics, &t));
    QCOMPARE(t, std::string("help docked"));
    QVERIFY(!viewer_find_saved_topic(id_floating, topics, &t));
    // The next start: the Viewers reopen in their panes; the pane without a
    // topic goes; the hidden one comes back hidden with its Viewer open.
    install_fake_viewer();
    QVERIFY(make());
    frame->RestorePersistentViewers({});
    settle();
    QCOMPARE((int)frame->ViewerPanes().size(), 2);
    QCOMPARE(opened, (std::vector<std::string>{"help docked", "help hidden"}));
    QDockWidget *back = frame->pane(id_hidden);
    QVERIFY(back && !back->isVisible());
    QVERIFY(viewer_of(handle_of(back->widget())));
    // With persistvtopic off every restored Viewer shows "help viewer".
    persistvtopic = 0;
    install_fake_viewer();
    QVERIFY(make());
    frame->RestorePersistentViewers({});
    QCOMPARE(opened, (std::vector<std::string>{"help viewer", "help viewer"}));
    viewer_reopen({{9, "help x"}}, false);
    QCOMPARE(opened.back(), std::string("help viewer"));
  }
};

int main(int argc, char **argv) { return run_with_scratch_prefs<ToolbarTest>(argc, argv); }

#include "toolbar_test.moc"
