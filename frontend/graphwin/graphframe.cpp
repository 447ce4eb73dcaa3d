// The graph frame and its graph windows: tabs of a QMdiArea, each a child
// frame with a view that copies the graph's back buffer to the screen as
// the engine draws (every 100 primitives and at the end), repaints from it,
// rebuilds it at the view's size after a resize, and routes the graph's
// context menu and window commands.
#include "frontend/graphwin/graphframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/graphwin/gedprops.h"
#include "frontend/graphwin/gedframecmd.h"
#include "frontend/graphwin/graphcmds.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/textcodec.h"
#include "frontend/shell/toolbar.h"
#include "engine/interp/frontend.h"
#include "engine/interp/sources.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphstream.h"
#include "graphwin/gedhooks.h"
#include "graphwin/gprefsdlg.h"
#include "graphwin/gedstate.h"
#include "platform/settings_store.h"
#include "w/bridge.h"
#include "w/msgbox.h"
#include "w/pump.h"
#include "w/winpos.h"

namespace {

GraphView *view_widget(UiId id) { return qobject_cast<GraphView *>(handle_widget(id)); }


// Whether the context still belongs to the view: the engine may have
// released the graph (and freed the context) before the widget went.
struct Bound {
  GraphContext *ctx;
  UiId view;
};
bool still_bound(GraphContext *ctx, UiId view) {
  Bound b{ctx, view};
  return gph_window_iterate(
             [](GraphContext *c, void *arg) -> GraphContext * {
               auto *b = static_cast<Bound *>(arg);
               return c == b->ctx && c->window == (void *)(uintptr_t)b->view ? c : nullptr;
             },
             &b) != nullptr;
}

// The active view of the frame that holds view.
GraphView *active_view_of(UiId view) {
  GraphView *v = view_widget(view);
  GraphFrame *f = v ? v->GetGraphFrame() : nullptr;
  return f ? f->ActiveView() : nullptr;
}

const GraphWinOps QT_OPS{
    .blit = [](GraphContext *, UiId view) {
      if (GraphView *v = view_widget(view)) v->Blit();
    },
    .set_title = [](UiId view, const char *title, bool modified) {
      GraphView *v = view_widget(view);
      if (!v) return;
      if (auto *child = qobject_cast<GraphChild *>(v->parentWidget())) {
        // The star of a dirty graph is part of the title itself.
        (void)modified;
        child->setWindowTitle(text_to_qstring(title));
      }
    },
    .frame_command = [](UiId view, int id) {
      GraphView *v = active_view_of(view);
      if (!v) return;
      // Start/Stop asked for by a line typed at the prompt is handled once
      // that line has ended, when the graph's OpenEditor can run at once;
      // asked for by a do-file or a program it is handled there and then,
      // and finds the engine busy.
      GraphFrame *f = v->GetGraphFrame();
      if (id != GRAPHWIN_CMD_EDITOR || !f || src_depth > 0 || prog_running) {
        (void)v->OnCommand(id);
        return;
      }
      QTimer::singleShot(0, f, [f] {
        if (GraphView *active = f->ActiveView()) (void)active->OnCommand(GRAPHWIN_CMD_EDITOR);
      });
    },
    .clear_items = [](UiId view) {
      if (GraphView *v = active_view_of(view)) graphwin_clear_items(&v->items());
    },
    .add_item = [](UiId view, int index, const char *text, const char *kind, const char *command) {
      if (GraphView *v = active_view_of(view)) (void)graphwin_add_item(&v->items(), index, text, kind, command);
    },
    .show_menu = [](UiId view) {
      GraphView *v = active_view_of(view);
      if (!v) return;
      if (v->HasContextPoint()) {
        v->ShowContextMenu();
        return;
      }
      // Else the browser's popup, when a right click in it waits.
      const GedBrowserOps &b = gedi_browser_ops();
      GraphContext *ctx = v->GetGraphContext();
      if (ctx && b.has_pending_popup && b.has_pending_popup(ctx) && b.show_popup) b.show_popup(ctx);
    },
    .place = [](UiId view, int cx, int cy, int *out_cx, int *out_cy) {
      GraphView *v = view_widget(view);
      GraphFrame *f = v ? v->GetGraphFrame() : nullptr;
      if (!f) return false;
      // The frame's layout settles first: until then the view has the
      // size it was made with, not its tab's.
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      if (f->Views().size() == 1 && cx > 0 && cy > 0 && v->size() != QSize(cx, cy) &&
          !f->isMaximized() && !f->isFullScreen()) {
        f->resize(f->size() + QSize(cx, cy) - v->size());
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      }
      *out_cx = v->width();
      *out_cy = v->height();
      return true;
    },

};

}  // namespace

