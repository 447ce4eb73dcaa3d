// Dialog windows on widgets.  The dialog is a top-level QWidget owned by
// its owner's widget; its geometry is the client area.  The close box and
// window moves are reported, never acted on here: the dialog system
// decides whether the window goes.
#include "frontend/dialog/dlgframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QMoveEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QWidget>

#include "dialog/runtime/dlgwindow.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/textcodec.h"
#include "frontend/shell/themeicons.h"

namespace {

class DialogWindow : public QWidget {
 public:
  explicit DialogWindow(QWidget *owner) : QWidget(owner, Qt::Window) {
    setObjectName("DialogWindow");
  }

 protected:
  void closeEvent(QCloseEvent *e) override {
    // Refusing the event keeps the window open, also when close() is called from code. It goes
    // away through show or destroy, once the dialog system has decided.
    e->ignore();
    dlg_window_close_box(handle_of(this));
  }
  void moveEvent(QMoveEvent *e) override {
    QWidget::moveEvent(e);
    // Moves of a hidden window, such as its placing before it is first shown, are not reported.
    // The position sent is that of the client area, without the frame.
    if (isVisible()) dlg_window_moved(handle_of(this), geometry().x(), geometry().y());
  }
};

// The tab control: a tab bar at the top (shown once it has tabs) over a
// framed panel that fills the rest.
class TabControl : public QWidget {
 public:
  TabControl(QWidget *dialog, const QRect &r) : QWidget(dialog) {
    setObjectName("DialogTabs");
    setGeometry(r);
    bar_ = new QTabBar(this);
    bar_->setDrawBase(false);
    bar_->hide();
    panel_ = new QFrame(this);
    panel_->setFrameShape(QFrame::StyledPanel);
    layout_panel();
    // Fires for the user's clicks and for tab_select alike, but not during tab_insert, which
    // blocks the bar's signals. The dialog system gets the handle of the dialog, not of this
    // widget.
    QObject::connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
      if (QWidget *d = parentWidget()) dlg_window_tab_changed(handle_of(d), index);
    });
  }
  QTabBar *bar() { return bar_; }
  // Nothing lays the panel out by itself, so this must run again when tabs are added. The panel
  // begins one pixel inside the bar, so that they join: a bar 24 high puts it at 23. Without tabs
  // it fills the whole widget.
  void layout_panel() {
    const int top = bar_->count() ? bar_->sizeHint().height() - 1 : 0;
    panel_->setGeometry(0, top, width(), height() - top);
  }

 private:
  QTabBar *bar_;
  QFrame *panel_;
};

TabControl *tab_of(UiId id) { return dynamic_cast<TabControl *>(handle_widget(id)); }

QString qs(const char *text) { return text_to_qstring(text ? text : ""); }

