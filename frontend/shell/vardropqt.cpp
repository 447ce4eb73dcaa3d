// The variable drop-down's widgets: the frameless pop-up list painted in
// the default GUI font with its hover watch, and the field host with its
// drop button.  Only key presses are the list's keys; typed characters go
// on to the field.
#include "frontend/shell/vardropqt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <cstdio>

#include "dialog/runtime/dlgsvc.h"
#include "frontend/shell/textcodec.h"
#include "w/winsvc.h"

VarDropList::VarDropList() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName("vlhwnd");
  setMouseTracking(true);
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->hide();
  QObject::connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
    vardrop_scroll_to(&d_, v);
    update();
  });
  // Polling every 100 ms keeps d_.inside right even when no move event arrives; mouseReleaseEvent
  // relies on it.
  hover_.setInterval(100);
  QObject::connect(&hover_, &QTimer::timeout, this, [this] {
    if (!isVisible()) {
      hover_.stop();
      return;
    }
    d_.inside = rect().contains(mapFromGlobal(QCursor::pos()));
  });
}

VarDropList *vardrop_list() {
  // Built on first use, so the QApplication must exist by then, and never deleted.
  static VarDropList *list = new VarDropList;
  return list;
}

bool VarDropList::open_for(QWidget *host, QLineEdit *edit, bool varname_field,
                           std::function<void(const std::string &)> deliver) {
  // A refusal comes before any member changes, so the previous field and callback stay as they
  // were.
  if (!vardrop_may_open()) return false;
  const QFontMetrics fm(QApplication::font());
  row_h_ = fm.height() + fm.leading();
  // The height is a divisor here and in row_at, so it must be positive.
  if (row_h_ <= 0) row_h_ = 14;
  const int64_t n = vardrop_row_count();
  const int h = vardrop_height(n, row_h_, host->height() - 20);
  const QPoint at = host->mapToGlobal(QPoint(0, 0));
  const QScreen *screen = host->screen() ? host->screen() : QGuiApplication::primaryScreen();
  const int screen_h = screen ? screen->geometry().height() : 768;
  const UiRect r = vardrop_place({at.x(), at.y(), host->width(), host->height()}, h, screen_h);
  edit_ = edit;
  varname_ = varname_field;
  deliver_ = std::move(deliver);
  // Geometry and d_ must both be set before sync_bar, which places the bar from the widget's size
  // and reads its range from d_. The 2 taken off h is the one-pixel border at top and bottom: h
  // 142 with rows of 14 gives 10 rows.
  setGeometry(r.x, r.y, r.cx, r.cy);
  vardrop_show(&d_, (h - 2) / row_h_);
  sync_bar();
  show();
  hover_.start();
  return true;
}

void VarDropList::close_list() { hide(); }

// Runs for close_list and also when Qt itself closes the pop-up, so the state and timer are reset
// here.
void VarDropList::hideEvent(QHideEvent *e) {
  vardrop_hide(&d_);
  hover_.stop();
  QWidget::hideEvent(e);
}

void VarDropList::sync_bar() {
  int64_t max = 0, pos = 0;
  int32_t page = 0;
  if (!vardrop_scroll_info(d_, &max, &page, &pos)) {
    bar_->hide();
    return;
  }
  // Unblocked, setRange and setValue could emit valueChanged and scroll the list from a
  // half-updated bar. With max 49 and page 10 the range ends at 40, the last first row that still
  // fills the page.
  const QSignalBlocker block(bar_);
  // The bar's range runs over first rows; its page is the rows that fit.
  bar_->setRange(0, (int)(max + 1 - page));
  bar_->setPageStep(page);
  bar_->setValue((int)pos);
  const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  bar_->setGeometry(width() - w - 1, 1, w, height() - 2);
  bar_->show();
}

void VarDropList::paintEvent(QPaintEvent *) {
  // The row count is read afresh for each paint, so the position is clamped before rows are taken
  // from it.
  vardrop_clamp(&d_);
  QPainter p(this);
  p.setFont(QApplication::font());
  const QPalette &pal = palette();
  p.fillRect(rect(), pal.base());
  p.setPen(pal.mid().color());
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const int64_t n = vardrop_row_count();
  const int text_w = width() - 2 - (bar_->isVisible() ? bar_->width() : 0);
  for (int i = 0; i < d_.rows && d_.first + i < n; ++i) {
    const int64_t r = d_.first + i + 1;
    const QRect row(1, 1 + i * row_h_, text_w, row_h_);
    const bool sel = r == d_.selected;
    p.fillRect(row, sel ? pal.highlight() : pal.base());
    p.setPen(sel ? pal.highlightedText().color() : pal.text().color());
    char buf[64];
    // Short names are padded to 32 bytes; anything past 63 bytes is cut to fit the buffer.
    std::snprintf(buf, sizeof buf, "%-32s", vardrop_row_name(r).c_str());
    p.drawText(row.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text_to_qstring(buf));
  }
}

