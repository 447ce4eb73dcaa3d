// The object browser's tree widget: mirrors the model after each change,
// paints items grey when they or an ancestor are hidden and with a lock
// when they or an ancestor are locked, reports the user's selections,
// opens an object's dialog on a double click on its text, asks for the
// object's menu on a right click and shows that menu for the class programs.
#include "frontend/graphwin/gedbrowser.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <set>

#include "frontend/graphwin/graphframe.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/textcodec.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedhooks.h"
#include "graphwin/gedstate.h"

namespace {

constexpr int LOCK_WIDTH = 16;
// Each tree item carries its model item's address and its path. The address is good only while the
// model item lives; the path is a copy and outlasts it.
constexpr int MODEL_ROLE = Qt::UserRole + 1, PATH_ROLE = Qt::UserRole + 2;

// A padlock of 16 by 16 pixels.
void draw_lock(QPainter *p, QPoint at) {
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(QPen(QColor(90, 70, 20), 1.5));
  p->setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so 0 to
  // 180 * 16 is the upper half: the shackle.
  p->drawArc(QRectF(at.x() + 4.5, at.y() + 1.5, 7, 8), 0, 180 * 16);
  p->drawLine(QPointF(at.x() + 4.5, at.y() + 5.5), QPointF(at.x() + 4.5, at.y() + 8));
  p->drawLine(QPointF(at.x() + 11.5, at.y() + 5.5), QPointF(at.x() + 11.5, at.y() + 8));
  p->setBrush(QColor(210, 170, 40));
  p->drawRect(QRectF(at.x() + 2.5, at.y() + 7.5, 11, 7));
  p->restore();
}

// Paints only the text part of a row, at the width TextRect gives, so the highlight covers the
// same width that the mouse handlers test. Rows without a model item get the default painting.
class Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(GraphBrowser *b) : QStyledItemDelegate(b), b_(b) {}
  void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override {
    QTreeWidgetItem *item = b_->itemFromIndex(index);
    const GedBrowserItem *it = b_->ModelOf(item);
    if (!item || !it) return QStyledItemDelegate::paint(p, opt, index);
    const QPalette &pal = b_->palette();
    QRect r = b_->TextRect(item);
    r.moveTop(opt.rect.top());
    r.setHeight(opt.rect.height());
    p->save();
    p->setFont(b_->font());
    // Selection outranks hidden: a selected hidden item gets the highlight colours, not grey.
    if (opt.state & QStyle::State_Selected) {
      p->fillRect(r, pal.color(QPalette::Highlight));
      p->setPen(pal.color(QPalette::HighlightedText));
    } else {
      p->fillRect(r, pal.color(QPalette::Base));
      p->setPen(gedb_item_hidden(it) ? pal.color(QPalette::Disabled, QPalette::Text)
                                     : pal.color(QPalette::Text));
    }
    if (gedb_item_locked(it)) {
      draw_lock(p, r.topLeft());
      // TextRect has already added the same LOCK_WIDTH, so moving the left edge past the lock
      // leaves the text its full room.
      r.setLeft(r.left() + LOCK_WIDTH);
    }
    p->drawText(r.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, item->text(0));
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &index) const override {
    QSize s = QStyledItemDelegate::sizeHint(opt, index);
    // Room for the lock is reserved whether or not the item is locked, so locking does not change
    // the hint: 60 by 15 becomes 80 by 18.
    return QSize(s.width() + LOCK_WIDTH + 4, std::max(s.height(), 18));
  }

 private:
  GraphBrowser *b_;
};

// Null when the graph has no view or the handle's widget is not a GraphView; callers must test for
// it.
GraphView *view_of_ctx(GraphContext *ctx) {
  const UiId v = graphwin_view_of(ctx);
  return v ? qobject_cast<GraphView *>(handle_widget(v)) : nullptr;
}

