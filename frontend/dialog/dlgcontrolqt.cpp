// The event filter of dialog controls.  Whatever the filter does not
// consume goes on to the widget itself, as the saved procedure of a
// subclassed window would.
#include "frontend/dialog/dlgcontrolqt.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include "dialog/runtime/dlgsvc.h"
#include "frontend/shell/handles.h"

namespace {

class ControlFilter : public QObject {
 public:
  ControlFilter(QWidget *w, cls_key control) : QObject(w), control_(control) {}

  bool eventFilter(QObject *watched, QEvent *e) override {
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w) return false;
    const UiId id = handle_of(w);
    switch (e->type()) {
      case QEvent::FocusIn: dlg_note_focus(id); return false;
      case QEvent::FocusOut:
        (void)dlg_focus_leave(id, handle_of(QApplication::focusWidget()));
        return false;
      case QEvent::MouseButtonPress: (void)dlg_click_activate(id); return false;
      case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
          return dlg_tab_next(id, 9, shift || k->key() == Qt::Key_Backtab);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
          return dlg_key_default(control_, 0, 13, shift);
        if (k->key() == Qt::Key_Escape) return dlg_key_default(control_, 0, 27, shift);
        return false;
      }
      default: return false;
    }
  }

 private:
  cls_key control_;
};

}  // namespace

UiId qdlg_subclass_window(UiId window, cls_key control) {
  QWidget *w = handle_widget(window);
  if (!w) return 0;
  auto *f = new ControlFilter(w, control);
  w->installEventFilter(f);
  return handle_of(f);
}
