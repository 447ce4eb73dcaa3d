// The Graph Editor frame's menus, toolbars and Object Browser pane: the
// actions of the command table with their shortcuts, updated as menus
// open and while the frame lives, and run through the table's rules.
#include "frontend/graphwin/gedframecmd.h"
#include "frontend/graphwin/gedprops.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <cstring>

#include "frontend/graphwin/gedbrowser.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/shell/textcodec.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedstate.h"
#include "graphwin/graphwin.h"

namespace {

// Used in decimal as the dock widget's object name, so changing the number changes the name by
// which the pane is found.
constexpr int BROWSER_PANE = 60004;
// These numbers are stored as the data of the toolbar's actions; the handlers of Save and Print
// send the view GRAPHWIN_CMD_SAVE and GRAPHWIN_CMD_PRINT instead.
constexpr int CMD_OPEN = 57601, CMD_SAVE = 57603, CMD_PRINT = 57607;

// Shortcuts of the accelerator table.
const struct {
  // Read in two places that must agree: Add puts the key on the menu action, and eventFilter
  // matches key events against it.
  int id;
  QKeySequence key;
} KEYS[] = {{GEDCMD_REDO, QKeySequence(Qt::CTRL | Qt::Key_Y)},
            {GEDCMD_UNDO, QKeySequence(Qt::CTRL | Qt::Key_Z)},
            {GEDCMD_ADDLINE, QKeySequence(Qt::CTRL | Qt::Key_L)},
            {GEDCMD_ADDMARKER, QKeySequence(Qt::CTRL | Qt::Key_M)},
            {GEDCMD_ADDTEXT, QKeySequence(Qt::CTRL | Qt::Key_T)},
            {GEDCMD_GRIDEDIT, QKeySequence(Qt::CTRL | Qt::Key_G)},
            {GEDCMD_POINTER, QKeySequence(Qt::CTRL | Qt::Key_K)},
            {GEDCMD_DESELECT, QKeySequence(Qt::CTRL | Qt::Key_D)},
            {GEDCMD_DELETE, QKeySequence(Qt::Key_Delete)}};

// "Undo\tCtrl+Z" gives "Undo"; a text without a tab passes whole.
QString menu_text(const std::string &t) {
  // The shortcut is the action's own; the menu shows the text before it.
  const size_t tab = t.find('\t');
  return text_to_qstring(tab == std::string::npos ? t : t.substr(0, tab));
}

// The table is one static object shared by the frames, and its host is set anew at each call. The
// reference is meant for the command about to run and should not be kept, since the next call may
// point it at another frame's commands. The callbacks reach the frame through the parent that the
// constructor sets.
const GedCmdHost &host_of(GedFrameCommands *c) {
  static GedCmdHost h;
  h.host = c;
  h.run_item = [](void *host, int item_id) {
    auto *c = static_cast<GedFrameCommands *>(host);
    if (GraphView *v = qobject_cast<GraphFrame *>(c->parent())->ActiveView()) (void)v->OnCommand(item_id);
  };
  h.tool_set = [](void *host, int tool) {
    auto *c = static_cast<GedFrameCommands *>(host);
    GraphView *v = qobject_cast<GraphFrame *>(c->parent())->ActiveView();
    if (!v) return;
    v->setCursor(tool == GED_TOOL_LINE || tool == GED_TOOL_MARKER ? Qt::CrossCursor
                 : tool == GED_TOOL_TEXT                           ? Qt::IBeamCursor
                                                                   : Qt::ArrowCursor);
    v->repaint();
  };
  h.show_browser = [](void *host, bool show) { static_cast<GedFrameCommands *>(host)->ShowObjectBrowser(show); };
  h.document = [](void *host, int id) {
    auto *c = static_cast<GedFrameCommands *>(host);
    if (GraphView *v = qobject_cast<GraphFrame *>(c->parent())->ActiveView())
      (void)v->OnCommand(id == GEDCMD_COPY ? GRAPHWIN_CMD_COPY : GRAPHWIN_CMD_PREFS);
  };
  return h;
}

}  // namespace

