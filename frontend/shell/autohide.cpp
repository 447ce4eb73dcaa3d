// Auto-hidden panes and docking guides over the main frame's dock widgets.
// An unpinned pane leaves the dock layout for a tab on the bar at its edge
// of the frame, and slides out over the frame's contents while its tab is
// hovered or clicked; it slides back once neither the pointer nor the
// focus is on it.  Guides show while a pane is dragged, and dropping it on
// one docks it at that side of the frame, or beside or onto the pane
// under the cursor.
#include "frontend/shell/autohide.h"
#include "frontend/shell/qtbackend.h"

#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "engine/session/settings.h"
#include "w/bridge.h"
#include "frontend/shell/mainframe.h"

// ---- the widgets ----------------------------------------------------------------

AutoHideTab::AutoHideTab(QDockWidget *dock, bool vertical, QWidget *parent)
    : QAbstractButton(parent), dock_(dock), vertical_(vertical) {
  setObjectName("AutoHideTab");
  setText(dock->windowTitle());
  setToolTip(dock->windowTitle());
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
}

QSize AutoHideTab::sizeHint() const {
  const QFontMetrics fm(font());
  const int along = std::min(fm.horizontalAdvance(text()) + 16, 160), across = fm.height() + 8;
  return vertical_ ? QSize(across, along) : QSize(along, across);
}

void AutoHideTab::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QPalette &pal = palette();
  p.fillRect(rect(), underMouse() || isDown() ? pal.color(QPalette::Midlight) : pal.color(QPalette::Button));
  p.setPen(pal.color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setPen(pal.color(QPalette::ButtonText));
  if (vertical_) {
    p.translate(0, height());
    p.rotate(-90);
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
  } else {
    p.drawText(rect(), Qt::AlignCenter, text());
  }
}

void AutoHideTab::enterEvent(QEnterEvent *e) {
  QAbstractButton::enterEvent(e);
  if (hovered) hovered();
}

namespace {

// The pin: a head and a needle, upright while the pane is docked (it holds
// the pane in place), lying on its side while the pane is auto-hidden.
QIcon pin_icon(bool upright, const QColor &ink) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (!upright) {
    p.translate(16, 0);
    p.rotate(90);
  }
  p.setPen(QPen(ink, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(5, 1.5, 6, 7));
  p.drawLine(QPointF(3, 8.5), QPointF(13, 8.5));
  p.drawLine(QPointF(8, 8.5), QPointF(8, 14.5));
  return QIcon(pm);
}

QToolButton *title_button(QWidget *parent, const char *name, const QString &tip) {
  auto *b = new QToolButton(parent);
  b->setObjectName(name);
  b->setToolTip(tip);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setIconSize(QSize(12, 12));
  return b;
}

}  // namespace

PaneTitleBar::PaneTitleBar(QDockWidget *dock, std::function<void()> pin) : QWidget(dock), dock_(dock) {
  setObjectName("PaneTitleBar");
  setAutoFillBackground(true);
  title_ = new QLabel(dock->windowTitle(), this);
  title_->setObjectName("PaneTitle");
  pin_ = title_button(this, "PinButton", "Auto Hide");
  float_ = title_button(this, "FloatButton", "Float");
  float_->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton, nullptr, this));
  close_ = title_button(this, "CloseButton", "Close");
  close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(4, 1, 2, 1);
  row->setSpacing(1);
  row->addWidget(title_, 1);
  row->addWidget(pin_);
  row->addWidget(float_);
  row->addWidget(close_);
  connect(pin_, &QToolButton::clicked, this, [pin] { pin(); });
  connect(float_, &QToolButton::clicked, dock, [dock] { dock->setFloating(!dock->isFloating()); });
  connect(close_, &QToolButton::clicked, dock, [dock] { dock->close(); });
  connect(dock, &QDockWidget::windowTitleChanged, title_, &QLabel::setText);
  connect(dock, &QDockWidget::featuresChanged, this, [this] { update_state(dock_->property("autoHideArea").toInt() != 0); });
  connect(dock, &QDockWidget::topLevelChanged, this, [this] { update_state(dock_->property("autoHideArea").toInt() != 0); });
  update_state(false);
}