void VarDropList::keyPressEvent(QKeyEvent *e) {
  VarDropKey key;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: key = VD_ENTER; break;
    case Qt::Key_Space: key = VD_SPACE; break;
    case Qt::Key_PageUp: key = VD_PAGE_UP; break;
    case Qt::Key_PageDown: key = VD_PAGE_DOWN; break;
    case Qt::Key_Home: key = VD_HOME; break;
    case Qt::Key_End: key = VD_END; break;
    case Qt::Key_Up: key = VD_UP; break;
    case Qt::Key_Down: key = VD_DOWN; break;
    default:
      // Typed characters and other keys are the field's.
      if (edit_) QApplication::sendEvent(edit_, e);
      return;
  }
  int64_t chosen = 0;
  (void)vardrop_key(&d_, key, &chosen);
  sync_bar();
  update();
  if (chosen) choose(chosen);
}

// Only the height of the point counts. With rows of 14 and d_.first 5, y 30 gives 5 + 29 / 14 + 1
// = 8. The top border, and places below the last name or the last visible row, give 0.
int64_t VarDropList::row_at(QPoint p) const {
  if (p.y() < 1) return 0;
  const int64_t r = d_.first + (p.y() - 1) / row_h_ + 1;
  return r <= vardrop_row_count() && r <= d_.first + d_.rows ? r : 0;
}

void VarDropList::mouseMoveEvent(QMouseEvent *e) {
  d_.inside = rect().contains(e->position().toPoint());
  const int64_t r = row_at(e->position().toPoint());
  if (r && r != d_.selected) {
    d_.selected = r;
    update();
  }
}

// A pop-up also receives presses outside itself; such a press closes the list without a pick.
void VarDropList::mousePressEvent(QMouseEvent *e) {
  if (!rect().contains(e->position().toPoint())) {
    close_list();
    return;
  }
  d_.inside = true;
}

void VarDropList::mouseReleaseEvent(QMouseEvent *e) {
  if (!d_.inside) return;
  if (const int64_t r = row_at(e->position().toPoint())) choose(r);
}

void VarDropList::wheelEvent(QWheelEvent *e) {
  vardrop_scroll_lines(&d_, -wheel_to_vscroll(e->angleDelta().y()));
  sync_bar();
  update();
}

// The leading blank separates names inserted one after another in a list field, where the list
// stays open for more picks. A name field closes the list after one.
void VarDropList::choose(int64_t r) {
  const std::string name = vardrop_row_name(r);
  if (name.empty() || !deliver_) return;
  deliver_(" " + name);
  if (varname_) {
    if (edit_) edit_->selectAll();
    close_list();
  }
}

VarFieldHost::VarFieldHost(bool varname_field, QWidget *parent)
    : QWidget(parent), varname_(varname_field) {
  setObjectName("varlisthwnd");
  edit_ = new QLineEdit(this);
  button_ = new QPushButton(this);
  button_->setObjectName("dropbutton");
  button_->setText(QString(QChar(0x25BE)));
  button_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(button_, &QPushButton::pressed, this, [this] { (void)drop_down(); });
}

// The callback holds this host, so the host must outlive the open list.
bool VarFieldHost::drop_down() {
  edit_->setFocus();
  return vardrop_list()->open_for(this, edit_, varname_,
                                  [this](const std::string &t) { deliver(t); });
}

void VarFieldHost::deliver(const std::string &text) {
  // A name field takes the name alone; a list field gets it at the caret.
  if (varname_)
    edit_->setText(text_to_qstring(text.substr(1)));
  else
    edit_->insert(text_to_qstring(text));
}

// The edit fills the whole host and the button lies over its right end. At scale 1 the button is
// 16 wide and starts 18 from the right edge; its height leaves 2 pixels above and below in a low
// field.
void VarFieldHost::resizeEvent(QResizeEvent *) {
  const int bw = (int)(17 * dlg_dpi_scale_x()) - 1;
  const int bh = std::min(height() - 4, (int)(17 * dlg_dpi_scale_y()) - 1);
  edit_->setGeometry(0, 0, width(), height());
  button_->setGeometry(width() - bw - 2, 2, bw, bh);
}
