// Dialog window operations on widgets.  The tab order is the order in
// which a page's controls were made (the order of the parent's children);
// a tooltip is the widget's own, shown for 30 seconds.
#include "frontend/dialog/dlgwindows.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "dialog/runtime/dlgsvc.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "w/fontprefs.h"

namespace {

// Finds a widget from a handle on each call and answers from the widget's live state, so almost
// nothing is cached here. User data and control identifiers are dynamic properties under the two
// keys below, and they go away with the widget. Focus movement combines the sibling ring, the tab
// stop test and the focus call. The one piece of state kept here is the wait cursor flag, which
// mirrors Qt's override cursor stack.
const char *DATA = "nv_dlgdata";
const char *CTRLID = "nv_ctrlid";
bool wait_cursor_on = false;

// The result includes w itself, so the caller can find its index. Child windows are left out, and
// a widget without a parent gives an empty list.
QList<QWidget *> siblings(QWidget *w) {
  QList<QWidget *> out;
  if (QWidget *p = w->parentWidget())
    for (QObject *o : p->children())
      if (auto *c = qobject_cast<QWidget *>(o); c && !c->isWindow()) out.push_back(c);
  return out;
}

}  // namespace

uint32_t qdlg_window_data(UiId id) {
  QObject *o = handle_object(id);
  return o ? o->property(DATA).toUInt() : 0;
}

void qdlg_window_set_data(UiId id, uint32_t data) {
  if (QObject *o = handle_object(id)) o->setProperty(DATA, data);
}

UiId qdlg_window_parent(UiId id) {
  QWidget *w = handle_widget(id);
  return w && w->parentWidget() ? handle_of(w->parentWidget()) : 0;
}

int qdlg_window_ctrl_id(UiId id) {
  QObject *o = handle_object(id);
  return o ? o->property(CTRLID).toInt() : 0;
}

void qdlg_window_set_ctrl_id(UiId id, int ctrlid) {
  if (QObject *o = handle_object(id)) o->setProperty(CTRLID, ctrlid);
}

void qdlg_window_focus(UiId id) {
  if (QWidget *w = handle_widget(id)) w->setFocus(Qt::TabFocusReason);
}

UiId qdlg_window_focused() { return handle_of(QApplication::focusWidget()); }

// Wraps at both ends: with four siblings, backward from index 0 gives (0 + 3) % 4 = 3, and adding
// n - 1 avoids a negative remainder. An only child gets itself back, so a search loop must stop at
// its starting point.
UiId qdlg_window_sibling(UiId id, bool backward) {
  QWidget *w = handle_widget(id);
  if (!w) return 0;
  const QList<QWidget *> sibs = siblings(w);
  const qsizetype n = sibs.size(), at = sibs.indexOf(w);
  if (n == 0 || at < 0) return 0;
  return handle_of(sibs[(at + (backward ? n - 1 : 1)) % n]);
}

bool qdlg_window_tab_stop(UiId id) {
  QWidget *w = handle_widget(id);
  // isHidden is true only for a widget hidden itself, so a control on a page not yet shown still
  // counts.
  return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden();
}

bool qdlg_window_enabled(UiId id) {
  QWidget *w = handle_widget(id);
  // An id with no widget counts as enabled.
  return !w || w->isEnabled();
}

void qdlg_window_set_tooltip(UiId id, const char *text) {
  QWidget *w = handle_widget(id);
  if (!w) return;
  const QString t = text_to_qstring(text ? text : "");
  // Plain text: a tip that looks like markup is shown as it stands.
  w->setToolTip(Qt::mightBeRichText(t) ? t.toHtmlEscaped() : t);
  w->setToolTipDuration(t.isEmpty() ? -1 : 30000);
}

bool qdlg_edit_has_selection(UiId id) {
  QWidget *w = handle_widget(id);
  if (auto *line = qobject_cast<QLineEdit *>(w)) return line->hasSelectedText();
  if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) return plain->textCursor().hasSelection();
  if (auto *rich = qobject_cast<QTextEdit *>(w)) return rich->textCursor().hasSelection();
  return false;
}

void qdlg_set_wait_cursor(bool on) {
  // Qt stacks override cursors, so the flag lets repeated calls push once and pop once.
  if (on && !wait_cursor_on) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!on && wait_cursor_on) QApplication::restoreOverrideCursor();
  wait_cursor_on = on;
}

bool qdlg_text_extent(UiId, const char *text, int *cx, int *cy) {
  const QSize s = QFontMetrics(font_from_desc(dlg_gui_font_desc()))
                      .size(Qt::TextSingleLine, text_to_qstring(text ? text : ""));
  *cx = s.width();
  *cy = s.height();
  return true;
}

void qdlg_screen_dpi(int *x, int *y) {
  QScreen *s = QGuiApplication::primaryScreen();
  *x = s ? (int)s->logicalDotsPerInchX() : 96;
  *y = s ? (int)s->logicalDotsPerInchY() : 96;
}

void qdlg_window_move(UiId id, UiRect r) {
  QWidget *w = handle_widget(id);
  if (!w) return;
  // Taken before the move, so the parent repaints both the place left and the place taken.
  const QRect old = w->geometry();
  w->setGeometry(r.x, r.y, r.cx, r.cy);
  if (QWidget *p = w->parentWidget()) {
    p->update(old);
    p->update(w->geometry());
  }
}