// The model's way back to the widget. Each callback casts owner, set in the constructor, to
// GraphBrowser, so no other type may be stored there.
const GedBrowserView MODEL_VIEW{
    .changed = [](void *owner) { static_cast<GraphBrowser *>(owner)->Mirror(); },
    .appended = [](void *owner, const GedBrowserItem *first) {
      static_cast<GraphBrowser *>(owner)->Appended(first);
    },
    .repaint = [](void *owner) { static_cast<GraphBrowser *>(owner)->viewport()->update(); },
    .show_selection =
        [](void *owner, GedBrowserItem *it) {
          auto *b = static_cast<GraphBrowser *>(owner);
          // With signals blocked, a selection made by the model does not come back through
          // currentItemChanged as the user's choice. An item not found in the tree gives null,
          // which clears the current item.
          const QSignalBlocker block(b);
          b->setCurrentItem(b->ItemOf(it));
        },
    .report =
        [](void *owner, const char *name) {
          auto *b = static_cast<GraphBrowser *>(owner);
          GraphFrame *f = qobject_cast<GraphFrame *>(b->window());
          GraphView *v = f ? f->ActiveView() : nullptr;
          if (v && v->GetGraphContext()) (void)ged_browser_select(v->GetGraphContext(), name, ged_echo());
        },
};

// The way in from a graph context: each entry looks up the browser of the context's frame and,
// when there is none, does nothing or answers false or an empty path.
const GedBrowserOps QT_BROWSER{
    .append =
        [](GraphContext *ctx, const char *path, int hidden, int locked) {
          if (GraphBrowser *b = gedbrowser_of(ctx))
            gedb_append(&b->model(), path, ctx->ged.browser_object, hidden, locked);
        },
    .modify =
        [](GraphContext *ctx, const char *what, int value) {
          if (GraphBrowser *b = gedbrowser_of(ctx)) gedb_modify(&b->model(), ctx->ged.browser_object, what, value);
        },
    .remove =
        [](GraphContext *ctx) {
          if (GraphBrowser *b = gedbrowser_of(ctx)) gedb_delete(&b->model(), ctx->ged.browser_object);
        },
    .reinit =
        [](GraphContext *ctx) {
          GraphBrowser *b = gedbrowser_of(ctx);
          if (!b) return;
          gedb_reinit(&b->model());
          GraphFrame *f = qobject_cast<GraphFrame *>(b->window());
          if (GraphView *v = f ? f->ActiveView() : nullptr) {
            // RefreshBrowser without force needs the mark. always is passed as well, because the
            // graph to reload may be the one already shown.
            gedbrowser_mark(v, true);
            b->RefreshBrowser(v, true, false);
          }
        },
    .refresh =
        [](GraphContext *ctx) {
          if (GraphBrowser *b = gedbrowser_of(ctx)) gedb_refresh(&b->model());
        },
    .select =
        [](GraphContext *ctx) {
          if (GraphBrowser *b = gedbrowser_of(ctx)) (void)gedb_select(&b->model(), ctx->ged.browser_object);
        },
    .has_pending_popup =
        [](GraphContext *ctx) {
          GraphBrowser *b = gedbrowser_of(ctx);
          return b && gedb_has_pending_popup(&b->model());
        },
    .show_popup =
        [](GraphContext *ctx) {
          if (GraphBrowser *b = gedbrowser_of(ctx)) b->ShowPopup();
        },
    .path_of =
        [](GraphContext *ctx, const char *name, char *buf, size_t size) {
          GraphBrowser *b = gedbrowser_of(ctx);
          const std::string p = b ? gedb_path_of_object(&b->model(), name) : "";
          // A path longer than the buffer is cut to size - 1 characters and still ends with a
          // null.
          std::snprintf(buf, size, "%s", p.c_str());
        },
    .rebuild_if_marked =
        [](GraphContext *ctx) {
          GraphView *v = view_of_ctx(ctx);
          if (GraphBrowser *b = gedbrowser_of(ctx); b && v) b->RefreshBrowser(v, false, false);
        },
};

}  // namespace

GraphBrowser::GraphBrowser(GraphFrame *frame, QWidget *parent) : QTreeWidget(parent), frame_(frame) {
  // gedbrowser_of finds the widget by this name, so the two must change together.
  setObjectName("GraphBrowser");
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setExpandsOnDoubleClick(false);
  setItemDelegate(new Delegate(this));
  model_.view = &MODEL_VIEW;
  model_.owner = this;
  // Runs for mouse and keyboard alike. The model takes the new selection first and returns the
  // object's name; an empty name means there is nothing to tell the graph.
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now, QTreeWidgetItem *) {
    if (mirroring_) return;
    const std::string name = gedb_selection_changed(&model_, ModelOf(now));
    if (name.empty()) return;
    if (GraphContext *ctx = ActiveContext()) (void)ged_browser_select(ctx, name.c_str(), ged_echo());
  });
}

