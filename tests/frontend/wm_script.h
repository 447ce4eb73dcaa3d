// A user's actions run in turn against the windowed program on a display
// with a window manager (run by with_openbox.sh): each act sends real X
// input (xdotool) and waits for what shows that it took effect.  The acts
// go on from a timer of their own, so that they reach windows whose loops
// (the Data Editor's, a box's) the engine waits in.
#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

#include "editors/dedit.h"
#include "frontend/editors/deditframe.h"
#include "frontend/editors/doeedit.h"
#include "wm_tools.h"

// The first visible top-level widget of the class (with the object name).
template <class W>
W *shown_window(const char *name = nullptr) {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *x = qobject_cast<W *>(w); x && x->isVisible() && (!name || w->objectName() == name)) return x;
  return nullptr;
}

inline QMessageBox *shown_box() { return shown_window<QMessageBox>(); }

inline QPoint centre_of(QWidget *w) { return w->mapToGlobal(w->rect().center()); }

// An action and what shows that it took effect: the action runs once, then
// the condition is polled (no sooner than settle ms after it) until it
// holds or the time is up, which is a failure.
struct Act {
  QString what;
  std::function<bool()> run;
  std::function<bool()> done;
  int settle = 0;
  int limit = 15000;  // ms after the settling time
};

// Runs the acts in turn; a failure is added to *failures with where the
// focus was.  A failed act leaves no box or modal dialog up: each one
// still shown is rejected, so that the session can go on to its end.
class Script {
 public:
  Script(std::vector<Act> acts, QStringList *failures) : acts_(std::move(acts)), failures_(failures) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start(50);
  }
  bool finished() const { return next_ >= acts_.size(); }

 private:
  void tick() {
    if (busy_ || finished()) return;
    busy_ = true;
    Act &a = acts_[next_];
    if (!started_) {
      started_ = true;
      clock_.start();
      if (a.run && !a.run()) *failures_ << a.what + ": the input could not be sent";
    } else if (clock_.elapsed() >= a.settle && (!a.done || a.done())) {
      advance();
    } else if (clock_.elapsed() > a.settle + a.limit) {
      QWidget *focus = QApplication::focusWidget();
      *failures_ << a.what + QString(" (focus in %1 %2)")
                                 .arg(focus ? focus->metaObject()->className() : "nothing")
                                 .arg(focus ? focus->objectName() : QString());
      // Told at once too, in case the session does not reach its end.
      qInfo("failed: %s", qPrintable(failures_->back()));
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && (d->isModal() || qobject_cast<QMessageBox *>(d)))
          d->reject();
      if (QWidget *p = QApplication::activePopupWidget()) p->close();
      advance();
    }
    busy_ = false;
    if (finished()) timer_.stop();
  }
  void advance() {
    ++next_;
    started_ = false;
  }
  std::vector<Act> acts_;
  QStringList *failures_;
  size_t next_ = 0;
  bool started_ = false, busy_ = false;
  QElapsedTimer clock_;
  QTimer timer_;
};

// ---- menus picked as a user picks them ------------------------------------------

// The item of the menu whose text (without its "&" marks and its shortcut)
// is text, or begins with it when it ends in "*", enabled; null without one.
inline QAction *menu_item(QMenu *m, const QString &text) {
  const bool prefix = text.endsWith('*');
  const QString want = prefix ? text.chopped(1) : text;
  for (QAction *a : m ? m->actions() : QList<QAction *>()) {
    QString t = a->text().section('\t', 0, 0);
    t.remove('&');
    if ((prefix ? t.startsWith(want) : t == want) && a->isEnabled()) return a;
  }
  return nullptr;
}

// The menu bar's menu of that title (without its "&" marks), null without it.
inline QAction *menu_title(QMainWindow *f, const QString &title) {
  for (QAction *a : f ? f->menuBar()->actions() : QList<QAction *>())
    if (QString(a->text()).remove('&') == title) return a;
  return nullptr;
}

// The menu open on top, when the X server shows it.
inline QMenu *menu_on_top() {
  auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  return m && m->isVisible() && x_viewable(m->winId()) ? m : nullptr;
}

// The acts that open the menu bar's menu of that title with a click and
// then click the items in turn, each in the menu that the one before
// opened; after the last, done must hold.
inline void menu_acts(std::vector<Act> &acts, const QString &what, const std::function<QMainWindow *()> &frame,
                      const QString &title, const QStringList &items, const std::function<bool()> &done) {
  acts.push_back({what + ": the menu " + title + " opens",
                  [frame, title] {
                    QMainWindow *f = frame();
                    QAction *a = menu_title(f, title);
                    return a && x_activate(f->winId()) &&
                           x_click(f->menuBar()->mapToGlobal(f->menuBar()->actionGeometry(a).center()));
                  },
                  [items] { return menu_item(menu_on_top(), items.front()) != nullptr; }});
  for (qsizetype i = 0; i < items.size(); ++i) {
    const QString item = items[i], next = i + 1 < items.size() ? items[i + 1] : QString();
    acts.push_back({what + ": the item " + item + " clicked",
                    [item] {
                      QMenu *m = menu_on_top();
                      QAction *a = menu_item(m, item);
                      return a && x_click(m->mapToGlobal(m->actionGeometry(a).center()));
                    },
                    next.isEmpty() ? done : std::function<bool()>([next] { return menu_item(menu_on_top(), next) != nullptr; })});
  }
}

// ---- places in the editors ---------------------------------------------------------

// A point of the Data Editor's grid on the screen: the cell at the
// column-list position and row, row 0 being the column header.
inline QPoint grid_point(int column, int row) {
  const EditorState *s = dedit_state();
  const int x = (s->column_edge[column - 1] + s->column_edge[column]) / 2;
  const int y = s->header_top + row * s->row_pitch + s->row_pitch / 2;
  return dedit_qt_frame()->grid()->viewport()->mapToGlobal(QPoint(x, y));
}

// The Do-file Editor's Find (or Replace) dialog, null while none shows.
inline DoeFindDialog *find_dialog() { return shown_window<DoeFindDialog>(); }

// Return pressed in the Find dialog (its default button Find Next) with
// the phrase in its field.
inline std::function<bool()> find_next(const QString &phrase) {
  return [phrase] {
    DoeFindDialog *d = find_dialog();
    if (!d) return false;
    d->find->setText(phrase);
    return x_activate(d->winId()) && x_key("Return");
  };
}

// A click on the Find dialog's Cancel button.
inline bool click_cancel_of_find() {
  DoeFindDialog *d = find_dialog();
  for (QPushButton *b : d ? d->findChildren<QPushButton *>() : QList<QPushButton *>())
    if (b->text() == "Cancel") return x_click(centre_of(b));
  return false;
}