// The usable area of the screen at a point. A point on no screen gets the primary screen, and
// without any screen a fixed rectangle is returned.
QRect screen_area(int x, int y) {
  QScreen *s = QGuiApplication::screenAt(QPoint(x, y));
  if (!s) s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

UiId window_create(UiId owner, UiRect r, const char *title, bool) {
  QWidget *o = handle_widget(owner);
  // Without an owner widget the main window owns the dialog, and Qt destroys the dialog along with
  // its owner. The window stays hidden until show is called.
  if (!o) o = MainFrame::instance();
  auto *w = new DialogWindow(o);
  w->setWindowTitle(qs(title));
  w->setGeometry(r.x, r.y, r.cx, r.cy);
  return handle_of(w);
}

UiId tab_create(UiId dialog, UiRect r) {
  QWidget *d = handle_widget(dialog);
  if (!d) return 0;
  auto *t = new TabControl(d, QRect(r.x, r.y, r.cx, r.cy));
  t->show();
  // Pages and buttons are children of the same dialog, so the tab control must lie beneath them or
  // its panel would cover them.
  t->lower();
  return handle_of(t);
}

void tab_insert(UiId tab, int index, const char *text, UiId) {
  TabControl *t = tab_of(tab);
  if (!t) return;
  // Qt makes the first tab inserted current and would signal it, and the dialog would hear of a
  // tab change while its tabs are still being added.
  const QSignalBlocker quiet(t->bar());
  t->bar()->insertTab(index, qs(text));
  t->bar()->setCurrentIndex(0);
  t->bar()->show();
  // The bar is in no layout, so it must be resized to its new tabs before the panel is placed
  // below it.
  t->bar()->resize(t->bar()->sizeHint());
  t->layout_panel();
}

void tab_set_text(UiId tab, int index, const char *text) {
  if (TabControl *t = tab_of(tab)) t->bar()->setTabText(index, qs(text));
}

void tab_select(UiId tab, int index) {
  // Choosing another tab reports the change to the dialog just as a click does; choosing the
  // current one reports nothing.
  if (TabControl *t = tab_of(tab)) t->bar()->setCurrentIndex(index);
}

UiId page_create(UiId dialog, UiRect r, const char *caption) {
  QWidget *d = handle_widget(dialog);
  if (!d) return 0;
  auto *p = new QWidget(d);
  p->setObjectName("DialogPage");
  // Pages stay shown once their tab was chosen and lie on one another: the
  // page on top paints its whole face, so that the pages under it do not
  // show through.
  p->setAutoFillBackground(true);
  p->setAccessibleName(qs(caption));
  p->setGeometry(r.x, r.y, r.cx, r.cy);
  p->hide();
  return handle_of(p);
}

UiId button_create(UiId dialog, int id, int btnid, UiRect r, const char *text) {
  QWidget *d = handle_widget(dialog);
  if (!d) return 0;
  auto *b = new QPushButton(d);
  b->setGeometry(r.x, r.y, r.cx, r.cy);
  // A button with a nonzero btnid shows an icon and its text is not used; otherwise it shows the
  // text.
  if (btnid) {
    QStyle *st = QApplication::style();
    b->setIcon(btnid == 5   ? st->standardIcon(QStyle::SP_DialogHelpButton)
               : btnid == 4 ? st->standardIcon(QStyle::SP_BrowserReload)
                            : theme_icon("edit-copy"));
    b->setProperty("btnid", btnid);
  } else {
    b->setText(qs(text));
    b->setDefault(id == DLG_ID_OK);
  }
  b->setFocusPolicy(Qt::StrongFocus);
  const QPointer<QWidget> owner(d);
  QObject::connect(b, &QPushButton::clicked, b, [owner, id, b] {
    if (owner) dlg_window_command(handle_of(owner), id, handle_of(b));
  });
  b->show();
  return handle_of(b);
}

void set_title(UiId window, const char *text) {
  if (QWidget *w = handle_widget(window)) w->setWindowTitle(qs(text));
}

void show(UiId window, bool on) {
  QWidget *w = handle_widget(window);
  if (!w) return;
  w->setVisible(on);
  // Pages overlap within the dialog, so the one being shown has to be brought above those shown
  // earlier. A top-level window is left where it is.
  if (on && !w->isWindow()) w->raise();
}

void destroy(UiId window) {
  QWidget *w = handle_widget(window);
  if (!w) return;
  w->hide();
  // The window may be closing from inside one of its own handlers.
  w->deleteLater();
}

bool window_rect(UiId window, UiRect *out) {
  // Handle 0 stands for the main window. When there is no widget, the screen area is given
  // instead, so the caller gets a rectangle either way.
  QWidget *w = window ? handle_widget(window) : MainFrame::instance();
  const QRect r = w ? w->geometry() : screen_area(0, 0);
  *out = {r.x(), r.y(), r.width(), r.height()};
  return true;
}

bool work_area(int x, int y, UiRect *out) {
  const QRect r = screen_area(x, y);
  *out = {r.x(), r.y(), r.width(), r.height()};
  return true;
}

const UiDialogOps OPS = {
    .window_create = window_create,
    .tab_create = tab_create,
    .tab_insert = tab_insert,
    .tab_set_text = tab_set_text,
    .tab_select = tab_select,
    .page_create = page_create,
    .button_create = button_create,
    .set_title = set_title,
    .show = show,
    .destroy = destroy,
    .window_rect = window_rect,
    .work_area = work_area,
};

}  // namespace

const UiDialogOps *qdlg_dialog_ops() { return &OPS; }
