// What the Review and Variables windows share: one list in report form with
// its stored columns and font, the selection in list order and the context
// menu at the mouse.
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QKeyEvent>
#include <QFontDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "frontend/shell/consolewindows.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "platform/settings_store.h"
#include "w/bridge.h"
#include "w/fontprefs.h"

// Turns a QFont into the stored font description and runs a tree view as a flat report whose
// columns and font are kept under one settings subkey. A derived window makes the list and hands
// it to attach_list, which must run before the methods that use the list without testing for it.
// There the font is set first, then the default widths, then the stored header state over them;
// the destructor writes that state back. Two flags steer the fill column: filling_ lets it follow
// the list's width, and sizing_ marks resizing done by the window itself, so that it is not taken
// for the user's.
void font_desc_from_qfont(const QFont &font, FontDesc *out) {
  *out = FontDesc{};
  // Characters outside Latin-1 are lost here, and snprintf cuts a face name too long for the field
  // but still terminates it.
  const QByteArray face = font.family().toLatin1();
  std::snprintf(out->face, sizeof out->face, "%s", face.constData());
  // A negative height means the character height in pixels. A font set in points has no pixel size
  // and is converted at 96 dots per inch: 10 points give 13.33, rounded to 13 and stored as -13.
  out->height = font.pixelSize() > 0 ? -font.pixelSize() : -(int)(font.pointSizeF() * 96 / 72 + 0.5);
  out->weight = (int32_t)font.weight();
  out->italic = font.italic();
  out->underline = font.underline();
  out->strikeout = font.strikeOut();
  out->charset = 1;
}

// The subkey and the width and text arrays are kept as pointers, not copied, so they must outlive
// the window.
ConsoleListWindow::ConsoleListWindow(const char *window_class, const char *subkey,
                                     const int *widths, int columns, QWidget *parent,
                                     const char *const *widest, int fill)
    : ConsoleWindow(window_class, parent),
      subkey_(subkey),
      widths_(widths),
      widest_(widest),
      columns_(columns),
      fill_(fill),
      font_(new FontDesc{}) {
  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
}

// The list is a child widget, deleted only later by the QWidget destructor, so its header can
// still be read here.
ConsoleListWindow::~ConsoleListWindow() {
  SaveColumns();
  delete font_;
}

void ConsoleListWindow::attach_list(QTreeView *list, QAbstractItemModel *model) {
  list_ = list;
  layout()->addWidget(list);
  // The model comes before any width is set, as the header has no sections without it.
  list->setModel(model);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->header()->setSectionsMovable(true);
  // A stretched last section would override its stored width and compete with the fill column.
  list->header()->setStretchLastSection(false);
  setFocusProxy(list);
  if (fill_ >= 0) {
    // The viewport is watched, not the list, because its width also changes when a vertical scroll
    // bar comes or goes.
    list->viewport()->installEventFilter(this);
    // A column the user sizes keeps its width: the fill column no longer
    // follows the list's.
    connect(list->header(), &QHeaderView::sectionResized, this, [this] {
      if (!sizing_) filling_ = false;
    });
  }
  // The font first: the initial widths are measured in it.
  ReloadFont();
  // The defaults go in first, so they remain when no usable state is stored.
  ResetColumnWidths();
  LoadColumns();
  handle_of(this);
}

std::vector<int32_t> ConsoleListWindow::selected_rows() const {
  std::vector<int32_t> out;
  for (const QModelIndex &i : list_->selectionModel()->selectedRows()) out.push_back(i.row());
  // The selection model does not promise row order, so the rows are sorted.
  std::sort(out.begin(), out.end());
  return out;
}

// The header's state is binary and is stored as base64 text. Without a list there is nothing to
// save.
void ConsoleListWindow::SaveColumns() {
  if (list_)
    (void)reg_write_setting(subkey_, "Columns", list_->header()->saveState().toBase64().constData());
}