// ---- the view ----------------------------------------------------------------------------

GraphView::GraphView(GraphContext *ctx, QWidget *parent) : QWidget(parent), ctx_(ctx) {
  setObjectName("NvGphView");
  // Every repaint covers the whole picture: nothing is erased between.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // The editor's hover cursors follow the pointer without a button held.
  setMouseTracking(true);
  id_ = handle_of(this);
}

GraphView::~GraphView() {
  GraphContext *ctx = ctx_;
  ctx_ = nullptr;
  if (ctx && still_bound(ctx, id_)) gph_window_destroyed(ctx);
}

GraphFrame *GraphView::GetGraphFrame() const {
  for (QWidget *w = parentWidget(); w; w = w->parentWidget())
    if (auto *f = qobject_cast<GraphFrame *>(w)) return f;
  return nullptr;
}

void GraphView::Blit() {
  if (!ctx_) return;
  shown_ = graphwin_backbuffer_image(ctx_).copy();
  // Inside a repaint's own replay the picture shows when the repaint ends.
  if (!painting_ && isVisible()) repaint();
}

void GraphView::ReplayAtClientSize() {
  // The back buffer at the client size, the graph's proportions kept, and
  // the window left where it is.  The replay runs inside the toolkit's
  // paint of the whole window: its polls drain nothing, for the events they
  // would take (other windows' paints, a resize) would paint or replace the
  // window's backing store under that paint.
  painting_ = true;
  ++pump_hold;
  ctx_->moved_rect[2] = (int16_t)std::min(width(), 32767);
  ctx_->moved_rect[3] = (int16_t)std::min(height(), 32767);
  ctx_->no_activate = 1;
  gph_window_redraw(ctx_);
  ++replays_;
  --pump_hold;
  painting_ = false;
}

namespace {

// The background colour of the graph's page as last drawn.
QColor page_colour(const GraphContext *ctx) {
  const auto c = (uint32_t)ctx->dev_back_packed;
  return QColor((int)(c & 0xFF), (int)(c >> 8 & 0xFF), (int)(c >> 16 & 0xFF));
}

}  // namespace

void GraphView::paintEvent(QPaintEvent *) {
  // Each replay into the back buffer is done before the painter is begun on
  // the window.
  GraphContext *ctx = ctx_;
  if (!ctx || ctx->creating || painting_) return;
  if (width() < 3 || height() < 3) return;
  if ((rebuild_ || !ctx->backbuffer_ok) && ctx->drawn && gph_stream_rewind(&ctx->stream)) {
    // Nothing to replay: the notice alone, and no device output.
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    graphwin_paint_unrecorded(&p);
    rebuild_ = false;
    return;
  }
  if (!ctx->backbuffer_ok) {
    // Without a back buffer the stream is replayed for every repaint (a
    // graph still being drawn shows nothing new).
    if (!ctx->drawn) return;
    ctx->backbuffer_ok = 1;
    ReplayAtClientSize();
    QPainter p(this);
    p.fillRect(rect(), page_colour(ctx));
    p.drawImage(0, 0, graphwin_backbuffer_image(ctx));
    ctx->backbuffer_ok = 0;
    return;
  }
  if (!ctx->drawn) {
    // The engine is drawing: the window keeps what the blits put there.
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!shown_.isNull()) p.drawImage(0, 0, shown_);
    return;
  }
  if (rebuild_) {
    ReplayAtClientSize();
    rebuild_ = false;
    if (!ctx_ || !ctx->backbuffer_ok) return;
  }
  // The graph fills the client from the top left at its proportions; the
  // rest of the client is in its page's background colour.
  QPainter p(this);
  p.fillRect(rect(), page_colour(ctx));
  const QImage img = graphwin_backbuffer_image(ctx);
  p.drawImage(0, 0, img);
  DrawEditing(&p);
}