// The order matters: the menus come first because Add fills actions_, and the toolbars then place
// the same QAction objects through action(id), which gives null for an id not yet added. ApplyMode
// needs tools_, pane_ and browser_, so it follows them.
GedFrameCommands::GedFrameCommands(GraphFrame *frame) : QObject(frame), frame_(frame) {
  setObjectName("GedFrameCommands");
  gedbrowser_install();
  QMenuBar *bar = frame->menuBar();
  QMenu *edit = nullptr;
  for (QAction *a : bar->actions())
    if (a->menu() && a->text() == "&Edit") edit = a->menu();
  if (!edit) edit = bar->addMenu("&Edit");
  // An Edit menu the frame already has is emptied and reused, so its earlier entries give way to
  // the table's.
  edit->clear();
  std::map<std::string, QMenu *> menus{{"Edit", edit}};
  for (const char *name : {"Object", "Graph", "Tools", "Help"})
    menus[name] = bar->addMenu(QString("&") + name);
  for (int i = 0; i < GEDCMD_COUNT; ++i) {
    const GedCmdDef &d = GEDCMD_TABLE[i];
    // An unknown name would put a null menu into the map here and Add would use it, so each table
    // row must name one of the five menus made above.
    QMenu *m = menus[d.menu];
    if (d.id == GEDCMD_UNLOCKALL || d.id == GEDCMD_TITLES || d.id == GEDCMD_BROWSER ||
        d.id == GEDCMD_SCHEME)
      m->addSeparator();
    Add(m, d.id);
  }
  for (auto &[name, m] : menus) connect(m, &QMenu::aboutToShow, this, [this] { Update(); });

  standard_ = frame->addToolBar("Standard");
  standard_->setObjectName("Standard");
  standard_->addAction("Open", frame, [frame] { frame->OpenFiles(); })->setData(CMD_OPEN);
  auto route = [frame](int id) {
    if (GraphView *v = frame->ActiveView()) (void)v->OnCommand(id);
  };
  standard_->addAction("Save", frame, [route] { route(GRAPHWIN_CMD_SAVE); })->setData(CMD_SAVE);
  standard_->addAction("Print", frame, [route] { route(GRAPHWIN_CMD_PRINT); })->setData(CMD_PRINT);
  standard_->addSeparator();
  // Menu and toolbar share one action, so a single Update changes the text, enabling and check
  // mark in both.
  for (int id : {GEDCMD_COPY, GEDCMD_RENAME}) standard_->addAction(action(id));
  standard_->addSeparator();
  standard_->addAction(frame->EditorAction());
  for (int id : {GEDCMD_BROWSER, GEDCMD_DESELECT, GEDCMD_UNDO, GEDCMD_REDO}) standard_->addAction(action(id));

  tools_ = new QToolBar("Tool Modes", frame);
  tools_->setObjectName("Tool Modes");
  tools_->setIconSize(QSize(26, 26));
  frame->addToolBar(Qt::LeftToolBarArea, tools_);
  for (int id : {GEDCMD_POINTER, GEDCMD_ADDTEXT, GEDCMD_ADDLINE, GEDCMD_ADDMARKER, GEDCMD_GRIDEDIT}) {
    QAction *a = action(id);
    tools_->addAction(a);
  }

  pane_ = new QDockWidget("Object Browser", frame);
  pane_->setObjectName(QString::number(BROWSER_PANE));
  browser_ = new GraphBrowser(frame, pane_);
  pane_->setWidget(browser_);
  frame->addDockWidget(Qt::RightDockWidgetArea, pane_);
  pane_->resize(130, 120);
  ApplyMode();

  // Buttons follow the state while the frame lives, as the framework's idle
  // updates do.
  qApp->installEventFilter(this);
  // Five times a second the state is read again, which catches changes that no menu opening or
  // command run announces.
  auto *idle = new QTimer(this);
  connect(idle, &QTimer::timeout, this, [this] { Update(); });
  idle->start(200);
  Update();
}

// Installed on the application, this sees the events of other windows too, hence the test against
// frame_. For Ctrl+Z the ShortcutOverride is accepted first, which makes Qt deliver the key as a
// KeyPress instead of firing a shortcut; that KeyPress then runs GEDCMD_UNDO. The key is consumed
// even when Run finds the command disabled.
bool GedFrameCommands::eventFilter(QObject *obj, QEvent *e) {
  if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
  auto *w = qobject_cast<QWidget *>(obj);
  if (!w || w->window() != frame_) return false;
  auto *k = static_cast<QKeyEvent *>(e);
  const QKeySequence pressed(k->keyCombination());
  for (const auto &key : KEYS)
    if (key.key == pressed) {
      if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
      }
      Run(key.id);
      return true;
    }
  return false;
}

