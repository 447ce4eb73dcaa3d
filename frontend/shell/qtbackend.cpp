// The Qt back end's table.  The blocking wait is Qt's wait for more
// events, the drain a pass over the events that wait; deferred deletes are
// flushed at the top-level wait, the one that no event's delivery
// encloses.  A console signal writes a byte to the signal pipe, whose
// notifier wakes the wait.
#include "frontend/shell/qtbackend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "dialog/controls/dlgcontrol.h"
#include "engine/output/pane.h"
#include "frontend/dialog/builtinqt.h"
#include "frontend/dialog/dlgcontrolqt.h"
#include "frontend/graphwin/gprefsdlg.h"
#include "frontend/dialog/dlgctlwidgets.h"
#include "frontend/dialog/dlgframe.h"
#include "frontend/dialog/dlgwindows.h"
#include "frontend/editors/deditframe.h"
#include "frontend/shell/prefsheet.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/menubar.h"
#include "frontend/shell/textcodec.h"
#include "w/bridge.h"
#include "w/fontprefs.h"
#include "w/msgbox.h"
#include "w/pump.h"
#include "w/theme.h"
#include "w/winpos.h"

int qt_delivery_depth = 0;

namespace {

std::vector<QPointer<QWidget>> stacking;

int wait_turns = 0;
QSocketNotifier *signal_notifier = nullptr;

void qt_pump(bool block) {
  if (!block) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  if (modal_loop_level == 0 && qt_delivery_depth == 0)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ++wait_turns;
  // Every blocking wait (a box, a dialog, the Data Editor) ends the program
  // on a termination request.
  break_term_check();
}

void qt_drain() {
  pump_signal_drain();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The descriptor is one more source of events: the wait turns, handling
// the windows' events, until it is readable.
void qt_wait_fd(int fd) {
  QSocketNotifier n(fd, QSocketNotifier::Read);
  bool ready = false;
  QObject::connect(&n, &QSocketNotifier::activated, [&ready, &n] {
    ready = true;
    n.setEnabled(false);
  });
  while (!ready) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool qt_input_ready() { return false; }
bool qt_input_ended() { return false; }
void qt_beep() { QApplication::beep(); }

// A box belongs to the window that asked for it, the main window when none
// did, so that it comes up over the window the user works in.
QWidget *box_owner(UiId owner) {
  QWidget *w = handle_widget(owner);
  return w ? w : MainFrame::instance();
}

// The box's frame centred over its owner's frame, the owner's frame
// margins standing for the box's (the toolkit's own placement guesses at
// the title bar's height and misses under some window managers).
void centre_over_owner(QWidget *box) {
  QWidget *p = box->parentWidget();
  QWidget *top = p ? p->window() : nullptr;
  if (!top || !top->isVisible()) return;
  const QRect of = top->frameGeometry(), og = top->geometry();
  const QMargins m(og.left() - of.left(), og.top() - of.top(), of.right() - og.right(), of.bottom() - og.bottom());
  const QSize outer = box->size().grownBy(m);
  const QPoint corner = of.center() - QPoint(outer.width() / 2, outer.height() / 2);
  box->setGeometry(QRect(corner + QPoint(m.left(), m.top()), box->size()));
}

}  // namespace

// Shows the box without a nested loop of its own: the engine's wait turns
// until it is answered.  The other windows, its owner among them, are
// disabled meanwhile; the box itself, the window of the modal state, is
// enabled even where it was made under an owner disabled already.  The
// owner going under the box (its window deleted) ends the wait: the box is
// then hidden and kept, without a parent, for its caller to delete.
bool run_box(QDialog *box) {
  // A box already waited on (asked for again from inside its own wait)
  // comes to the front instead of starting a second wait.
  if (box->property("nvWaiting").toBool()) {
    box->raise();
    box->activateWindow();
    return false;
  }
  box->setProperty("nvWaiting", true);
  if (box->windowModality() == Qt::NonModal) box->setWindowModality(Qt::ApplicationModal);
  QPointer<QDialog> alive(box);
  bool answered = false, owner_gone = false;
  const QMetaObject::Connection done =
      QObject::connect(box, &QDialog::finished, [&answered](int) { answered = true; });
  // The owner's destruction is heard before its children go: the box is
  // taken from it, so that it outlives it.
  QMetaObject::Connection gone;
  if (QWidget *owner = box->parentWidget())
    gone = QObject::connect(owner, &QObject::destroyed, box, [box, &owner_gone] {
      owner_gone = true;
      box->hide();
      box->setParent(nullptr, box->windowFlags());
    });
  const UiId id = handle_of(box);
  (void)gui_modal_begin_end(id, true, 0);
  box->setEnabled(true);
  // A message box takes the room for its caption into its layout before
  // it shows; another dialog is widened once it has its size.
  const bool message = qobject_cast<QMessageBox *>(box) != nullptr;
  if (message) fit_to_caption(box);
  box->show();
  if (!message) fit_to_caption(box);
  centre_over_owner(box);
  // The back end's wait: the fake's in the tests of the windows over it.
  while (!answered && !owner_gone && alive) ui().pump(true);
  QObject::disconnect(done);
  QObject::disconnect(gone);
  (void)gui_modal_begin_end(id, false, 0);
  if (!alive) return false;
  box->setProperty("nvWaiting", false);
  return answered && !owner_gone;
}

namespace {

// A box of a stopbox kind.
int qt_box(int kind, const char *caption, const char *text) {
  const bool question = kind == 3 || kind == 5;
  const bool stop = kind == 0 || kind == 4;
  QString body = text_to_qstring(text ? text : "");
  body.replace("\r\n", "\n");
  QMessageBox *box = new QMessageBox(stop ? QMessageBox::Critical
                                     : question ? QMessageBox::Question
                                                : QMessageBox::Information,
                                     text_to_qstring(caption ? caption : ""), body,
                                     question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                                     box_owner(msgbox_owner()));
  box->setObjectName("StopBox");
  if (question) box->setDefaultButton(kind == 5 ? QMessageBox::No : QMessageBox::Yes);
  run_box(box);
  const bool yes = box->clickedButton() == box->button(QMessageBox::Yes);
  delete box;
  if (question) return yes ? 0 : 1;
  return stop ? 1 : 0;
}

// The Yes / No / Cancel question owned by a window: 6, 7 or 2 (Escape and
// the title bar's close are Cancel).
int qt_yes_no_cancel(UiId owner, const char *caption, const char *text) {
  QMessageBox *box = new QMessageBox(QMessageBox::Warning, text_to_qstring(caption ? caption : ""),
                                     text_to_qstring(text ? text : ""),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, box_owner(owner));
  box->setObjectName("YesNoCancelBox");
  box->setDefaultButton(QMessageBox::Yes);
  box->setEscapeButton(QMessageBox::Cancel);
  run_box(box);
  QAbstractButton *b = box->clickedButton();
  const int answer = b == box->button(QMessageBox::Yes) ? 6 : b == box->button(QMessageBox::No) ? 7 : 2;
  delete box;
  return answer;
}

bool qt_clip_set(const char *text) {
  QGuiApplication::clipboard()->setText(text_to_qstring(text ? text : ""));
  return true;
}

bool qt_clip_get(std::string *out) {
  *out = text_from_qstring(QGuiApplication::clipboard()->text());
  return true;
}

UiId qt_timer(int ms, void (*fire)(void *), void *user) {
  QTimer *t = new QTimer(QCoreApplication::instance());
  QObject::connect(t, &QTimer::timeout, [fire, user] { fire(user); });
  t->start(ms);
  return handle_of(t);
}

void qt_timer_stop(UiId id) {
  if (QObject *t = handle_object(id)) delete t;
}

void qt_metrics(WinMetrics *m) {
  QScreen *s = QGuiApplication::primaryScreen();
  const QRect r = s ? s->geometry() : QRect(0, 0, 1024, 768);
  *m = WinMetrics{};
  m->screen_w = r.width();
  m->screen_h = r.height();
  m->os_major = os_is_vista_or_later() ? 6 : 5;
  m->styles = theme_in_effect();
  winpos_measure(&m->w80, &m->h30, &m->viewer_w80, &m->statusbar_h);
}

void qt_classic_style() { QApplication::setStyle("Windows"); }

void qt_status(const char *text) {
  if (MainFrame *f = MainFrame::instance()) f->set_status_text(text_to_qstring(text ? text : ""));
}

UiId qt_control(UiId parent, int kind, UiRect r, const char *text) {
  QWidget *p = handle_widget(parent);
  if (!p) p = MainFrame::instance();
  const QString t = text_to_qstring(text ? text : "");
  QWidget *w;
  switch (kind) {
    case UI_STATIC: w = new QLabel(t, p); break;
    case UI_EDIT: w = new QLineEdit(t, p); break;
    case UI_CHECKBOX: w = new QCheckBox(t, p); break;
    case UI_STATUSBAR: w = new QStatusBar(p); break;
    default: w = new QPushButton(t, p); break;
  }
  w->setGeometry(r.x, r.y, r.cx, r.cy);
  w->show();
  return handle_of(w);
}

void qt_set_text(UiId id, const char *text) {
  QObject *o = handle_object(id);
  const QString t = text_to_qstring(text ? text : "");
  if (auto *l = qobject_cast<QLabel *>(o)) l->setText(t);
  else if (auto *b = qobject_cast<QAbstractButton *>(o)) b->setText(t);
  else if (auto *e = qobject_cast<QLineEdit *>(o)) e->setText(t);
  else if (auto *w = qobject_cast<QWidget *>(o)) w->setWindowTitle(t);
}

void qt_set_value(UiId id, int v) {
  if (auto *b = qobject_cast<QAbstractButton *>(handle_object(id))) b->setChecked(v != 0);
}
// The main frame keeps the windows it owns (dialogs) enabled, as the
// window host does.
void qt_set_enabled(UiId id, bool on) { window_host()->set_enabled(id, on); }
void qt_set_visible(UiId id, bool on) {
  if (QWidget *w = handle_widget(id)) w->setVisible(on);
}
void qt_destroy(UiId id) {
  if (QWidget *w = handle_widget(id)) w->deleteLater();
}
void qt_font(UiId id, const FontDesc *f) {
  if (QWidget *w = handle_widget(id)) w->setFont(font_from_desc(*f));
}
void qt_repaint(UiId id) {
  if (QWidget *w = handle_widget(id)) w->update();
}

// The system's font chooser, not the platform's own: it opens over the main
// window and the engine waits in its own wait until it is answered.
bool qfont_dialog(const FontDesc &initial, bool fixed_only, FontDesc *out) {
  QFont start = initial.face[0] ? font_from_desc(initial) : results_font();
  QFontDialog d(start, MainFrame::instance());
  d.setObjectName("FontDialog");
  d.setOption(QFontDialog::DontUseNativeDialog);
  if (fixed_only) d.setOption(QFontDialog::MonospacedFonts);
  open_and_wait(d);
  if (d.result() != QDialog::Accepted) return false;
  const QFont f = d.selectedFont();
  *out = initial;
  std::snprintf(out->face, sizeof out->face, "%s", f.family().toLatin1().constData());
  // The record keeps a character height in pixels, negative as the stored
  // fonts have it.
  const int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
  out->height = -std::max(px, 1);
  out->width = 0;
  out->weight = f.weight();
  out->italic = f.italic() ? 1 : 0;
  out->underline = f.underline() ? 1 : 0;
  out->strikeout = f.strikeOut() ? 1 : 0;
  out->pitch_family = fixed_only || QFontInfo(f).fixedPitch() ? 49 : 34;
  return true;
}

const UiBackend QT = {
    .name = "qt",
    .pump = qt_pump,
    .drain = qt_drain,
    .input_ready = qt_input_ready,
    .input_ended = qt_input_ended,
    .beep = qt_beep,
    .message_box = qt_box,
    .clipboard_set_text = qt_clip_set,
    .clipboard_get_text = qt_clip_get,
    .timer_start = qt_timer,
    .timer_stop = qt_timer_stop,
    .metrics = qt_metrics,
    .set_classic_style = qt_classic_style,
    .status_set = qt_status,
    .control_create = qt_control,
    .control_set_text = qt_set_text,
    .control_set_value = qt_set_value,
    .control_set_enabled = qt_set_enabled,
    .control_set_visible = qt_set_visible,
    .control_destroy = qt_destroy,
    .window_set_font = qt_font,
    .repaint = qt_repaint,
    .frame = mainframe_ops,
    .window_data = qdlg_window_data,
    .window_set_data = qdlg_window_set_data,
    .window_parent = qdlg_window_parent,
    .window_ctrl_id = qdlg_window_ctrl_id,
    .window_set_ctrl_id = qdlg_window_set_ctrl_id,
    .window_focus = qdlg_window_focus,
    .window_focused = qdlg_window_focused,
    .window_sibling = qdlg_window_sibling,
    .window_tab_stop = qdlg_window_tab_stop,
    .window_enabled = qdlg_window_enabled,
    .window_set_tooltip = qdlg_window_set_tooltip,
    .edit_has_selection = qdlg_edit_has_selection,
    .set_wait_cursor = qdlg_set_wait_cursor,
    .text_extent = qdlg_text_extent,
    .screen_dpi = qdlg_screen_dpi,
    .window_move = qdlg_window_move,
    .menu_changed = qmenu_changed,
    .menu_attach = qmenu_attach,
    .menu_track = qmenu_track,
    .file_dialog = qfile_dialog,
    .about_box = qabout_box,
    .exit_save_dialog = qexit_save_dialog,
    .yes_no_cancel_box = qt_yes_no_cancel,
    .dialog = qdlg_dialog_ops(),
    .wait_fd = qt_wait_fd,
    .choice_dialog = qchoice_dialog,
    .color_dialog = qcolor_dialog,
    .font_dialog = qfont_dialog,
    .controls = qdlg_control_ops(),
};

}  // namespace

void qt_note_window_raised(QWidget *window) {
  std::erase_if(stacking, [window](const QPointer<QWidget> &w) { return !w || w == window; });
  stacking.insert(stacking.begin(), window);
}

std::vector<QWidget *> qt_window_stacking() {
  std::vector<QWidget *> out;
  for (const QPointer<QWidget> &w : stacking)
    if (w && w->isVisible()) out.push_back(w);
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
  return out;
}

void qt_backend_install() {
  break_install_handlers();
  if (!signal_notifier && pump_signal_fd() >= 0) {
    signal_notifier = new QSocketNotifier(pump_signal_fd(), QSocketNotifier::Read);
    // The handler has recorded the Break; the byte only wakes the wait.
    QObject::connect(signal_notifier, &QSocketNotifier::activated, [] { pump_signal_drain(); });
  }
  ui_set_backend(&QT);
  dlg_subclass_window = qdlg_subclass_window;
  prefsheet_install();
  gprefsheet_install();
  dedit_set_host(dedit_qt_host());
  builtin_dialogs_install();
}

void qt_backend_remove() {
  ui_set_backend(nullptr);
  dlg_subclass_window = nullptr;
  dedit_set_host(nullptr);
  delete signal_notifier;
  signal_notifier = nullptr;
}

int qt_wait_turns() { return wait_turns; }

QFont font_from_desc(const FontDesc &f) {
  QFont font(QString::fromLatin1(f.face));
  const int px = f.height < 0 ? -f.height : f.height;
  font.setPixelSize(px > 0 ? px : 12);
  if (f.weight > 0) font.setWeight(QFont::Weight(std::clamp<int>(f.weight, 1, 1000)));
  font.setItalic(f.italic != 0);
  font.setUnderline(f.underline != 0);
  return font;
}

QFont button_text_font() {
  QFont f("Liberation Sans");
  f.setPixelSize(11);
  return f;
}

namespace {

// Whether the window's borders are known: the window manager has framed
// it (or it has none of its own).  Until a window manager has framed a
// window, the toolkit reports no borders.
bool borders_known(const QWidget *w) {
  const QWindow *h = w->windowHandle();
  if (!h) return false;
  return (w->windowFlags() & Qt::FramelessWindowHint) || !h->frameMargins().isNull();
}

void place_framed(QWidget *w, const QRect &r) {
  const QMargins m = w->windowHandle()->frameMargins();
  w->resize(std::max(1, r.width() - m.left() - m.right()), std::max(1, r.height() - m.top() - m.bottom()));
  // With the borders known the toolkit moves the frame's corner.
  w->move(r.topLeft());
}

// A placement waiting for the window's borders: the window's first move,
// resize or show once they are known gives the client its size.
class OuterPlacement : public QObject {
 public:
  static constexpr const char *NAME = "OuterPlacement";
  OuterPlacement(QWidget *w, const QRect &r) : QObject(w), w_(w), r_(r) {
    setObjectName(NAME);
    w->installEventFilter(this);
  }
  void set(const QRect &r) { r_ = r; }
  bool eventFilter(QObject *, QEvent *e) override {
    const QEvent::Type t = e->type();
    if ((t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show) && borders_known(w_)) {
      w_->removeEventFilter(this);
      setObjectName(QString());
      deleteLater();
      place_framed(w_, r_);
    }
    return false;
  }

 private:
  QWidget *w_;
  QRect r_;
};

}  // namespace

void place_outer(QWidget *w, const QRect &r) {
  auto *pending = static_cast<OuterPlacement *>(
      w->findChild<QObject *>(OuterPlacement::NAME, Qt::FindDirectChildrenOnly));
  if (borders_known(w)) {
    if (pending) pending->set(r);
    place_framed(w, r);
    return;
  }
  // The corner is given as the frame's, which the window manager puts
  // there when it frames the window; a position given as the client's
  // would put the title bar above the rectangle.  The client's size waits
  // for the borders.
  w->resize(std::max(1, r.width()), std::max(1, r.height()));
  if (QWindow *h = w->windowHandle())
    h->setFramePosition(r.topLeft());
  else
    w->move(r.topLeft());
  if (pending)
    pending->set(r);
  else
    new OuterPlacement(w, r);
}

void restore_and_raise(QWidget *w) {
  for (QWidget *a = w; a; a = a->parentWidget()) {
    auto *child = qobject_cast<QMdiSubWindow *>(a);
    const bool window = a->isWindow() || child;
    if (window && a->isMinimized()) a->setWindowState(a->windowState() & ~Qt::WindowMinimized);
    if (child && child->mdiArea()) child->mdiArea()->setActiveSubWindow(child);
    if (window || a == w) a->raise();
    if (a->isWindow()) break;
  }
}

QRect outer_normal_rect(const QWidget *w) {
  const QMargins m = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
  return w->normalGeometry().marginsAdded(m);
}

void fit_button_text(QPushButton *b) {
  QFont f = button_text_font();
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
  const QString label = QString(b->text()).remove('&');
  while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(label) > room)
    f.setPixelSize(f.pixelSize() - 1);
  b->setFont(f);
}

QLabel *mnemonic_label(const QString &text, QWidget *buddy) {
  auto *label = new QLabel(text);
  label->setBuddy(buddy);
  return label;
}

void fit_row_to_captions(const std::vector<QWidget *> &row) {
  int shift = 0;
  for (QWidget *w : row) {
    const bool captioned = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w);
    const int cx = captioned ? std::max(w->width(), w->sizeHint().width()) : w->width();
    const int grown = cx - w->width();
    w->setGeometry(w->x() + shift, w->y(), cx, w->height());
    shift += grown;
  }
}