QMenu *GraphView::BuildContextMenu() {
  auto *menu = new QMenu(this);
  const GraphFrame *f = GetGraphFrame();
  for (const GraphMenuEntry &e : graphwin_context_menu(f && f->editing, items_)) {
    if (!e.id) {
      menu->addSeparator();
      continue;
    }
    QAction *a = menu->addAction(text_to_qstring(e.text.c_str()));
    a->setData(e.id);
  }
  QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { InitMenuPopup(menu); });
  return menu;
}

void GraphView::ShowContextMenu() {
  if (!ctx_ || !HasContextPoint()) return;
  const QPoint at = context_point_;
  context_point_ = QPoint(-1, -1);
  QMenu *menu = BuildContextMenu();
  QAction *chosen = menu->exec(at);
  const int id = chosen ? chosen->data().toInt() : 0;
  delete menu;
  if (id) (void)OnCommand(id);
}

void GraphView::contextMenuEvent(QContextMenuEvent *e) {
  // In the started editor a right click is the class programs' event.
  if (!ctx_ || Editing()) return;
  QMenu *menu = BuildContextMenu();
  QAction *chosen = menu->exec(e->globalPos());
  const int id = chosen ? chosen->data().toInt() : 0;
  delete menu;
  if (id) (void)OnCommand(id);
}

bool GraphView::OnCommand(int id) {
  if (!ctx_) return false;
  if (id >= GRAPHWIN_ITEM_FIRST && id <= GRAPHWIN_ITEM_LAST) {
    graphwin_run_item(&items_, id);
    return true;
  }
  switch (id) {
    case GRAPHWIN_CMD_SAVE: return graphwin_save(ctx_, false);
    case GRAPHWIN_CMD_SAVEAS: return graphwin_save(ctx_, true);
    case GRAPHWIN_CMD_COPY: graphwin_copy(ctx_); return true;
    case GRAPHWIN_CMD_PRINT: graphwin_print(ctx_, this); return true;
    case GRAPHWIN_CMD_PASTE: PasteToCommandWindow(); return true;
    case GRAPHWIN_CMD_REDRAW: RedrawNow(); return true;
    case GRAPHWIN_CMD_TOOLBAR: ShowObjectToolbar(); return true;
    case GRAPHWIN_CMD_NEARER_END: PickNearerHandle(); return true;
    case GRAPHWIN_CMD_PREFS: gph_prefs_dialog(id_); return true;
    case GRAPHWIN_CMD_EDITOR:
      if (GraphFrame *f = GetGraphFrame()) f->ToggleEditor();
      return true;
    default: return false;
  }
}

void GraphView::keyPressEvent(QKeyEvent *e) {
  static constexpr struct {
    QKeySequence::StandardKey key;
    int command;
  } KEYS[] = {{QKeySequence::Copy, GRAPHWIN_CMD_COPY},
              {QKeySequence::SaveAs, GRAPHWIN_CMD_SAVEAS},
              {QKeySequence::Save, GRAPHWIN_CMD_SAVE},
              {QKeySequence::Print, GRAPHWIN_CMD_PRINT}};
  for (const auto &k : KEYS)
    if (e->matches(k.key)) {
      (void)OnCommand(k.command);
      return;
    }
  if (e->matches(QKeySequence::Paste)) {
    PasteToCommandWindow();
    return;
  }
  if (EditKeyPress(e)) return;
  QWidget::keyPressEvent(e);
}