void PaneTitleBar::update_state(bool auto_hidden) {
  pin_->setIcon(pin_icon(!auto_hidden, palette().color(QPalette::ButtonText)));
  pin_->setToolTip(auto_hidden ? "Dock" : "Auto Hide");
  pin_->setVisible(!dock_->isFloating());
  float_->setVisible(!auto_hidden && (dock_->features() & QDockWidget::DockWidgetFloatable));
  close_->setVisible(dock_->features() & QDockWidget::DockWidgetClosable);
}

QSize PaneTitleBar::sizeHint() const {
  return QSize(QWidget::sizeHint().width(), std::max(fontMetrics().height() + 6, 18));
}

DockGuides::DockGuides(QWidget *frame) : QWidget(frame) {
  setObjectName("DockGuides");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

void DockGuides::set_pane(QDockWidget *pane, const QRect &r) {
  pane_ = pane;
  pane_rect_ = pane ? r : QRect();
  update();
}

QRect DockGuides::frame_guide(Qt::DockWidgetArea side) const {
  const QPoint c = region_.center();
  const int m = 6;
  switch (side) {
    case Qt::LeftDockWidgetArea: return QRect(region_.left() + m, c.y() - SIZE / 2, SIZE, SIZE);
    case Qt::RightDockWidgetArea: return QRect(region_.right() - m - SIZE + 1, c.y() - SIZE / 2, SIZE, SIZE);
    case Qt::TopDockWidgetArea: return QRect(c.x() - SIZE / 2, region_.top() + m, SIZE, SIZE);
    case Qt::BottomDockWidgetArea: return QRect(c.x() - SIZE / 2, region_.bottom() - m - SIZE + 1, SIZE, SIZE);
    default: return QRect();
  }
}

QRect DockGuides::pane_guide(Qt::DockWidgetArea side) const {
  if (!pane_) return QRect();
  const QPoint c = pane_rect_.center();
  const QRect mid(c.x() - SIZE / 2, c.y() - SIZE / 2, SIZE, SIZE);
  switch (side) {
    case Qt::LeftDockWidgetArea: return mid.translated(-SIZE - 2, 0);
    case Qt::RightDockWidgetArea: return mid.translated(SIZE + 2, 0);
    case Qt::TopDockWidgetArea: return mid.translated(0, -SIZE - 2);
    case Qt::BottomDockWidgetArea: return mid.translated(0, SIZE + 2);
    default: return mid;
  }
}

namespace {
constexpr Qt::DockWidgetArea SIDES[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea,
                                        Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea};
}

GuideTarget DockGuides::target_at(const QPoint &p) const {
  for (Qt::DockWidgetArea s : SIDES)
    if (frame_guide(s).contains(p)) return {GuideTarget::FRAME, s, nullptr};
  if (pane_) {
    if (pane_guide(Qt::NoDockWidgetArea).contains(p)) return {GuideTarget::PANE, Qt::NoDockWidgetArea, pane_};
    for (Qt::DockWidgetArea s : SIDES)
      if (pane_guide(s).contains(p)) return {GuideTarget::PANE, s, pane_};
  }
  return {};
}

void DockGuides::set_lit(const GuideTarget &t) {
  if (t == lit_) return;
  lit_ = t;
  update();
}

void DockGuides::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor base = palette().color(QPalette::Highlight);
  auto guide = [&](const QRect &r, Qt::DockWidgetArea side, bool lit) {
    p.setPen(QPen(base.darker(140), 1));
    p.setBrush(lit ? base : QColor(255, 255, 255, 220));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // The half of the square the pane would take: the whole of it for the
    // middle guide.
    QRect part = r.adjusted(7, 7, -7, -7);
    switch (side) {
      case Qt::LeftDockWidgetArea: part.setWidth(part.width() / 2); break;
      case Qt::RightDockWidgetArea: part.setLeft(part.center().x()); break;
      case Qt::TopDockWidgetArea: part.setHeight(part.height() / 2); break;
      case Qt::BottomDockWidgetArea: part.setTop(part.center().y()); break;
      default: break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? QColor(Qt::white) : base);
    p.drawRect(part);
  };
  if (pane_) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(base.red(), base.green(), base.blue(), 40));
    p.drawRect(pane_rect_);
    guide(pane_guide(Qt::NoDockWidgetArea), Qt::NoDockWidgetArea,
          lit_ == GuideTarget{GuideTarget::PANE, Qt::NoDockWidgetArea, pane_});
    for (Qt::DockWidgetArea s : SIDES) guide(pane_guide(s), s, lit_ == GuideTarget{GuideTarget::PANE, s, pane_});
  }
  for (Qt::DockWidgetArea s : SIDES) guide(frame_guide(s), s, lit_ == GuideTarget{GuideTarget::FRAME, s, nullptr});
}