// The id must have a row in the command table, since the definition is used without a null test.
// Whether the action is checkable is settled here, and Update sets a check mark on those actions
// alone.
QAction *GedFrameCommands::Add(QMenu *menu, int id) {
  const GedCmdDef *d = gedcmd_def(id);
  QAction *a = menu->addAction(menu_text(d->text));
  a->setData(id);
  a->setToolTip(d->tooltip);
  if (d->tool || id == GEDCMD_BROWSER) a->setCheckable(true);
  for (const auto &k : KEYS)
    if (k.id == id) {
      a->setShortcut(k.key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
  connect(a, &QAction::triggered, this, [this, id] { Run(id); });
  actions_[id] = a;
  return a;
}

QAction *GedFrameCommands::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// A snapshot for one decision: ctx and items point into the active view and are null without one,
// so the result should be taken afresh rather than stored.
GedCmdEnv GedFrameCommands::Env() const {
  GedCmdEnv env;
  GraphView *v = frame_->ActiveView();
  env.has_view = v != nullptr;
  env.ctx = v ? v->GetGraphContext() : nullptr;
  env.editing = frame_->editing;
  env.graph_count = frame_->graph_count;
  env.items = v ? &v->items() : nullptr;
  env.browser_closed = !pane_ || pane_->isHidden();
  return env;
}

void GedFrameCommands::Update() {
  frame_->UpdateEditorAction();
  const GedCmdEnv env = Env();
  for (auto &[id, a] : actions_) {
    GedCmdUi ui;
    // A false result leaves the action as it was; keep renews its text and tooltip but leaves
    // enabling and check mark alone.
    if (!gedcmd_update(id, env, &ui)) continue;
    a->setText(menu_text(ui.text));
    a->setToolTip(text_to_qstring(ui.tooltip));
    if (ui.keep) continue;
    a->setEnabled(ui.enabled);
    if (a->isCheckable()) a->setChecked(ui.checked);
  }
}

void GedFrameCommands::Run(int id) {
  const GedCmdEnv env = Env();
  // A shortcut reaches a command only when its update enables it.
  GedCmdUi ui;
  if (gedcmd_update(id, env, &ui) && !ui.keep && !ui.enabled) {
    // Qt flips a checkable action before it reports the trigger, so a refused command needs this
    // Update to bring the mark back in line with the state.
    Update();
    return;
  }
  // Add Text, Add Marker and Grid Edit switch the view's tool as the
  // object toolbar's buttons do.
  if (id == GEDCMD_ADDTEXT || id == GEDCMD_ADDMARKER || id == GEDCMD_GRIDEDIT)
    (void)gedprops_press_tool(frame_->ActiveView(), id);
  else
    (void)gedcmd_run(id, env, host_of(this));
  Update();
}

void GedFrameCommands::ShowObjectBrowser(bool show) {
  if (!show) {
    pane_->close();
    return;
  }
  // The tree is rebuilt with both flags set before the pane appears; without an active view the
  // pane shows what the tree already holds.
  if (GraphView *v = frame_->ActiveView()) browser_->RefreshBrowser(v, true, true);
  pane_->show();
}

// Entering editing also reopens a pane that the user had closed, because it goes through
// ShowObjectBrowser(true).
void GedFrameCommands::ApplyMode() {
  tools_->setVisible(frame_->editing);
  if (!frame_->editing) {
    pane_->hide();
    return;
  }
  ShowObjectBrowser(true);
}

// The frame is the parent and owner, so the pointer need not be kept.
void ged_frame_build(GraphFrame *frame) { (void)new GedFrameCommands(frame); }

// Relies on the object name set in the constructor and on the commands being a direct child of the
// frame.
GedFrameCommands *ged_frame_commands(GraphFrame *frame) {
  return frame ? frame->findChild<GedFrameCommands *>("GedFrameCommands", Qt::FindDirectChildrenOnly)
               : nullptr;
}