GraphBrowser::~GraphBrowser() {
  // Detaches the callbacks before the members and the tree base are destroyed, since they would
  // cast owner to a half-destroyed GraphBrowser.
  model_.view = nullptr;
}

GraphContext *GraphBrowser::ActiveContext() const {
  GraphView *v = frame_ ? frame_->ActiveView() : nullptr;
  return v ? v->GetGraphContext() : nullptr;
}

GedBrowserItem *GraphBrowser::ModelOf(QTreeWidgetItem *item) const {
  return item ? reinterpret_cast<GedBrowserItem *>(item->data(0, MODEL_ROLE).value<quintptr>()) : nullptr;
}

// Walks the whole tree comparing stored addresses without following them. The cost grows with the
// number of items.
QTreeWidgetItem *GraphBrowser::ItemOf(const GedBrowserItem *it) const {
  if (!it) return nullptr;
  for (QTreeWidgetItemIterator i(const_cast<GraphBrowser *>(this)); *i; ++i)
    if (ModelOf(*i) == it) return *i;
  return nullptr;
}

// Rebuilds the whole tree: notes the open paths, clears, adds the model's items, then restores
// expansion and selection. The flag and the blocker keep clear() and setCurrentItem() from being
// reported as the user's selections.
void GraphBrowser::Mirror() {
  mirroring_ = true;
  const QSignalBlocker block(this);
  // Expanded items stay expanded by their paths (the model's items they
  // showed may be gone already).
  std::set<QString> open;
  for (QTreeWidgetItemIterator i(this); *i; ++i)
    if ((*i)->isExpanded()) open.insert((*i)->data(0, PATH_ROLE).toString());
  clear();
  if (const GedBrowserItem *root = model_.root.get()) {
    AddItems(root, nullptr, open);
    if (model_.root_expanded) topLevelItem(0)->setExpanded(true);
    if (QTreeWidgetItem *sel = ItemOf(model_.selected)) setCurrentItem(sel);
  }
  mirroring_ = false;
  viewport()->update();
}

// Adds an item and then its children, recursively and in the model's order. Building each item
// with its parent puts it in the tree at once, which setExpanded needs in order to work.
void GraphBrowser::AddItems(const GedBrowserItem *m, QTreeWidgetItem *parent,
                            const std::set<QString> &open) {
  auto *w = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  w->setText(0, text_to_qstring(m->text));
  const QString path = text_to_qstring(gedb_path_of_item(m));
  w->setData(0, MODEL_ROLE, QVariant::fromValue((quintptr)m));
  w->setData(0, PATH_ROLE, path);
  for (const auto &c : m->children) AddItems(c.get(), w, open);
  if (open.count(path)) w->setExpanded(true);
}

// The new items' paths were in no item before, so none is expanded; the
// rest stays as the whole mirror would make it again.
void GraphBrowser::Appended(const GedBrowserItem *first) {
  // With no first item, or a parent that is not in the tree, there is nothing to hang the new item
  // on, so the whole tree is rebuilt.
  QTreeWidgetItem *parent = first ? ItemOf(first->parent) : nullptr;
  if (!parent) return Mirror();
  mirroring_ = true;
  const QSignalBlocker block(this);
  AddItems(first, parent, {});
  if (model_.root_expanded) topLevelItem(0)->setExpanded(true);
  if (QTreeWidgetItem *sel = ItemOf(model_.selected)) setCurrentItem(sel);
  mirroring_ = false;
  viewport()->update();
}

// Keeps the row's position but narrows the width to the text, 4 pixels of margin and the lock: a
// text 50 pixels wide gives 54, or 70 when locked.
QRect GraphBrowser::TextRect(QTreeWidgetItem *item) const {
  if (!item) return {};
  QRect r = visualItemRect(item);
  const GedBrowserItem *it = ModelOf(item);
  int w = fontMetrics().horizontalAdvance(item->text(0)) + 4;
  if (it && gedb_item_locked(it)) w += LOCK_WIDTH;
  r.setWidth(w);
  return r;
}