// ---- auto-hide ------------------------------------------------------------------

namespace {

bool side_area(Qt::DockWidgetArea a) { return a == Qt::LeftDockWidgetArea || a == Qt::RightDockWidgetArea; }

Qt::ToolBarArea bar_area(Qt::DockWidgetArea a) {
  switch (a) {
    case Qt::LeftDockWidgetArea: return Qt::LeftToolBarArea;
    case Qt::RightDockWidgetArea: return Qt::RightToolBarArea;
    case Qt::TopDockWidgetArea: return Qt::TopToolBarArea;
    default: return Qt::BottomToolBarArea;
  }
}

const char *bar_name(Qt::DockWidgetArea a) {
  switch (a) {
    case Qt::LeftDockWidgetArea: return "AutoHideLeft";
    case Qt::RightDockWidgetArea: return "AutoHideRight";
    case Qt::TopDockWidgetArea: return "AutoHideTop";
    default: return "AutoHideBottom";
  }
}

// The size of a docked pane along its edge of the frame: a side pane's
// height, a top or bottom pane's width.
int along_size(const QDockWidget *d, Qt::DockWidgetArea a) { return side_area(a) ? d->height() : d->width(); }

}  // namespace

// The other panes docked and shown, with their sizes along their edges.
std::vector<std::pair<QDockWidget *, int>> MainFrame::docked_sizes(const QDockWidget *except) const {
  std::vector<std::pair<QDockWidget *, int>> out;
  for (QDockWidget *d : panes_)
    if (d != except && !d->isFloating() && !AutoHideArea(d) && d->isVisible())
      out.emplace_back(d, along_size(d, dockWidgetArea(d)));
  return out;
}

bool MainFrame::IsPinnablePane(const QDockWidget *dock) const {
  const int id = dock ? dock->property("paneId").toInt() : 0;
  return id == PANE_COMMAND || id == PANE_REVIEW || id == PANE_VARIABLES || IsViewerPane(dock);
}

Qt::DockWidgetArea MainFrame::AutoHideArea(const QDockWidget *dock) const {
  return dock ? (Qt::DockWidgetArea)dock->property("autoHideArea").toInt() : Qt::NoDockWidgetArea;
}

QToolBar *MainFrame::AutoHideBar(Qt::DockWidgetArea area, bool make) {
  for (QToolBar *b : findChildren<QToolBar *>(bar_name(area), Qt::FindDirectChildrenOnly)) return b;
  if (!make) return nullptr;
  auto *bar = new QToolBar(this);
  bar->setObjectName(bar_name(area));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->toggleViewAction()->setVisible(false);
  bar->setContextMenuPolicy(Qt::PreventContextMenu);
  addToolBar(bar_area(area), bar);
  return bar;
}

AutoHideTab *MainFrame::AutoHideTabOf(const QDockWidget *dock) const {
  for (AutoHideTab *t : findChildren<AutoHideTab *>())
    if (t->dock() == dock) return t;
  return nullptr;
}