int caption_room(const QWidget *w) {
  // The window manager's caption font is not known here: the desktop's
  // sans face in bold, at no less than 9 points (window managers draw
  // captions in it, often larger than the dialogs' own font), beside the
  // icon and the three buttons of a title bar and the spaces around them
  // (about one button more).
  QFont f(QStringLiteral("Sans"));
  f.setPointSizeF(std::max(QApplication::font().pointSizeF(), 9.0));
  f.setBold(true);
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return QFontMetrics(f).horizontalAdvance(w->windowTitle()) + 5 * bar + 16;
}

void fit_to_caption(QWidget *w) {
  const int need = caption_room(w);
  // A message box sizes itself to its layout's minimum whenever it shows:
  // the room goes into its layout, as a row of that width.
  if (auto *box = qobject_cast<QMessageBox *>(w)) {
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
      grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                    grid->columnCount());
    return;
  }
  if (w->width() < need) w->resize(need, w->height());
}

QFont results_font() {
  if (pane_results.font.face[0]) return font_from_desc(pane_results.font);
  QFont font("Liberation Mono");
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(13);
  return font;
}

void winpos_measure(int32_t *w80, int32_t *h30, int32_t *viewer_w80, int32_t *status_h) {
  QStyle *st = QApplication::style();
  const int border = 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth);
  const int caption = st->pixelMetric(QStyle::PM_TitleBarHeight);
  const int scroll = st->pixelMetric(QStyle::PM_ScrollBarExtent);
  WinMeasureInput in{};
  in.window_w = 100;
  in.window_h = 100;
  in.client_w = 100 - border;
  in.client_h = 100 - border - caption;
  in.client_w_scrollbar = in.client_w - scroll;
  QStatusBar bar;
  in.statusbar_h = bar.sizeHint().height();
  const QFontMetrics fm(results_font());
  in.char_width = fm.averageCharWidth();
  in.char_height = fm.height();
  in.line_gap = pane_results.linegap;
  in.viewer_char_width = fm.averageCharWidth();
  WinMetrics m{};
  winpos_measure_compute(in, &m);
  *w80 = m.w80;
  *h30 = m.h30;
  *viewer_w80 = m.viewer_w80;
  *status_h = m.statusbar_h;
}