void GraphView::PasteToCommandWindow() {
  // A paste into a graph goes to the command line.
  const UiFrameOps *ops = ui_frame();
  if (ops && ops->activate_command) ops->activate_command();
  QWidget *pane = ops && ops->pane_window ? handle_widget(ops->pane_window(60001)) : nullptr;
  auto *edit = qobject_cast<CmdEdit *>(pane);
  if (!edit && pane) edit = pane->findChild<CmdEdit *>();
  if (edit) edit->paste();
}

// ---- the child frame -----------------------------------------------------------------------

void GraphChild::resizeEvent(QResizeEvent *e) {
  QMdiSubWindow::resizeEvent(e);
  // The view is marked once the move-size ends.
  if (!track_size_ || e->size() == e->oldSize() || !view()) return;
  for (QWidget *w = parentWidget(); w; w = w->parentWidget())
    if (auto *f = qobject_cast<GraphFrame *>(w)) {
      f->NoteResize();
      return;
    }
  view()->SetRebuild(true);
}

void GraphChild::ReportSize() {
  GraphView *v = view();
  if (!track_size_ || !v) return;
  v->SetRebuild(true);
  v->update();
  // The started editor's programs learn the new size.
  const GraphFrame *f = v->GetGraphFrame();
  if (f && f->editing && v->GetGraphContext())
    (void)ged_dimensions(v->GetGraphContext(), v->width(), v->height(), ged_echo());
}

void GraphChild::closeEvent(QCloseEvent *e) {
  GraphView *v = view();
  GraphContext *ctx = v ? v->GetGraphContext() : nullptr;
  // A graph still being drawn (or printed) keeps its window; so does one
  // whose changes the user keeps by Cancel.
  if (ctx && (!ctx->drawn || !graphwin_save_modified(ctx))) {
    e->ignore();
    return;
  }
  // The frame's last graph takes the started editor with it.
  GraphFrame *f = v ? v->GetGraphFrame() : nullptr;
  if (f && f->editing && f->graph_count == 1) f->ToggleEditor();
  QMdiSubWindow::closeEvent(e);
}

// ---- the frame ------------------------------------------------------------------------------

GraphFrame::GraphFrame(QWidget *owner) : QMainWindow(owner, owner ? Qt::Window : Qt::WindowFlags()) {
  setObjectName("NvGph");
  setWindowTitle("Nuvra Graph");
  setAttribute(Qt::WA_DeleteOnClose);
  area_ = new QMdiArea(this);
  area_->setViewMode(QMdiArea::TabbedView);
  area_->setTabsClosable(true);
  area_->setTabsMovable(true);
  area_->setDocumentMode(true);
  setCentralWidget(area_);
  connect(area_, &QMdiArea::subWindowActivated, this, [this] { UpdateTitle(); });
  BuildMenus();
  (void)gedprops_attach(this);
  ged_frame_build(this);
  graphwin_set_ops(&QT_OPS);
  graphwin_register_writers();
  sizing_.setSingleShot(true);
  sizing_.setInterval(200);
  QObject::connect(&sizing_, &QTimer::timeout, this, [this] {
    for (QMdiSubWindow *s : area_->subWindowList())
      if (auto *c = qobject_cast<GraphChild *>(s)) c->ReportSize();
  });
}

// A graph window still held when the frame goes (one closed whose delete
// has not come yet) reports to the frame no more: the frame is no longer
// whole by the time its children are deleted.
GraphFrame::~GraphFrame() {
  for (QMdiSubWindow *s : area_->findChildren<QMdiSubWindow *>()) QObject::disconnect(s, nullptr, this, nullptr);
}