void MainFrame::AutoHidePane(QDockWidget *dock, Qt::DockWidgetArea area) {
  if (!dock || dock->isFloating() || AutoHideArea(dock)) return;
  if (area == Qt::NoDockWidgetArea) area = dockWidgetArea(dock);
  if (area == Qt::NoDockWidgetArea) area = Qt::LeftDockWidgetArea;
  // The size it had docked is the size it slides out at, and the size it
  // docks at again.
  QSize kept = dock->isVisible() ? dock->size() : dock->property("initialSize").toSize();
  if (!kept.isValid() || kept.isEmpty()) kept = QSize(200, 200);
  dock->setProperty("autoHideSize", kept);
  dock->setProperty("dockedSize", kept);
  dock->setProperty("autoHideArea", (int)area);
  // The layout keeps the pane's place (a placeholder of its name, in the
  // saved layouts too), where pinning puts it back.  The panes of other
  // edges that grow into the room it leaves are the ones that give it
  // back when it is pinned again.
  const bool shown = dock->isVisible(), animated = isAnimated();
  setAnimated(false);
  if (shown && layout()) layout()->activate();
  const std::vector<std::pair<QDockWidget *, int>> before = docked_sizes(dock);
  removeDockWidget(dock);
  QStringList gave;
  if (shown && layout()) {
    layout()->activate();
    for (const auto &[d, size] : before)
      if (dockWidgetArea(d) != area && along_size(d, dockWidgetArea(d)) > size) gave << d->objectName();
  }
  setAnimated(animated);
  dock->setProperty("roomTakenFrom", gave);

  QToolBar *bar = AutoHideBar(area, true);
  auto *tab = new AutoHideTab(dock, side_area(area), bar);
  tab->hovered = [this, dock] { SlideOutPane(dock, false); };
  connect(tab, &QAbstractButton::clicked, this, [this, dock] { SlideOutPane(dock, true); });
  connect(dock, &QDockWidget::windowTitleChanged, tab, [tab](const QString &t) {
    tab->setText(t);
    tab->setToolTip(t);
    tab->updateGeometry();
  });
  bar->addWidget(tab);
  bar->show();
  apply_pane_features(dock);
  if (auto *title = qobject_cast<PaneTitleBar *>(dock->titleBarWidget())) title->update_state(true);
}

void MainFrame::DockAutoHidden(QDockWidget *dock) {
  const Qt::DockWidgetArea area = AutoHideArea(dock);
  if (!area) return;
  // Laid out at once, not animated, so that the panes' sizes read are
  // the layout's.
  const bool animated = isAnimated();
  setAnimated(false);
  dock_auto_hidden(dock, area);
  if (layout()) layout()->activate();
  setAnimated(animated);
}

void MainFrame::dock_auto_hidden(QDockWidget *dock, Qt::DockWidgetArea area) {
  // The sizes before its tab's bar goes, which gives its room to the panes
  // as well.
  if (layout()) layout()->activate();
  const std::vector<std::pair<QDockWidget *, int>> before = docked_sizes(dock);
  if (slid_ == dock) slid_ = nullptr;
  dock->setProperty("autoHideArea", 0);
  if (QToolBar *bar = AutoHideBar(area, false)) {
    // The tab's action owns the tab.
    AutoHideTab *tab = AutoHideTabOf(dock);
    for (QAction *a : bar->actions())
      if (tab && bar->widgetForAction(a) == tab) delete a;
    if (bar->actions().isEmpty()) delete bar;
  }
  dock->hide();
  // Back in the place it left, beside the panes it was beside; at its
  // edge of the frame when the layout has lost that place.
  const bool in_place = restoreDockWidget(dock);
  if (!in_place) addDockWidget(area, dock);
  const QSize kept = dock->property("dockedSize").toSize();
  apply_pane_features(dock);
  if (auto *title = qobject_cast<PaneTitleBar *>(dock->titleBarWidget())) title->update_state(false);
  dock->show();
  // At the size it had: across its edge, and along it among its neighbours.
  if (!kept.isValid()) return;
  const Qt::Orientation across = side_area(area) ? Qt::Horizontal : Qt::Vertical;
  const Qt::Orientation along = side_area(area) ? Qt::Vertical : Qt::Horizontal;
  resizeDocks({dock}, {across == Qt::Horizontal ? kept.width() : kept.height()}, across);
  if (in_place) resizeDocks({dock}, {along == Qt::Horizontal ? kept.width() : kept.height()}, along);
  // The room it takes back comes from the panes that took it when it left:
  // the others of an edge where one of those lies keep their sizes.
  const QStringList gave = dock->property("roomTakenFrom").toStringList();
  std::vector<Qt::DockWidgetArea> giving;
  for (const auto &[d, size] : before)
    if (gave.contains(d->objectName()) && dockWidgetArea(d) != area) giving.push_back(dockWidgetArea(d));
  std::vector<std::pair<QDockWidget *, int>> keep;
  for (const auto &[d, size] : before)
    if (!gave.contains(d->objectName()) && std::find(giving.begin(), giving.end(), dockWidgetArea(d)) != giving.end())
      keep.emplace_back(d, size);
  if (keep.empty() || !layout()) return;
  // The layout's items count the panes' frames apart from what the panes
  // measure: what a request missed is asked again.
  layout()->activate();
  std::vector<int> asked;
  for (const auto &[d, size] : keep) asked.push_back(size);
  for (int round = 0; round < 3; ++round) {
    bool exact = true;
    for (size_t i = 0; i < keep.size(); ++i) {
      const int miss = keep[i].second - along_size(keep[i].first, dockWidgetArea(keep[i].first));
      if (miss) exact = false;
      if (round) asked[i] += miss;
    }
    if (exact) break;
    for (size_t i = 0; i < keep.size(); ++i)
      resizeDocks({keep[i].first}, {asked[i]}, side_area(dockWidgetArea(keep[i].first)) ? Qt::Vertical : Qt::Horizontal);
    layout()->activate();
  }
}

