// The event filter of dialog controls.  Whatever the filter does not
// consume goes on to the widget itself, as the saved procedure of a
// subclassed window would.
#include "frontend/dialog/dlgcontrolqt.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include "dialog/controls/dlgctls.h"
#include "dialog/runtime/dlgsvc.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/textcodec.h"

namespace {

// The engine's key code of a key, 0 for one the controls do not look at.
int key_code(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return DLG_KEY_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return DLG_KEY_RETURN;
    case Qt::Key_Escape: return DLG_KEY_ESCAPE;
    case Qt::Key_Backspace: return DLG_KEY_BACK;
    case Qt::Key_Up: return DLG_KEY_UP;
    case Qt::Key_Down: return DLG_KEY_DOWN;
    case Qt::Key_F4: return DLG_KEY_F4;
    default: return 0;
  }
}

class ControlFilter : public QObject {
 public:
  explicit ControlFilter(QWidget *w) : QObject(w) {}

  bool eventFilter(QObject *watched, QEvent *e) override {
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w) return false;
    const UiId id = handle_of(w);
    switch (e->type()) {
      case QEvent::FocusIn: return dlg_control_event(id, DLG_EV_FOCUS_IN, 0, false, 0);
      case QEvent::FocusOut:
        return dlg_control_event(id, DLG_EV_FOCUS_OUT, 0, false,
                                 handle_of(QApplication::focusWidget()));
      case QEvent::MouseButtonPress: return dlg_control_event(id, DLG_EV_MOUSE_DOWN, 0, false, 0);
      case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool shift = (k->modifiers() & Qt::ShiftModifier) || k->key() == Qt::Key_Backtab;
        const int code = key_code(k->key());
        if (code && dlg_control_event(id, DLG_EV_KEY_DOWN, code, shift, 0)) return true;
        // The character the key gives, in the engine's code page.
        const std::string text = text_from_qstring(k->text());
        const int ch = !text.empty() ? (unsigned char)text[0] : code == DLG_KEY_TAB ? DLG_KEY_TAB : 0;
        return ch && dlg_control_event(id, DLG_EV_CHAR, ch, shift, 0);
      }
      default: return false;
    }
  }
};

}  // namespace

UiId qdlg_subclass_window(UiId window, cls_key control) {
  QWidget *w = handle_widget(window);
  if (!w) return 0;
  auto *f = new ControlFilter(w);
  (void)control;
  w->installEventFilter(f);
  return handle_of(f);
}