void GraphFrame::GraphWindowGone() {
  if (graph_count > 0) --graph_count;
  if (closing_) return;
  UpdateEditorAction();
  // Once the child has left the area: the title follows the graph in front,
  // and a frame left without one closes, unless a new graph came meanwhile.
  QMetaObject::invokeMethod(this, [this] {
    if (graph_count == 0 && !closing_) close();
    else UpdateTitle();
  }, Qt::QueuedConnection);
}

void GraphFrame::NoteResize() { sizing_.start(); }

void GraphFrame::UpdateTitle() {
  QMdiSubWindow *s = area_->currentSubWindow();
  if (!s && !area_->subWindowList().isEmpty()) s = area_->subWindowList().front();
  setWindowTitle(s ? "Nuvra Graph - " + s->windowTitle() : QString("Nuvra Graph"));
}

GraphView *GraphFrame::ActiveView() const {
  QMdiSubWindow *s = area_->activeSubWindow();
  if (!s && !area_->subWindowList().isEmpty()) s = area_->subWindowList().front();
  return s ? qobject_cast<GraphView *>(s->widget()) : nullptr;
}

QList<GraphView *> GraphFrame::Views() const {
  QList<GraphView *> v;
  for (QMdiSubWindow *s : area_->subWindowList())
    if (auto *g = qobject_cast<GraphView *>(s->widget())) v.push_back(g);
  return v;
}

void GraphFrame::closeAllGraphs() { close(); }

// The frame's File and Edit menus: each command goes to the active view.
void GraphFrame::BuildMenus() {
  QMenu *file = menuBar()->addMenu("&File");
  file->addAction("&Open...", this, [this] { OpenFiles(); });
  auto route = [this](QMenu *m, const char *text, int id, QKeySequence key = {}) {
    QAction *a = m->addAction(text, this, [this, id] {
      if (GraphView *v = ActiveView()) (void)v->OnCommand(id);
    });
    a->setShortcut(key);
    // The view takes its own keys; the menu's are shown only.
    a->setShortcutContext(Qt::WidgetShortcut);
  };
  route(file, "&Save", GRAPHWIN_CMD_SAVE, QKeySequence::Save);
  route(file, "Save &As...", GRAPHWIN_CMD_SAVEAS, QKeySequence::SaveAs);
  editor_action_ = file->addAction("&Start Graph Editor", this, [this] { ToggleEditor(); });
  editor_action_->setData(GRAPHWIN_CMD_EDITOR);
  editor_action_->setCheckable(true);
  connect(file, &QMenu::aboutToShow, this, [this] { UpdateEditorAction(); });
  UpdateEditorAction();
  file->addSeparator();
  route(file, "&Print...", GRAPHWIN_CMD_PRINT, QKeySequence::Print);
  file->addSeparator();
  file->addAction("&Close", this, [this] {
    if (QMdiSubWindow *s = area_->activeSubWindow()) s->close();
  });
  QMenu *edit = menuBar()->addMenu("&Edit");
  route(edit, "&Copy Graph", GRAPHWIN_CMD_COPY, QKeySequence::Copy);
}

void GraphFrame::OpenFiles() {
  if (!ui().file_dialog) return;
  UiFileDialogRequest req;
  req.kind = UI_FILE_OPEN;
  req.title = "Open Graph";
  req.filters = {{"Nuvra Graph (*.gph)", "*.gph"}, {"All files (*)", "*"}};
  req.multiple = true;
  req.must_exist = true;
  UiFileDialogResult r;
  if (!ui().file_dialog(req, &r)) return;
  // Each file opens by its own echoed command, in the order chosen.
  for (const std::string &path : r.paths) {
    std::string line;
    if (!graphwin_open_line(path.c_str(), &line)) return;
    submit_command(line.c_str(), true);
  }
}