bool MainFrame::UnpinPane(QDockWidget *dock) {
  if (!dock || AutoHideArea(dock) || dock->isFloating() || PaneActionCancelled(PANE_PINNING, dock)) return false;
  AutoHidePane(dock);
  (void)PaneActionCancelled(PANE_OTHER, dock);
  RefreshWindowList();
  return true;
}

bool MainFrame::PinPane(QDockWidget *dock) {
  if (!dock || !AutoHideArea(dock) || PaneActionCancelled(PANE_PINNING, dock)) return false;
  DockAutoHidden(dock);
  RefreshWindowList();
  return true;
}

// The region the docks share with the workspace, in the frame's coordinates.
QRect MainFrame::dock_region() const {
  QRect r = centralWidget() ? centralWidget()->geometry() : rect();
  for (QDockWidget *d : panes_)
    if (!d->isFloating() && !AutoHideArea(d) && d->isVisible()) r = r.united(d->geometry());
  return r;
}

void MainFrame::SlideOutPane(QDockWidget *dock, bool focus) {
  const Qt::DockWidgetArea area = AutoHideArea(dock);
  if (!area) return;
  if (slid_ && slid_ != dock) CollapsePane(slid_);
  const QRect region = dock_region();
  const QSize kept = dock->property("autoHideSize").toSize();
  QRect r = region;
  switch (area) {
    case Qt::LeftDockWidgetArea: r.setWidth(std::min(kept.width(), region.width())); break;
    case Qt::RightDockWidgetArea: r.setLeft(region.right() + 1 - std::min(kept.width(), region.width())); break;
    case Qt::TopDockWidgetArea: r.setHeight(std::min(kept.height(), region.height())); break;
    default: r.setTop(region.bottom() + 1 - std::min(kept.height(), region.height())); break;
  }
  dock->setGeometry(r);
  dock->show();
  dock->raise();
  slid_ = dock;
  if (focus && dock->widget()) dock->widget()->setFocus();
  if (!collapse_timer_) {
    collapse_timer_ = new QTimer(this);
    collapse_timer_->setInterval(400);
    connect(collapse_timer_, &QTimer::timeout, this, [this] { CollapseIfIdle(); });
  }
  collapse_timer_->start();
}

void MainFrame::CollapsePane(QDockWidget *dock) {
  if (!dock || !AutoHideArea(dock)) return;
  // The size it was given while out is kept for the next time.
  if (dock->isVisible()) dock->setProperty("autoHideSize", dock->size());
  dock->hide();
  if (slid_ == dock) slid_ = nullptr;
  if (!slid_ && collapse_timer_) collapse_timer_->stop();
}

bool MainFrame::CollapseIfIdle() {
  if (!slid_) return false;
  QDockWidget *d = slid_;
  const QPoint at = QCursor::pos();
  const bool pointer = QRect(d->mapToGlobal(QPoint(0, 0)), d->size()).contains(at);
  AutoHideTab *tab = AutoHideTabOf(d);
  const bool on_tab = tab && QRect(tab->mapToGlobal(QPoint(0, 0)), tab->size()).contains(at);
  QWidget *fw = QApplication::focusWidget();
  const bool focused = fw && (fw == d || d->isAncestorOf(fw));
  if (pointer || on_tab || focused) return false;
  CollapsePane(d);
  return true;
}