void ConsoleListWindow::LoadColumns() {
  std::vector<char> buf(4096);
  if (!reg_read_setting(subkey_, "Columns", "", buf.data(), buf.size()) || !buf[0]) return;
  // Decoding is strict: text with a wrong character is dropped whole, and the default widths stay.
  auto d = QByteArray::fromBase64Encoding(QByteArray(buf.data()), QByteArray::AbortOnBase64DecodingErrors);
  if (!d) return;
  sizing_ = true;
  // Restored widths count as the user's own, so the fill column stops following. A failed restore
  // leaves filling_ as it was.
  if (list_->header()->restoreState(d.decoded)) filling_ = false;
  sizing_ = false;
}

void ConsoleListWindow::ResetColumnWidths() {
  // A cell's text stands inside the focus frame's margin and one pixel
  // more on each side.
  const int margin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
  const QFontMetrics fm(list_->font());
  sizing_ = true;
  for (int i = 0; i < columns_; ++i) {
    // With an initial width of 80, a widest text of 100 pixels, a margin of 4 and a title needing
    // 60, the column gets max(80, 108, 60) = 108.
    int cx = widths_[i];
    // A column widened for its widest text shows its title whole too.
    if (widest_ && widest_[i])
      cx = std::max({cx, fm.horizontalAdvance(QString::fromLatin1(widest_[i])) + 2 * margin,
                     list_->header()->sectionSizeHint(i)});
    list_->header()->resizeSection(i, cx);
  }
  sizing_ = false;
  // A reset lets the fill column follow again even after the user has sized a column. The flag
  // must be set before the call, which does nothing without it.
  filling_ = fill_ >= 0;
  fit_fill_column();
}

// With a viewport of 500 and the other columns taking 320, the fill column gets 180. At 350 only
// 30 would be left, so a title needing 60 holds it at 60 and the columns run past the viewport.
void ConsoleListWindow::fit_fill_column() {
  if (!filling_ || !list_) return;
  QHeaderView *h = list_->header();
  int others = 0;
  for (int i = 0; i < columns_; ++i)
    if (i != fill_) others += h->sectionSize(i);
  // No narrower than its own title.
  const int cx = std::max(list_->viewport()->width() - others, h->sectionSizeHint(fill_));
  // Without this mark the sectionResized handler would clear filling_ at the first automatic fit.
  sizing_ = true;
  h->resizeSection(fill_, cx);
  sizing_ = false;
}

bool ConsoleListWindow::eventFilter(QObject *watched, QEvent *event) {
  if (list_ && watched == list_->viewport() && event->type() == QEvent::Resize) fit_fill_column();
  return ConsoleWindow::eventFilter(watched, event);
}

void ConsoleListWindow::ReloadFont() {
  // The read works on a copy, so a failed one cannot leave font_ half changed.
  FontDesc f = *font_;
  // A nonzero result means no stored font was taken: the list keeps its font and font_ is made to
  // describe it.
  if (font_read_prefs(subkey_, &f)) {
    font_desc_from_qfont(list_->font(), font_);
  } else {
    *font_ = f;
    list_->setFont(font_from_desc(f));
  }
}

bool ConsoleListWindow::GetListFont(FontDesc *out) const {
  *out = *font_;
  return true;
}

void ConsoleListWindow::choose_font() {
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, list_->font(), this);
  if (!ok) return;
  list_->setFont(f);
  font_desc_from_qfont(f, font_);
}

bool ConsoleListWindow::pane_close_key(QKeyEvent *e) {
  if (e->key() != Qt::Key_F4) return false;
  // Ctrl is tested first, so Ctrl+F4 closes the pane whether it is docked or floating.
  if (e->modifiers() & Qt::ControlModifier) {
    gui_close_pane_of_window(handle_of(this));
    return true;
  }
  if (!(e->modifiers() & Qt::AltModifier)) return false;
  auto *dock = qobject_cast<QDockWidget *>(parentWidget());
  // Alt+F4 on a docked pane closes nothing but still returns true, so the caller counts the key as
  // handled.
  if (dock && dock->isFloating()) gui_close_pane_of_window(handle_of(this));
  return true;
}

void ConsoleListWindow::contextMenuEvent(QContextMenuEvent *e) {
  QMenu *m = build_context_menu();
  m->setAttribute(Qt::WA_DeleteOnClose);
  m->popup(e->globalPos());
}