void GraphFrame::ToggleEditor() {
  GraphView *active = ActiveView();
  GraphContext *ctx = active ? active->GetGraphContext() : nullptr;
  // A graph still being drawn keeps the mode.
  if (!ctx || !ctx->drawn) return;
  if (editing) {
    QMdiSubWindow *was = area_->activeSubWindow();
    for (QMdiSubWindow *s : area_->subWindowList()) {
      auto *v = qobject_cast<GraphView *>(s->widget());
      GraphContext *g = v ? v->GetGraphContext() : nullptr;
      if (!g) return;
      area_->setActiveSubWindow(s);
      ged_release(g);
      const std::string caption = std::string("Save changes to ") + g->name + "?";
      (void)gui_modal_begin_end(handle_of(this), true, 1);
      const bool go_on = graphwin_save_modified(g, caption.c_str(), handle_of(this));
      (void)gui_modal_begin_end(handle_of(this), false, 1);
      if (!go_on) {
        if (was) area_->setActiveSubWindow(was);
        return;
      }
    }
    // The graph the command was given for is the one whose programs hear
    // of it.
    if (was) area_->setActiveSubWindow(was);
  }
  if (!ctx->name[0]) {
    (void)stopbox_owned(0, handle_of(active), "This is not a \"live\" graph and therefore cannot be edited.");
    return;
  }
  if (!ged_open_editor(ctx, ged_debug_level > 2)) return;
  SavePlacement();
  SaveLayout(editing ? "_GraphEditorLayout" : "_GraphEditorLayout2");
  editing = !editing;
  MoveToPlacement();
  // The main window is locked while editing at level 0; a lock taken is
  // released when editing ends whatever the level is by then, so that a
  // lock is never left behind nor released twice.
  if (editing && ged_debug_level == 0) {
    gui_editor_lock(handle_of(this), true);
    locked_ = true;
  } else if (!editing && locked_) {
    gui_editor_lock(handle_of(this), false);
    locked_ = false;
  }
  ApplyEditorLayout(true);
}

void GraphFrame::UpdateEditorAction() {
  editor_action_->setEnabled(graph_count > 0);
  editor_action_->setText(editing ? "Stop Graph Editor" : "Start Graph Editor");
  editor_action_->setToolTip(editor_action_->text());
  editor_action_->setChecked(editing);
}

void GraphFrame::SaveLayout(const char *name) {
  (void)reg_write_setting(name, "state", saveState().toBase64().constData());
}

bool GraphFrame::LoadLayout(const char *name) {
  std::vector<char> buf(1 << 16);
  if (!reg_read_setting(name, "state", nullptr, buf.data(), buf.size())) return false;
  auto state = QByteArray::fromBase64Encoding(QByteArray(buf.data()), QByteArray::AbortOnBase64DecodingErrors);
  return state && !state.decoded.isEmpty() && restoreState(state.decoded);
}

void GraphFrame::ApplyEditorLayout(bool save_current) {
  if (editing) {
    // The first start makes the editing layout from the frame as it is.
    if (!LoadLayout("_GraphEditorLayout2")) SaveLayout("_GraphEditorLayout2");
  } else {
    if (save_current) SaveLayout("_GraphEditorLayout2");
    (void)LoadLayout("_GraphEditorLayout");
  }
  // The menu bar and "Standard" always; the editing toolbars and the
  // pane only while editing.
  menuBar()->show();
  if (auto *standard = findChild<QToolBar *>("Standard")) standard->show();
  if (GedPropsBar *props = gedprops_of(this)) props->bar()->setVisible(editing);
  if (GedFrameCommands *cmds = ged_frame_commands(this)) cmds->ApplyMode();
  UpdateEditorAction();
}

void GraphFrame::SavePlacement() {
  const QRect g = geometry();
  winpos_set_graph(editing ? WIN_GPH : WIN_GPHBRO, 1, g.x(), g.y(), g.width(), g.height());
}