void MainFrame::auto_hide_focus_changed(QWidget *now) {
  // The focus gone elsewhere in the program slides the pane back in.
  if (!slid_ || !now) return;
  if (now == slid_ || slid_->isAncestorOf(now)) return;
  if (AutoHideTab *t = AutoHideTabOf(slid_); t && QRect(t->mapToGlobal(QPoint(0, 0)), t->size()).contains(QCursor::pos()))
    return;
  CollapsePane(slid_);
}

void MainFrame::ShowPane(QDockWidget *dock, bool focus) {
  if (!dock) return;
  if (AutoHideArea(dock)) {
    SlideOutPane(dock, focus);
    return;
  }
  // Minimising the main window docked the panes that floated; a pane
  // brought forward then brings the main window back, which floats them
  // again, so that the pane is on the screen.
  if (isMinimized()) restore_and_raise(this);
  dock->show();
  // A floating pane is a window of its own, which may be minimised.
  if (dock->isFloating()) restore_and_raise(dock);
  else dock->raise();
  if (focus && dock->widget()) dock->widget()->setFocus();
}

// Panes that may be pinned carry the title bar with the pin while pinning
// is on, the toolkit's own title otherwise.
void MainFrame::pane_title_bar(QDockWidget *d, bool on) {
  if (!IsPinnablePane(d)) return;
  const bool has = qobject_cast<PaneTitleBar *>(d->titleBarWidget()) != nullptr;
  if (on && !has) {
    auto *bar = new PaneTitleBar(d, [this, d] { AutoHideArea(d) ? (void)PinPane(d) : (void)UnpinPane(d); });
    d->setTitleBarWidget(bar);
    bar->update_state(AutoHideArea(d) != 0);
  } else if (!on && has) {
    QWidget *old = d->titleBarWidget();
    d->setTitleBarWidget(nullptr);
    delete old;
  }
}

void MainFrame::SetPinnable(bool on) {
  for (QDockWidget *d : panes_) {
    pane_title_bar(d, on);
    apply_pane_features(d);
  }
}

void MainFrame::SetDockingGuides(bool on) {
  guides_on_ = on;
  if (!on && guides_) guides_->hide();
}

// Every auto-hidden pane goes back into the dock layout at its edge,
// quietly: the layouts decide again which are auto-hidden.
void MainFrame::dock_all_auto_hidden() {
  for (QDockWidget *d : panes_)
    if (AutoHideArea(d)) DockAutoHidden(d);
  for (Qt::DockWidgetArea a : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea,
                               Qt::BottomDockWidgetArea})
    delete AutoHideBar(a, false);
}

// "name:edge:WxH,..." with the size each pane had docked, which it docks
// at again when pinned; a list without sizes (an older layout) gives none.
QString MainFrame::auto_hidden_list() const {
  QStringList out;
  for (QDockWidget *d : panes_)
    if (Qt::DockWidgetArea a = AutoHideArea(d)) {
      const QSize s = d->property("dockedSize").toSize();
      out << QString("%1:%2:%3x%4").arg(d->objectName()).arg((int)a).arg(s.width()).arg(s.height());
    }
  return out.join(',');
}

void MainFrame::apply_auto_hidden_list(const QString &list) {
  for (const QString &item : list.split(',', Qt::SkipEmptyParts)) {
    const QString name = item.section(':', 0, 0);
    const int area = item.section(':', 1, 1).toInt();
    const QStringList size = item.section(':', 2, 2).split('x');
    const QSize docked = size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
    for (QDockWidget *d : panes_)
      if (d->objectName() == name) {
        AutoHidePane(d, (Qt::DockWidgetArea)area);
        if (!docked.isEmpty()) {
          d->setProperty("dockedSize", docked);
          d->setProperty("autoHideSize", docked);
        }
      }
  }
}

// ---- docking guides -----------------------------------------------------------------

void MainFrame::BeginPaneDrag(QDockWidget *dock) {
  dragged_ = dock;
  if (!guides_on_ || !dockable || !dock) return;
  if (!guides_) guides_ = new DockGuides(this);
  guides_->setGeometry(rect());
  guides_->set_region(dock_region());
  guides_->set_pane(nullptr, QRect());
  guides_->set_lit({});
  guides_->show();
  guides_->raise();
}

