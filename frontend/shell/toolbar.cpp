// The toolbars: buttons made from the resource tables of w/toolbars, each
// sending its command id to the frame's command entry; the split buttons'
// lists are refilled each time they open.
#include "frontend/shell/toolbar.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "frontend/shell/themeicons.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/menutable.h"
#include "w/pump.h"

namespace {

// The pictures of the main toolbar's commands, by icon name.
struct ButtonPicture {
  int id;
  const char *icon;
};
constexpr ButtonPicture BUTTON_PICTURES[] = {
    {160, "document-open"},          // Open (use)
    {46, "document-save"},           // Save
    {150, "document-print"},         // Print Results
    {79, "text-x-generic"},          // Log
    {80, "help-browser"},            // New Viewer
    {83, "x-office-presentation"},   // Bring Graph Window to Front
    {85, "accessories-text-editor"}, // New Do-file Editor
    {86, "x-office-spreadsheet"},    // Data Editor
    {87, "system-search"},           // Data Browser
    {88, "go-down"},                 // Clear --more-- Condition
    {89, "process-stop"},            // Break
};

}  // namespace

QIcon toolbar_icon(int id) {
  for (const ButtonPicture &b : BUTTON_PICTURES)
    if (b.id == id)
      if (QIcon icon = theme_icon(b.icon); !icon.isNull()) return icon;
  // A command without a picture of its own is told apart by its colour.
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
  // The options drop-down that ends every command bar.  It is no command's
  // button, so the Customize command it offers stays disabled there.
  options_ = new QToolButton(this);
  options_->setObjectName("ToolbarOptions");
  options_->setToolTip("Toolbar Options");
  options_->setAutoRaise(true);
  options_->setArrowType(Qt::DownArrow);
  options_->setPopupMode(QToolButton::InstantPopup);
  auto *m = new QMenu(options_);
  m->setObjectName("ToolbarOptionsMenu");
  connect(m, &QMenu::aboutToShow, this, [this, m] { fill_options(m); });
  options_->setMenu(m);
  addWidget(options_);
  set_large_icons(large_icons_);
}

void NvToolBar::fill_options(QMenu *menu) {
  menu->clear();
  QAction *a = menu->addAction("&Customize...");
  a->setData(CMD_CUSTOMIZE);
  // A popup that no command's button owns has Customize disabled.
  a->setEnabled(false);
}

QMenu *NvToolBar::BuildContextMenu() {
  auto *menu = new QMenu(this);
  menu->setObjectName("ToolbarContextMenu");
  menu->addAction("&Customize...")->setData(CMD_CUSTOMIZE);
  return menu;
}

void NvToolBar::contextMenuEvent(QContextMenuEvent *e) {
  // The chosen command runs once the menu is gone.
  QMenu *menu = BuildContextMenu();
  QAction *chosen = menu->exec(e->globalPos());
  const int id = chosen ? chosen->data().toInt() : 0;
  delete menu;
  e->accept();
  if (id) command_(id);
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
        b->setEnabled(menu_hooks.more_pending && menu_hooks.more_pending());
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
    b->setToolTip(screen_tips_ ? text_to_qstring(toolbar_tip(id)) : QString());
  }
}

void NvToolBar::set_large_icons(bool on) {
  large_icons_ = on;
  const QSize size = on ? QSize(36, 36) : QSize(18, 18);
  setIconSize(size);
  for (QToolButton *b : buttons_) b->setIconSize(size);
}

void NvToolBar::set_screen_tips(bool on) {
  screen_tips_ = on;
  UpdateStates();
}

// ---- the Customize sheet ---------------------------------------------------------

namespace {
QPointer<QDialog> customize_sheet;
}

QDialog *toolbar_customize_current() { return customize_sheet.data(); }

void NvToolBar::Customize() {
  if (customize_sheet) {
    customize_sheet->raise();
    customize_sheet->activateWindow();
    return;
  }
  QDialog d(window());
  d.setObjectName("CustomizeSheet");
  d.setWindowTitle("Customize");
  d.setWindowModality(Qt::ApplicationModal);
  auto *tabs = new QTabWidget(&d);
  tabs->setObjectName("CustomizePages");
  auto *page = new QWidget(tabs);
  page->setObjectName("CustomizeOptions");
  auto *other = new QGroupBox("Other", page);
  auto *large = new QCheckBox("&Large icons", other);
  large->setObjectName("LargeIcons");
  large->setChecked(large_icons_);
  auto *tips = new QCheckBox("Show Screen&Tips on toolbars", other);
  tips->setObjectName("ScreenTips");
  tips->setChecked(screen_tips_);
  auto *box = new QVBoxLayout(other);
  box->addWidget(large);
  box->addWidget(tips);
  auto *page_layout = new QVBoxLayout(page);
  page_layout->addWidget(other);
  page_layout->addStretch(1);
  tabs->addTab(page, "&Options");
  connect(large, &QCheckBox::toggled, this, [this](bool on) { set_large_icons(on); });
  connect(tips, &QCheckBox::toggled, this, [this](bool on) { set_screen_tips(on); });
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &d);
  connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  auto *layout = new QVBoxLayout(&d);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
  // Modal over the engine's own wait, as every window of the program.
  customize_sheet = &d;
  (void)run_box(&d);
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