void GraphFrame::MoveToPlacement() {
  int16_t show = 0, x = 0, y = 0, cx = 0, cy = 0;
  winpos_get(editing ? WIN_GPH : WIN_GPHBRO, &show, &x, &y, &cx, &cy);
  if (cx > 0 && cy > 0) setGeometry(x, y, cx, cy);
}

void GraphFrame::closeEvent(QCloseEvent *e) {
  // Refused while any graph of the frame is still being drawn.
  for (GraphView *v : Views())
    if (GraphContext *ctx = v->GetGraphContext(); ctx && !ctx->drawn) {
      e->ignore();
      return;
    }
  // Each edited graph is asked about; Cancel keeps them all.
  for (GraphView *v : Views())
    if (!graphwin_save_modified(v->GetGraphContext())) {
      e->ignore();
      return;
    }
  SavePlacement();
  if (editing) {
    SaveLayout("_GraphEditorLayout");
    SaveLayout("_GraphEditorLayout2");
  } else {
    SaveLayout("_GraphEditorLayout2");
  }
  closing_ = true;
  for (QMdiSubWindow *s : area_->subWindowList()) delete s;
  // The main window is not left locked by a frame that is gone.
  if (locked_) {
    gui_editor_lock(0, false);
    locked_ = false;
  }
  editing = false;
  QMainWindow::closeEvent(e);
}

// ---- the main frame's operations ------------------------------------------------------------

bool graphframe_any_editing() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = qobject_cast<GraphFrame *>(w); f && f->editing) return true;
  return false;
}

UiId graphframe_create(bool owned) {
  QWidget *owner = nullptr;
  if (owned)
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<QMainWindow *>(w) && w->objectName() != "NvGph" && w->isVisible()) {
        owner = w;
        break;
      }
  auto *f = new GraphFrame(owner);
  return handle_of(f);
}

UiId graphframe_of(UiId window) {
  for (QWidget *w = handle_widget(window); w; w = w->parentWidget())
    if (auto *f = qobject_cast<GraphFrame *>(w)) return handle_of(f);
  return 0;
}

UiId graphframe_view_create(UiId frame, const char *name, void *context, char *title,
                            size_t title_size) {
  auto *f = qobject_cast<GraphFrame *>(handle_widget(frame));
  if (!f) return 0;
  auto *child = new GraphChild;
  auto *view = new GraphView(static_cast<GraphContext *>(context));
  child->setWidget(view);
  child->setAttribute(Qt::WA_DeleteOnClose);
  if (title && title_size && !title[0]) std::snprintf(title, title_size, "%s", name ? name : "Graph");
  child->setWindowTitle(text_to_qstring(title ? title : "Graph"));
  f->area()->addSubWindow(child);
  child->show();
  f->area()->setActiveSubWindow(child);
  ++f->graph_count;
  f->UpdateEditorAction();
  QObject::connect(child, &QObject::destroyed, f, [f] { f->GraphWindowGone(); });
  QObject::connect(child, &QWidget::windowTitleChanged, f, [f] { f->UpdateTitle(); });
  f->UpdateTitle();
  return handle_of(view);
}

int graphframe_view_count(UiId frame) {
  auto *f = qobject_cast<GraphFrame *>(handle_widget(frame));
  return f ? (int)f->Views().size() : 0;
}

UiId graphframe_active_view(UiId frame) {
  auto *f = qobject_cast<GraphFrame *>(handle_widget(frame));
  GraphView *v = f ? f->ActiveView() : nullptr;
  return v ? handle_of(v) : 0;
}

UiId graphframe_next_child(UiId frame) {
  auto *f = qobject_cast<GraphFrame *>(handle_widget(frame));
  if (!f) return 0;
  f->area()->activateNextSubWindow();
  return graphframe_active_view(frame);
}

void graphframe_close_child(UiId view) {
  GraphView *v = view_widget(view);
  if (!v) return;
  if (auto *child = qobject_cast<GraphChild *>(v->parentWidget())) delete child;
}