// force passes over the mark and the frame's editing state, always only over the check for the
// same graph. Neither helps a view that is not the frame's active one.
void GraphBrowser::RefreshBrowser(GraphView *view, bool always, bool force) {
  if (!view || !frame_) return;
  if (!gedbrowser_marked(view) && !force) return;
  GraphContext *ctx = view->GetGraphContext();
  if (!ctx || (!frame_->editing && !force)) return;
  if (frame_->ActiveView() != view) return;
  if (!always && browser_graph == ctx->name) return;
  gedb_delete_all(&model_);
  gedb_set_root(&model_, ctx->name);
  (void)ged_send_browser_open(ctx);
  browser_graph = ctx->name;
  // The mark is cleared only after the reload. The early returns leave it set, so a later call can
  // still do the work.
  gedbrowser_mark(view, false);
}

void GraphBrowser::ShowPopup() {
  GraphView *v = frame_ ? frame_->ActiveView() : nullptr;
  if (!v || !v->GetGraphContext() || !gedb_has_pending_popup(&model_)) return;
  QMenu menu(this);
  menu.setObjectName("BrowserMenu");
  // The command id travels in the action's data; exec() returns the chosen action, or null when
  // the menu is dismissed.
  for (const GraphContextItem &it : v->items().items) menu.addAction(text_to_qstring(it.text))->setData(it.item_id);
  const QPoint at(model_.popup_x, model_.popup_y);
  QAction *chosen = menu.exec(at);
  // Reset whether or not an entry was chosen; otherwise mousePressEvent would take the old
  // position for a waiting request and ask for no further menu.
  model_.popup_x = model_.popup_y = -1;
  // The chosen item goes to the frame's active view.
  if (chosen) (void)v->OnCommand(chosen->data().toInt());
}

void GraphBrowser::mousePressEvent(QMouseEvent *e) {
  if (e->button() != Qt::RightButton) return QTreeWidget::mousePressEvent(e);
  const QPoint pos = e->position().toPoint();
  QTreeWidgetItem *item = itemAt(pos);
  if (!item) return;
  // A press on the item selects it as a user's selection would.
  setCurrentItem(item);
  GraphContext *ctx = ActiveContext();
  // ActiveContext() is null without a frame, so frame_ can be used behind that test. A coordinate
  // of 0 or more means a request is still waiting, and no second one is sent.
  if (!ctx || !frame_->editing || model_.popup_x >= 0 || model_.popup_y >= 0) return;
  const GedBrowserItem *it = ModelOf(item);
  // A press beside the text, or on an item without a named object, still selects the item but asks
  // for no menu.
  if (!it || !it->record || it->record->object_name.empty() || !TextRect(item).contains(pos)) return;
  const QPoint g = viewport()->mapToGlobal(pos);
  // The screen position is stored before the request goes out, so ShowPopup finds it even if it is
  // called during the request.
  model_.popup_x = g.x();
  model_.popup_y = g.y();
  (void)ged_right_click_object(ctx, it->record->object_name.c_str(), ged_echo());
}

void GraphBrowser::mouseDoubleClickEvent(QMouseEvent *e) {
  // The tree's own expanding on a double click does not run.
  const QPoint pos = e->position().toPoint();
  // This is the current item, not the one under the pointer; the TextRect test below turns away a
  // double click outside its text.
  QTreeWidgetItem *item = currentItem();
  const GedBrowserItem *it = ModelOf(item);
  if (!it || !it->record || it->record->object_name.empty() || !TextRect(item).contains(pos)) return;
  GraphContext *ctx = ActiveContext();
  if (!ctx) return;
  // A copy, because the selection may change the model and with it the record the name came from.
  const std::string name = it->record->object_name;
  (void)ged_browser_select(ctx, name.c_str(), ged_echo());
  (void)ged_open_dialog(ctx, name.c_str(), ged_echo());
}

// QT_BROWSER has static storage, so the pointer handed over stays valid for the whole run.
void gedbrowser_install() { gedi_set_browser_ops(&QT_BROWSER); }

// Goes from the context to its view, the view's frame and the frame's named child; a missing link
// gives null.
GraphBrowser *gedbrowser_of(GraphContext *ctx) {
  GraphView *v = view_of_ctx(ctx);
  GraphFrame *f = v ? v->GetGraphFrame() : nullptr;
  return f ? f->findChild<GraphBrowser *>("GraphBrowser") : nullptr;
}

void gedbrowser_mark(GraphView *view, bool on) {
  // Kept as a dynamic property, so the mark goes away with the view, and a view that was never
  // marked reads as false.
  if (view) view->setProperty("browserPending", on);
}

bool gedbrowser_marked(GraphView *view) { return view && view->property("browserPending").toBool(); }
