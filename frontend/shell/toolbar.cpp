// The toolbars: buttons made from the resource tables of w/toolbars, each
// sending its command id to the frame's command entry; the split buttons'
// lists are refilled each time they open.
#include "frontend/shell/toolbar.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include "frontend/shell/textcodec.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/menutable.h"
#include "w/pump.h"

QIcon toolbar_icon(int id) {
  QPixmap p(18, 18);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor::fromHsv((id * 37) % 360, 160, 200));
  g.drawRoundedRect(2, 2, 14, 14, 3, 3);
  return QIcon(p);
}

NvToolBar::NvToolBar(QWidget *parent, std::function<void(int)> command,
                     std::function<std::vector<DropItem>(int)> fill)
    : QToolBar("Nuvra Toolbar", parent), command_(std::move(command)), fill_(std::move(fill)) {
  setObjectName("Nuvra Toolbar");
  setIconSize(QSize(18, 18));
  load();
  // The update rules run as the framework's idle updates do: now and then
  // while the program waits, never in a loop of their own.
  auto *t = new QTimer(this);
  t->setInterval(250);
  connect(t, &QTimer::timeout, this, &NvToolBar::UpdateStates);
  t->start();
}

void NvToolBar::load() {
  clear();
  buttons_.clear();
  std::vector<int> ids;
  if (!toolbar_resource(128, &ids)) return;
  for (int pos = 0; pos < (int)ids.size(); ++pos) {
    if (toolbar_group_begins(pos)) addSeparator();
    const int id = ids[pos];
    auto *b = new QToolButton(this);
    b->setObjectName(QString::number(id));
    b->setProperty("cmdId", id);
    b->setIcon(toolbar_icon(id));
    b->setIconSize(QSize(18, 18));
    b->setAutoRaise(true);
    b->setToolTip(text_to_qstring(toolbar_tip(id)));
    connect(b, &QToolButton::clicked, this, [this, id] { command_(id); });
    if (toolbar_has_dropdown(id)) {
      auto *m = new QMenu(b);
      m->setObjectName(QString("drop%1").arg(id));
      connect(m, &QMenu::aboutToShow, this, [this, id, m] { fill_menu(id, m); });
      b->setMenu(m);
      b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    addWidget(b);
    buttons_.push_back(b);
  }
}

void NvToolBar::fill_menu(int id, QMenu *menu) {
  menu->clear();
  for (const DropItem &it : fill_(id)) {
    if (it.group) menu->addSeparator();
    QAction *a = menu->addAction(text_to_qstring(it.text));
    a->setData(it.id);
    a->setEnabled(it.enabled);
    const int cmd = it.id;
    if (cmd) connect(a, &QAction::triggered, this, [this, cmd] { command_(cmd); });
  }
}

void NvToolBar::SetControlEnabled(bool on, int position) {
  if (position >= 0 && position < (int)buttons_.size()) buttons_[position]->setEnabled(on);
}

void NvToolBar::ResetToDefault() { load(); }

QToolButton *NvToolBar::button(int position) const {
  return position >= 0 && position < (int)buttons_.size() ? buttons_[position] : nullptr;
}

void NvToolBar::UpdateStates() {
  const bool modal = menu_hooks.modal && menu_hooks.modal();
  const bool editing = menu_hooks.graph_editing && menu_hooks.graph_editing();
  for (QToolButton *b : buttons_) {
    const int id = b->property("cmdId").toInt();
    switch (id) {
      case 88:
        // Enabled while a --more-- waits; the engine sets it through the
        // bridge, so its state is left as set.
        break;
      case 83:
        b->setEnabled(menu_item_count(menubar_submenu(MENU_SUB_GRAPH)) != 3);
        break;
      case 46: case 79: case 86: case 87: case 89: case 160:
        b->setEnabled(!editing && !modal);
        break;
      default:
        break;
    }
    b->setToolTip(text_to_qstring(toolbar_tip(id)));
  }
}

// ---- the object properties toolbar ------------------------------------------------

CCSToolBar::CCSToolBar(QWidget *parent) : QToolBar("Object properties", parent) {
  setObjectName("Object properties");
  setIconSize(QSize(18, 18));
}

bool CCSToolBar::LoadObjectToolBar(int kind, bool reset) {
  const int resource = toolbar_object_resource(kind);
  std::vector<int> ids;
  if (!toolbar_resource(resource, &ids)) return false;
  clear();
  for (int id : ids) {
    if (QWidget *w = build_control ? build_control(id) : nullptr) {
      addWidget(w)->setData(id);
      continue;
    }
    QAction *a = addAction(toolbar_icon(id), QString());
    a->setData(id);
    connect(a, &QAction::triggered, this, [id] { dispatch_menu_command(0, id, 0); });
  }
  kind_ = kind;
  resource_ = resource;
  if (reset) {
    setMovable(true);
    setFloatable(true);
  }
  return true;
}

void CCSToolBar::ResetToDefault() { (void)LoadObjectToolBar(kind_, false); }

void CCSToolBar::contextMenuEvent(QContextMenuEvent *event) { event->accept(); }