bool MainFrame::GuidesShown() const { return guides_ && guides_->isVisible(); }

GuideTarget MainFrame::PaneDragMove(const QPoint &global) {
  if (!GuidesShown()) return {};
  const QPoint at = mapFromGlobal(global);
  QDockWidget *under = nullptr;
  for (QDockWidget *d : panes_)
    if (d != dragged_ && !d->isFloating() && !AutoHideArea(d) && d->isVisible() && d->geometry().contains(at))
      under = d;
  guides_->set_pane(under, under ? under->geometry() : QRect());
  const GuideTarget t = guides_->target_at(at);
  guides_->set_lit(t);
  return t;
}

bool MainFrame::EndPaneDrag(const QPoint &global) {
  QDockWidget *dock = dragged_;
  dragged_ = nullptr;
  if (!GuidesShown()) return false;
  const GuideTarget t = PaneDragMove(global);
  guides_->hide();
  if (!dock || t.kind == GuideTarget::NONE) return false;
  return DropPane(dock, t);
}

bool MainFrame::DropPane(QDockWidget *dock, const GuideTarget &t) {
  if (PaneActionCancelled(PANE_DOCKING, dock)) return false;
  if (t.kind == GuideTarget::PANE && t.side == Qt::NoDockWidgetArea) {
    if (PaneActionCancelled(PANE_ATTACHING, dock)) return false;
    if (dock->isFloating()) dock->setFloating(false);
    tabifyDockWidget(t.pane, dock);
    return true;
  }
  if (dock->isFloating()) dock->setFloating(false);
  if (t.kind == GuideTarget::FRAME) {
    addDockWidget(t.side, dock);
    return true;
  }
  const Qt::Orientation o = side_area(t.side) ? Qt::Horizontal : Qt::Vertical;
  splitDockWidget(t.pane, dock, o);
  // Split puts the pane after its neighbour; the left and top guides want
  // it before.
  if (t.side == Qt::LeftDockWidgetArea || t.side == Qt::TopDockWidgetArea) splitDockWidget(dock, t.pane, o);
  return true;
}

// A press on a pane's title bar starts what may become a drag; the drag is
// on once the pane floats under a moving, pressed pointer.
void MainFrame::track_pane_drag(QObject *watched, QEvent *event) {
  const QEvent::Type t = event->type();
  if (t == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    // Only the title: the pane itself (its own title bar) or the title bar
    // widget, not what the pane shows.
    press_dock_ = nullptr;
    bool title = false;
    const QPointF at = static_cast<QMouseEvent *>(event)->position();
    for (QObject *o = watched; o; o = o->parent()) {
      title = title || qobject_cast<PaneTitleBar *>(o);
      if (auto *d = qobject_cast<QDockWidget *>(o)) {
        // A press the pane's contents passed on to the pane is below its title.
        const bool own = o == watched && (!d->widget() || at.y() < d->widget()->y());
        if ((title || own) && std::find(panes_.begin(), panes_.end(), d) != panes_.end()) {
          press_dock_ = d;
          // What the pane may do is read as the press comes, before the
          // pane takes it: `dockable` changes without a word to the frame.
          apply_pane_features(d);
        }
        break;
      }
    }
    return;
  }
  if (t == QEvent::MouseMove && press_dock_ && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
    if (!press_dock_->isFloating()) return;
    if (dragged_ != press_dock_) BeginPaneDrag(press_dock_);
    (void)PaneDragMove(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
    return;
  }
  if (t == QEvent::MouseButtonRelease && press_dock_) {
    const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    press_dock_ = nullptr;
    if (!dragged_) return;
    QPointer<QDockWidget> dock = dragged_;
    const GuideTarget target = PaneDragMove(at);
    dragged_ = nullptr;
    if (guides_) guides_->hide();
    // The pane's own handling of the release ends its drag first.
    if (target.kind != GuideTarget::NONE)
      QMetaObject::invokeMethod(this, [this, dock, target] {
        if (dock) (void)DropPane(dock, target);
      }, Qt::QueuedConnection);
  }
}
