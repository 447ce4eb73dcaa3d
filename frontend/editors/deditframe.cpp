// The Data Editor's frame and grid widgets and the host table the session
// reaches them through.  The grid keeps its pixels in an image: the
// session's cell drawing goes straight into it, a whole repaint is drawn
// into it (or into the back buffer, then copied) for the region that needs
// it, and the paint event shows the image.
#include "frontend/editors/deditframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "engine/session/settings.h"
#include "frontend/shell/appicons.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/menubar.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "w/fontdefaults.h"
#include "w/prefsdlg.h"
#include "w/winsvc.h"

namespace {

// Connects two directions of traffic around one current frame. The session calls down through the
// host table to create, place, scroll and draw; the widgets' events call up into the session's
// dedit functions with sizes, keys, mouse positions and scroll requests. The current frame pointer
// is set on creation and cleared on destruction, and the surface painter and the grid's key
// handlers go through it. Menus wait by pumping events, and a key can end the session, so handlers
// test the session state before relying on it.
DeditFrame *the_frame = nullptr;

// Colours are 0xRRGGBB: 0x336699 becomes red 51, green 102, blue 153.
QColor rgb(uint32_t c) { return QColor((int)((c >> 16) & 0xFF), (int)((c >> 8) & 0xFF), (int)(c & 0xFF)); }
QRect qrect(UiRect r) { return QRect(r.x, r.y, r.cx, r.cy); }

// Draws into an image through one QPainter held for the painter's life;
// the pen and the text background change only when their colour does.
class ImagePainter : public DeditPainter {
 public:
  // Opaque mode makes each text call paint its own background behind the letters. A null clip
  // leaves the whole image open to drawing; a repaint passes the dirty region so that other pixels
  // keep their content.
  ImagePainter(QImage *image, const QFont &font, const QRegion *clip) : p_(image), ascent_(QFontMetrics(font).ascent()) {
    p_.setFont(font);
    p_.setBackgroundMode(Qt::OpaqueMode);
    if (clip) p_.setClipRegion(*clip);
  }
  void fill(UiRect r, uint32_t c) override { p_.fillRect(qrect(r), rgb(c)); }
  // The grid's lines are all straight across or down: a one-pixel fill.
  void line(int x1, int y1, int x2, int y2, uint32_t c) override {
    // A QRect built from two points includes both, so (3,5) to (10,5) fills eight pixels in one
    // row. Taking the minimum and maximum lets the ends come in either order.
    if (x1 == x2 || y1 == y2) {
      p_.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
                  rgb(c));
      return;
    }
    pen(c);
    p_.drawLine(x1, y1, x2, y2);
  }
  void text(int x, int y, const char *s, uint32_t fg, uint32_t bg) override {
    pen(fg);
    if (bg != background_) {
      background_ = bg;
      p_.setBackground(rgb(bg));
    }
    // Callers give the top of the text, while drawText wants the baseline: a top of 20 with an
    // ascent of 12 draws at 32.
    p_.drawText(x, y + ascent_, text_to_qstring(s));
  }

 private:
  void pen(uint32_t c) {
    if (c == pen_) return;
    pen_ = c;
    p_.setPen(rgb(c));
  }
  QPainter p_;
  int ascent_;
  // The top byte lies outside the 24-bit colours the session uses, so even a first request for
  // black, 0x000000, differs from these values and sets the pen or background.
  uint32_t pen_ = 0xFF000000, background_ = 0xFF000000;  // none yet
};

// The session's drawing outside a whole repaint: each call goes into the
// grid's image and asks for that part of the screen to show it.
class SurfacePainter : public DeditPainter {
 public:
  void fill(UiRect r, uint32_t c) override {
    if (!grid()) return;
    // The temporary painter ends with this statement, which frees the image for the next one. Qt
    // allows only one active QPainter on an image at a time, so it must not be held between calls.
    ImagePainter(&grid()->surface(), grid()->gridFont(), nullptr).fill(r, c);
    grid()->viewport()->update(qrect(r));
  }
  void line(int x1, int y1, int x2, int y2, uint32_t c) override {
    if (!grid()) return;
    ImagePainter(&grid()->surface(), grid()->gridFont(), nullptr).line(x1, y1, x2, y2, c);
    grid()->viewport()->update(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized().adjusted(0, 0, 1, 1));
  }
  void text(int x, int y, const char *s, uint32_t fg, uint32_t bg) override {
    if (!grid()) return;
    ImagePainter(&grid()->surface(), grid()->gridFont(), nullptr).text(x, y, s, fg, bg);
    const QFontMetrics fm(grid()->gridFont());
    grid()->viewport()->update(QRect(x, y, fm.horizontalAdvance(text_to_qstring(s)), fm.height()));
  }

 private:
  // Looked up on every call, because this painter is a single static object that outlives any one
  // frame. With no frame, drawing is dropped.
  static DeditGridWidget *grid() { return the_frame ? the_frame->grid() : nullptr; }
};
SurfacePainter surface_painter;

// Returns 0 for keys the session has no code for, such as digits and punctuation, and handleKey
// then treats them as typing. Letters map to their capital whatever the shift state, so Key_C
// gives 'A' + 2 = 'C'. Shift+Tab arrives from Qt as Backtab and shares Tab's code.
int virtual_key(const QKeyEvent *e) {
  switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return DK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return DK_ENTER;
    case Qt::Key_Shift: return DK_SHIFT;
    case Qt::Key_Control: return DK_CTRL;
    case Qt::Key_PageUp: return DK_PRIOR;
    case Qt::Key_PageDown: return DK_NEXT;
    case Qt::Key_End: return DK_END;
    case Qt::Key_Home: return DK_HOME;
    case Qt::Key_Left: return DK_LEFT;
    case Qt::Key_Up: return DK_UP;
    case Qt::Key_Right: return DK_RIGHT;
    case Qt::Key_Down: return DK_DOWN;
    case Qt::Key_ScrollLock: return DK_SCROLL_LOCK;
    default: return e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z ? 'A' + (e->key() - Qt::Key_A) : 0;
  }
}

QFont button_font() { return button_text_font(); }

// The frame's mark that a key is on its way to the cell box, set for the
// time the key is handed on and cleared after it while the frame exists
// (the key may close the editor, deleting the frame).
class KeyForwarding {
 public:
  KeyForwarding(QObject *frame, bool *mark) : frame_(frame), mark_(mark) { *mark_ = true; }
  ~KeyForwarding() {
    if (frame_) *mark_ = false;
  }
  KeyForwarding(const KeyForwarding &) = delete;
  KeyForwarding &operator=(const KeyForwarding &) = delete;

 private:
  // Becomes null when the frame is deleted, which matters because the mark is a member of that
  // frame and must not be written afterwards.
  QPointer<QObject> frame_;
  bool *mark_;
};

// The exit dialog, answered through the engine's wait.
int exit_dialog(QWidget *owner, const QString &caption, const QString &text) {
  QDialog box(owner);
  box.setObjectName("EditExitDlg");
  box.setWindowTitle(caption);
  box.setWindowModality(Qt::ApplicationModal);
  auto *icon = new QLabel(&box);
  icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  auto *body = new QLabel(text, &box);
  auto *row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(body, 1);
  auto *buttons = new QHBoxLayout;
  int answer = 0;
  const std::pair<int, const char *> defs[] = {
      {DEXIT_ACCEPT, "&Accept Changes"}, {DEXIT_DISCARD, "&Discard Changes"}, {DEXIT_STAY, "Do&n't Exit"}};
  for (auto [id, label] : defs) {
    auto *b = new QPushButton(label, &box);
    b->setObjectName(QString("exit%1").arg(id));
    // The id is copied into the capture because the loop variable is gone by the time of the
    // click. The box and the answer are captured by reference, which holds because both outlive
    // the wait below.
    QObject::connect(b, &QPushButton::clicked, &box, [&box, &answer, id = id] {
      answer = id;
      box.accept();
    });
    buttons->addWidget(b);
  }
  auto *all = new QVBoxLayout(&box);
  all->addLayout(row);
  all->addLayout(buttons);
  QApplication::beep();
  // Escape, the title bar's close and an owner gone are Don't Exit.
  (void)run_box(&box);
  return answer ? answer : DEXIT_STAY;
}

// The delete options (two choices in a subset view, else three), answered
// through the engine's wait: 1, 2, 4, or -1 for Cancel.
int delete_dialog(QWidget *owner, const DeditDeleteChoice &c) {
  QDialog box(owner);
  box.setObjectName(c.three ? "NVDELETE" : "FTDELETE");
  box.setWindowTitle("Data Editor Delete Options");
  box.setWindowModality(Qt::ApplicationModal);
  auto *all = new QVBoxLayout(&box);
  const int ids[3] = {1104, 1105, 1106}, answers[3] = {1, 2, 4};
  std::vector<QRadioButton *> radios;
  // In a subset view the third button is not made, so the answer 4 cannot come back. A preset that
  // matches no button shown leaves them all unchecked.
  for (int k = 0; k < (c.three ? 3 : 2); ++k) {
    auto *r = new QRadioButton(text_to_qstring(c.labels[k]), &box);
    r->setObjectName(QString("option%1").arg(ids[k]));
    r->setChecked(answers[k] == c.preset);
    all->addWidget(r);
    radios.push_back(r);
  }
  auto *row = new QHBoxLayout;
  auto *ok = new QPushButton("OK", &box), *cancel = new QPushButton("Cancel", &box);
  ok->setObjectName("ok");
  cancel->setObjectName("cancel");
  ok->setDefault(true);
  row->addWidget(ok);
  row->addWidget(cancel);
  all->addLayout(row);
  int answer = 0;
  QObject::connect(ok, &QPushButton::clicked, &box, [&] {
    // OK with no button checked therefore gives the same result as Cancel.
    answer = -1;
    for (size_t k = 0; k < radios.size(); ++k)
      if (radios[k]->isChecked()) answer = answers[k];
    box.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
  // Cancel, Escape, the title bar's close and an owner gone are -1.
  (void)run_box(&box);
  return answer ? answer : -1;
}

// Works down nested submenus with the same result pointer, so a choice at any depth lands in one
// place. Dismissing the menu leaves *chosen as it was, so the caller sets it to 0 first and keeps
// it alive as long as the menu.
void fill_menu(QMenu *menu, const std::vector<DeditMenuItem> &items, int *chosen) {
  for (const DeditMenuItem &i : items) {
    if (i.separator) {
      menu->addSeparator();
      continue;
    }
    const QString text = text_to_qstring(i.text);
    // A command of 0 makes a submenu even when it has no items, since 0 is also the result for
    // nothing chosen and could not be told apart from it.
    if (!i.submenu.empty() || i.command == 0) {
      QMenu *sub = menu->addMenu(text);
      sub->setEnabled(i.enabled);
      fill_menu(sub, i.submenu, chosen);
      continue;
    }
    QAction *a = menu->addAction(text);
    a->setEnabled(i.enabled);
    a->setCheckable(i.checked);
    a->setChecked(i.checked);
    a->setData(i.command);
    QObject::connect(a, &QAction::triggered, [chosen, c = i.command] { *chosen = c; });
  }
}

// Designated initialisers must stay in the order in which DeditHost declares its members. Entries
// that cast an id to DeditFrame do nothing, or return an empty handle, when the id no longer leads
// to a frame.
const DeditHost HOST = {
    .frame_create = [](const char *title, UiRect r, bool owned, bool browser) {
      the_frame = new DeditFrame(owned ? MainFrame::instance() : nullptr, text_to_qstring(title), !browser);
      place_outer(the_frame, qrect(r));
      the_frame->show();
      // Placed a second time because the title bar and borders may not be known until the window
      // is shown. The first call keeps it from appearing somewhere else beforehand.
      place_outer(the_frame, qrect(r));
      return handle_of(the_frame);
    },
    .frame_destroy = [](UiId id) {
      if (auto *f = qobject_cast<DeditFrame *>(handle_object(id))) {
        // Set before hiding, so a close event during the teardown does not ask the session again.
        // Deletion is deferred because this can be reached from one of the frame's own event
        // handlers, which still has to return through the object. The shared pointer is cleared at
        // once, so nothing draws into a frame awaiting deletion.
        f->closing = true;
        f->hide();
        f->deleteLater();
        if (f == the_frame) the_frame = nullptr;
      }
    },
    .frame_move = [](UiId id, UiRect r) {
      if (QWidget *w = handle_widget(id)) place_outer(w, qrect(r));
    },
    .frame_activate = [](UiId id) {
      if (auto *f = qobject_cast<DeditFrame *>(handle_object(id))) {
        restore_and_raise(f);
        f->activateWindow();
        f->grid()->setFocus();
      }
    },
    .work_area = [](UiRect near, UiRect *out) {
      // The screen is picked by the rectangle's centre. A centre outside every screen falls back
      // to the primary one, and with no screen at all a fixed 1024 by 768 area is reported.
      QScreen *s = QGuiApplication::screenAt(qrect(near).center());
      if (!s) s = QGuiApplication::primaryScreen();
      const QRect a = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
      *out = UiRect{a.x(), a.y(), a.width(), a.height()};
    },
    .measure = [](const FontDesc *grid, int *h, int *w, int *bh, int *bw) {
      const QFontMetrics fm(font_from_desc(grid ? *grid : font_editor));
      *h = fm.height();
      *w = fm.averageCharWidth();
      const QFontMetrics bm(button_font());
      *bh = bm.height() + bm.leading();
      *bw = bm.averageCharWidth();
      // The grid takes the very font just measured, so the cell sizes the session works out match
      // the text drawn. This also marks the whole grid for repainting.
      if (the_frame) the_frame->grid()->setGridFont(font_from_desc(grid ? *grid : font_editor));
    },
    .button_create = [](UiId frame, int id, UiRect r, const char *text) {
      auto *f = qobject_cast<DeditFrame *>(handle_object(frame));
      if (!f) return UiId(0);
      auto *b = new QPushButton(text_to_qstring(text), f);
      b->setObjectName(QString("button%1").arg(id));
      b->setFont(button_font());
      // Clicking a button must not take the keyboard away from the cell box or the grid.
      b->setFocusPolicy(Qt::NoFocus);
      b->setGeometry(qrect(r));
      QObject::connect(b, &QPushButton::clicked, [id] { dedit_button(id); });
      b->show();
      f->buttons().push_back(b);
      return handle_of(b);
    },
    .button_enable = [](UiId b, bool on) {
      if (QWidget *w = handle_widget(b)) w->setEnabled(on);
    },
    .place_children = [](UiId frame, UiRect box, UiRect grid) {
      auto *f = qobject_cast<DeditFrame *>(handle_object(frame));
      if (!f) return;
      // The cell box picks up the grid's font here, not when the font is measured, so a font
      // change needs the children placed again.
      f->editBox()->setFont(f->grid()->gridFont());
      f->editBox()->setGeometry(qrect(box));
      f->grid()->setGeometry(qrect(grid));
    },
    .edit_box_set = [](UiId frame, const char *text, bool select_all) {
      auto *f = qobject_cast<DeditFrame *>(handle_object(frame));
      if (!f) return;
      f->editBox()->setText(text_to_qstring(text));
      if (select_all) f->editBox()->selectAll();
    },
    .label_set = [](UiId frame, int x, int y, const char *text) {
      if (auto *f = qobject_cast<DeditFrame *>(handle_object(frame))) f->setLabel(x, y, text_to_qstring(text));
    },
    .grid_invalidate = [](UiId frame, const UiRect *r) {
      auto *f = qobject_cast<DeditFrame *>(handle_object(frame));
      // A null rectangle means the whole visible grid.
      if (f) f->grid()->invalidateRect(r ? qrect(*r) : f->grid()->viewport()->rect());
    },
    .frame_invalidate = [](UiId frame) {
      if (QWidget *w = handle_widget(frame)) w->update();
    },
    .grid_scroll = [](UiId frame, int dx, int dy, UiRect r) {
      if (auto *f = qobject_cast<DeditFrame *>(handle_object(frame))) f->grid()->scrollPixels(dx, dy, qrect(r));
    },
    .set_scroll = [](UiId frame, int hmax, int hpos, int vmax, int vpos) {
      if (auto *f = qobject_cast<DeditFrame *>(handle_object(frame))) f->grid()->setBars(hmax, hpos, vmax, vpos);
    },
    .grid_painter = [](UiId) -> DeditPainter * { return &surface_painter; },
    .exit_dialog = [](UiId frame, const char *caption, const char *text) {
      return exit_dialog(handle_widget(frame), text_to_qstring(caption), text_to_qstring(text));
    },
    .wait = [] { ui().pump(true); },
    .cursor_pos = [](UiId, int *x, int *y) {
      // Without a frame the position reported is (0, 0). Otherwise it is relative to the grid's
      // drawing area and may be negative or beyond its size when the mouse is outside.
      QPoint p = the_frame ? the_frame->grid()->viewport()->mapFromGlobal(QCursor::pos()) : QPoint();
      *x = p.x();
      *y = p.y();
    },
    .colours = [] {
      const QPalette pal = QApplication::palette();
      // QColor's rgb() carries an alpha of 0xFF on top. Masking it off gives the session's colour
      // form and keeps black at 0, distinct from the painter's starting value 0xFF000000.
      auto c = [&](QPalette::ColorRole r) { return (uint32_t)(pal.color(r).rgb() & 0xFFFFFF); };
      DeditColours k;
      k.face = c(QPalette::Button);
      k.highlight_edge = c(QPalette::Light);
      k.shadow = c(QPalette::Dark);
      k.highlight = c(QPalette::Highlight);
      k.highlight_text = c(QPalette::HighlightedText);
      k.window = c(QPalette::Base);
      k.window_text = c(QPalette::Text);
      return k;
    },
    .edit_box_get = [](UiId frame, std::string *text, int *a, int *n) {
      auto *f = qobject_cast<DeditFrame *>(handle_object(frame));
      if (!f) return;
      // Reports a selection as start and length, or the cursor with length 0. With "cd" selected
      // in "abcdef", the two values are 2 and 2.
      QLineEdit *box = f->editBox();
      *text = text_from_qstring(box->text());
      *a = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
      *n = box->hasSelectedText() ? (int)box->selectionLength() : 0;
    },
    .edit_box_paste = [](UiId frame, const char *text) {
      auto *f = qobject_cast<DeditFrame *>(handle_object(frame));
      if (!f) return;
      f->editBox()->setFocus();
      // Replaces the selected text if there is any, otherwise inserts at the cursor. The box's
      // maximum length still applies.
      f->editBox()->insert(text_to_qstring(text));
    },
    .delete_dialog = [](UiId frame, const DeditDeleteChoice &c) {
      return delete_dialog(handle_widget(frame), c);
    },
    .varprops_dialog = [](UiId frame, DeditVarProps *props) { return dedit_qt_varprops(handle_widget(frame), props); },
    .menu_popup = [](UiId frame, const std::vector<DeditMenuItem> &items) {
      return dedit_qt_menu(handle_widget(frame), items, QCursor::pos());
    },
    .relayout = [](UiId frame) {
      // Feeds the frame's present size back as if it had just been resized, so the session runs
      // its usual layout.
      if (QWidget *w = handle_widget(frame)) dedit_frame_sized(w->width(), w->height());
    },
};

}  // namespace

const DeditHost *dedit_qt_host() { return &HOST; }

int dedit_qt_menu(QWidget *owner, const std::vector<DeditMenuItem> &items, const QPoint &at) {
  QMenu menu(owner);
  menu.setObjectName("DeditMenu");
  int chosen = 0;
  fill_menu(&menu, items, &chosen);
  // popup returns at once, so the loop below keeps events running until the menu is gone. The
  // result is the chosen item's command, or 0 if the menu was dismissed.
  menu.popup(at);
  while (menu.isVisible()) ui().pump(true);
  return chosen;
}

// Returns 1 for OK and -1 for any other way out. The name, label, format and selection are written
// back only on OK, but the list of label sets is refreshed as soon as Define/Modify has run,
// whatever the user answers afterwards.
int dedit_qt_varprops(QWidget *owner, DeditVarProps *props) {
  QDialog d(owner);
  d.setObjectName("EDITVARS");
  d.setWindowTitle("Variable Properties");
  auto *grid = new QGridLayout(&d);
  auto field = [&](int row, const char *caption, int id, const std::string &value) {
    grid->addWidget(new QLabel(caption, &d), row, 0);
    auto *e = new QLineEdit(text_to_qstring(value), &d);
    e->setObjectName(QString("field%1").arg(id));
    e->setMaxLength(244);
    e->setEnabled(props->fields_enabled);
    grid->addWidget(e, row, 1, 1, 2);
    return e;
  };
  QLineEdit *name = field(0, "Name:", 1030, props->name);
  QLineEdit *label = field(1, "Label:", 1031, props->label);
  QLineEdit *format = field(2, "Format:", 1032, props->format);
  auto *caption = new QLabel("Value label", &d);
  caption->setObjectName("caption1101");
  auto *list = new QComboBox(&d);
  list->setObjectName("list1040");
  auto *define = new QPushButton("Define/Modify...", &d);
  define->setObjectName("button1102");
  auto fill = [&](const std::vector<std::string> &sets, int selected) {
    list->clear();
    for (const std::string &t : sets) list->addItem(text_to_qstring(t));
    list->setCurrentIndex(selected);
  };
  fill(props->sets, props->selected);
  for (QWidget *w : {(QWidget *)caption, (QWidget *)list, (QWidget *)define}) w->setEnabled(props->labels_enabled);
  grid->addWidget(caption, 3, 0);
  grid->addWidget(list, 3, 1);
  grid->addWidget(define, 3, 2);
  auto *ok = new QPushButton("OK", &d), *cancel = new QPushButton("Cancel", &d);
  ok->setObjectName("ok");
  // With the fields disabled OK is disabled too, so such a dialog can only be left as a cancel.
  ok->setEnabled(props->fields_enabled);
  ok->setDefault(true);
  cancel->setObjectName("cancel");
  grid->addWidget(ok, 4, 1);
  grid->addWidget(cancel, 4, 2);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
  QObject::connect(define, &QPushButton::clicked, [&] {
    // The selection is remembered by its text, because the label editor may add, remove or reorder
    // sets and so shift the indexes. If "C" was chosen from A, B, C and A is removed, the search
    // moves the selection from 2 to 1. A set that has gone falls back to the first entry.
    const std::string current = text_from_qstring(list->currentText());
    if (dedit_label_editor_hook) dedit_label_editor_hook();
    props->sets = dedit_label_sets();
    int k = 0;
    for (size_t i = 0; i < props->sets.size(); ++i)
      if (props->sets[i] == current) k = (int)i;
    fill(props->sets, k);
  });
  name->setFocus();
  name->selectAll();
  open_and_wait(d);
  if (d.result() != QDialog::Accepted) return -1;
  props->name = text_from_qstring(name->text());
  props->label = text_from_qstring(label->text());
  props->format = text_from_qstring(format->text());
  // An empty list has a current index of -1, which is stored as 0.
  props->selected = std::max(0, list->currentIndex());
  return 1;
}
// The image must outlive the painter returned. The font and the clip region are used only during
// construction and may go afterwards.
std::unique_ptr<DeditPainter> dedit_qt_image_painter(QImage *image, const QFont &font, const QRegion *clip) {
  return std::make_unique<ImagePainter>(image, font, clip);
}
DeditFrame *dedit_qt_frame() { return the_frame; }

// ---- the grid -----------------------------------------------------------------

DeditGridWidget::DeditGridWidget(QWidget *parent) : QAbstractScrollArea(parent) {
  setObjectName("NuvraEdHwnd");
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The paint event covers the viewport from the image, so Qt need not erase it first, which would
  // flicker.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  verticalScrollBar()->setRange(0, DEDIT_VSCROLL_MAX);
  // Columns count from 1 while the vertical bar counts from 0. Equal ends leave nothing to scroll
  // until setBars brings real limits.
  horizontalScrollBar()->setRange(1, 1);
  // actionTriggered reports what the user asks for and is not emitted by setValue, so positions
  // set by the session do not return as new requests.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { barAction(true, a); });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { barAction(false, a); });
  font_ = font_from_desc(font_editor);
}

void DeditGridWidget::setGridFont(const QFont &f) {
  font_ = f;
  invalidateRect(viewport()->rect());
}

// There are two levels of repainting. The dirty region names pixels the session must draw again; a
// plain viewport update only shows the image as it stands. Use this one when the content has
// changed, and the plain update when the image is already right.
void DeditGridWidget::invalidateRect(const QRect &r) {
  dirty_ += r;
  viewport()->update(r);
}

// Moves pixels already drawn and leaves only the uncovered strip to the session. For a 200 by 100
// area with dy = -20, rows 20 to 99 land on rows 0 to 79, and rows 80 to 99 become dirty. The copy
// is taken first because source and target overlap, and the clip keeps the moved pixels inside the
// area.
void DeditGridWidget::scrollPixels(int dx, int dy, const QRect &r) {
  if (surface_.isNull()) return;
  const QImage part = surface_.copy(r);
  {
    QPainter p(&surface_);
    p.setClipRect(r);
    p.drawImage(r.topLeft() + QPoint(dx, dy), part);
  }
  dirty_ += QRegion(r) - QRegion(r.translated(dx, dy));
  viewport()->update(r);
}

void DeditGridWidget::setBars(int hmax, int hpos, int vmax, int vpos) {
  setting_bars_ = true;
  // A maximum below 1, as with no columns, still gives the valid range 1 to 1.
  horizontalScrollBar()->setRange(1, std::max(1, hmax));
  horizontalScrollBar()->setValue(hpos);
  verticalScrollBar()->setRange(0, vmax);
  verticalScrollBar()->setValue(vpos);
  setting_bars_ = false;
}

void DeditGridWidget::barAction(bool vertical, int action) {
  if (setting_bars_ || !dedit_state()) return;
  QScrollBar *bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  int request = DS_OTHER, thumb = 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: request = DS_LINE_FORWARD; break;
    case QAbstractSlider::SliderSingleStepSub: request = DS_LINE_BACK; break;
    case QAbstractSlider::SliderPageStepAdd: request = DS_PAGE_FORWARD; break;
    case QAbstractSlider::SliderPageStepSub: request = DS_PAGE_BACK; break;
    case QAbstractSlider::SliderMove:
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
      request = DS_THUMB_TRACK;
      // During this signal the slider position already holds the place asked for, while the bar's
      // value is still the old one.
      thumb = bar->sliderPosition();
      break;
    default: break;
  }
  dedit_scroll(vertical, request, thumb);
  const EditorState *s = dedit_state();
  // Once the signal returns, Qt takes the bar's value from the slider position. Setting it to
  // where the session really went keeps the bar true when a request was limited or refused.
  bar->setSliderPosition(vertical ? s->vscroll_pos : s->left_column);
}

void DeditGridWidget::paintEvent(QPaintEvent *) {
  if (surface_.isNull()) return;
  if (!dirty_.isEmpty() && dedit_state()) {
    const QRegion region = dirty_;
    // Emptied before drawing, so anything invalidated while the session paints is kept for the
    // next paint event and not lost.
    dirty_ = QRegion();
    if (doublebuffer) {
      // The back buffer is valid only inside the region being repainted, as both the drawing and
      // the copy are clipped to it. Its other pixels may be stale and never reach the surface.
      if (back_.size() != surface_.size()) back_ = QImage(surface_.size(), QImage::Format_RGB32);
      {
        ImagePainter p(&back_, font_, &region);
        dedit_paint_grid(p);
      }
      QPainter copy(&surface_);
      copy.setClipRegion(region);
      copy.drawImage(0, 0, back_);
    } else {
      // Releases the memory when double buffering has been switched off.
      back_ = QImage();
      ImagePainter p(&surface_, font_, &region);
      dedit_paint_grid(p);
    }
    // Must come after the blocks above have closed their painters: session drawing outside a
    // repaint opens its own painter on the surface, and two cannot be active on it at once.
    dedit_show_current();
  }
  QPainter screen(viewport());
  screen.drawImage(0, 0, surface_);
}

void DeditGridWidget::resizeEvent(QResizeEvent *e) {
  QAbstractScrollArea::resizeEvent(e);
  const QSize size = viewport()->size();
  // At least one pixel each way, because a QImage of zero size is null and the paint event would
  // then return without drawing.
  surface_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  surface_.fill(QApplication::palette().color(QPalette::Base));
  back_ = QImage();
  // The new image has none of the old content, so everything is dirty. The surface is ready before
  // the session hears of the size, since it may draw in response.
  dirty_ = QRegion(viewport()->rect());
  dedit_grid_sized(size.width(), size.height());
  viewport()->update();
}

void DeditGridWidget::mousePressEvent(QMouseEvent *e) {
  if (e->button() == Qt::RightButton) {
    dedit_grid_menu(e->position().toPoint().x(), e->position().toPoint().y());
    return;
  }
  if (e->button() == Qt::LeftButton) dedit_mouse_down(e->position().toPoint().x(), e->position().toPoint().y(), false);
}

// Qt sends this in place of the second press, so the session sees down, up, down with the flag
// set, then up.
void DeditGridWidget::mouseDoubleClickEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton) dedit_mouse_down(e->position().toPoint().x(), e->position().toPoint().y(), true);
}

void DeditGridWidget::mouseMoveEvent(QMouseEvent *e) {
  // In a move event button() is always none, so the held buttons are tested instead.
  if (e->buttons() & Qt::LeftButton) dedit_mouse_move(e->position().toPoint().x(), e->position().toPoint().y());
}

void DeditGridWidget::mouseReleaseEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton) dedit_mouse_up();
}

void DeditGridWidget::wheelEvent(QWheelEvent *e) {
  const int lines = wheel_to_vscroll(e->angleDelta().y());
  // Each line is a separate request, and the state is tested before every step so that the loop
  // ends if the session does. A positive count scrolls back towards the first row.
  for (int i = 0; i < std::abs(lines) && dedit_state(); ++i)
    dedit_scroll(true, lines > 0 ? DS_LINE_BACK : DS_LINE_FORWARD, 0);
  e->accept();
}

void DeditGridWidget::keyPressEvent(QKeyEvent *e) {
  if (the_frame) the_frame->handleKey(e, false);
}

void DeditGridWidget::keyReleaseEvent(QKeyEvent *e) {
  if (the_frame) the_frame->handleKey(e, true);
}

// ---- the frame ----------------------------------------------------------------

DeditFrame::DeditFrame(QWidget *owner, const QString &title, bool editing)
    : QWidget(owner, Qt::Window), editing_(editing) {
  setObjectName("NuvraEd");
  setWindowTitle(title);
  // The Data Editor's icon; the Browser shows its own instead.
  setWindowIcon(app_icon(editing ? ICON_DATA_EDITOR : ICON_DATA_BROWSER));
  // Closing must not delete the window; that is left to the host table's frame_destroy.
  setAttribute(Qt::WA_DeleteOnClose, false);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("cellbox");
  edit_->setReadOnly(!editing);
  edit_->setMaxLength(244);
  // In the Browser the box shows the text but never takes the focus.
  if (!editing) edit_->setFocusPolicy(Qt::NoFocus);
  // Lets the frame see the box's keys and wheel events before the box does.
  edit_->installEventFilter(this);
  edit_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(edit_, &QLineEdit::customContextMenuRequested, this, [this](const QPoint &p) {
    if (!dedit_state()) return;
    const int chosen =
        dedit_qt_menu(this, dedit_edit_box_menu_items(edit_->hasSelectedText()), edit_->mapToGlobal(p));
    // The box carries out its own editing commands. Everything else goes to the session, including
    // the 0 of a dismissed menu.
    switch (chosen) {
      case DCMD_CUT: edit_->cut(); break;
      case DCMD_CLEAR: edit_->del(); break;
      case DCMD_SELECT_ALL: edit_->selectAll(); break;
      default: dedit_frame_command(chosen); break;
    }
  });
  grid_ = new DeditGridWidget(this);
}

// The cell box's keys: Tab, Enter and Escape belong to the session, copy
// and paste to the frame's commands, the rest to the box itself.
bool DeditFrame::eventFilter(QObject *watched, QEvent *event) {
  // Turning the wheel over the cell box scrolls the grid, by the same path as a wheel event of its
  // own.
  if (watched == edit_ && event->type() == QEvent::Wheel && dedit_state()) {
    QCoreApplication::sendEvent(grid_->viewport(), event);
    return true;
  }
  if (watched != edit_ || event->type() != QEvent::KeyPress || !dedit_state()) return QWidget::eventFilter(watched, event);
  auto *e = static_cast<QKeyEvent *>(event);
  if ((e->modifiers() & Qt::AltModifier) && e->key() == Qt::Key_F4) {
    close();
    return true;
  }
  if (e->matches(QKeySequence::Copy)) {
    dedit_copy();
    return true;
  }
  if (e->matches(QKeySequence::Paste)) {
    dedit_paste();
    return true;
  }
  int key = 0;
  switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: key = DK_TAB; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = DK_ENTER; break;
    case Qt::Key_Escape: key = DK_ESCAPE; break;
    default: return false;
  }
  // The session reads Shift from its state, not from the key code, so it is set just for this
  // call; that is how Shift+Tab differs from Tab. The key may end the session, hence the fresh
  // test before clearing it. A false result lets the box handle the key itself.
  dedit_state()->shift_down = (e->modifiers() & Qt::ShiftModifier) ? 1 : 0;
  const bool handled = dedit_edit_box_key(key, DKM_DOWN);
  if (dedit_state()) dedit_state()->shift_down = 0;
  return handled;
}

void DeditFrame::setLabel(int x, int y, const QString &text) {
  label_x_ = x;
  label_y_ = y;
  label_ = text;
  update();
}

// Sorts a key typed in the grid in a fixed order: copy and paste first, then Alt combinations,
// then the session, and last the cell box. Releases go to the session only and are never passed to
// the box.
void DeditFrame::handleKey(QKeyEvent *e, bool release) {
  // The copy handed to the cell box comes back here when the box does not
  // take it (F5, Ctrl+F4): neither window wants the key, and it is dropped.
  if (forwarding_key_ || !dedit_state()) return;
  // Taken before the key is translated, or Ctrl+C would reach the session as the letter C.
  if (!release && (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Paste))) {
    if (e->matches(QKeySequence::Copy)) dedit_copy();
    else dedit_paste();
    return;
  }
  const int key = virtual_key(e);
  bool to_box = false;
  // Alt combinations belong to the main window's menus.
  if (e->modifiers() & Qt::AltModifier) {
    if (!release && e->key() == Qt::Key_F4) close();
    return;
  }
  // True means the session used the key. Otherwise it has said through to_box whether the cell box
  // should get it.
  if (key && dedit_frame_key(key, release ? DKM_UP : DKM_DOWN, &to_box)) return;
  // A key without a code counts as typing: pressing 5 goes to the box when editing and is dropped
  // in the Browser.
  if (!key) to_box = editing_;
  if (to_box && !release) {
    // Focus moves first, so that later typing goes straight to the box. The copy carries the
    // original text, so the first character typed over a cell is not lost.
    edit_->setFocus();
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text());
    const KeyForwarding held(this, &forwarding_key_);
    QCoreApplication::sendEvent(edit_, &copy);
  }
}

void DeditFrame::paintEvent(QPaintEvent *) {
  const EditorState *s = dedit_state();
  if (!s) return;
  QPainter p(this);
  // With a button height of 24 and a text height of 16 the band is 56 pixels, rows 0 to 55, and
  // its dark edge lies on row 55.
  const int band = s->button_height + s->text_height + 16;
  const QColor face = palette().color(QPalette::Button);
  p.fillRect(0, 0, width(), band, face);
  p.setPen(palette().color(QPalette::Dark));
  p.drawLine(0, band - 1, width(), band - 1);
  p.setFont(grid_->gridFont());
  p.setPen(palette().color(QPalette::ButtonText));
  p.drawText(label_x_, label_y_ + QFontMetrics(grid_->gridFont()).ascent(), label_);
}

// Heights of 24 and 16, a data top of 20 and a row pitch of 18 give a minimum of 24 + 16 + 17 + 20
// + 54 = 131. The limit waits until the row pitch is known. The session is sent the inner size for
// its layout, while the stored placement is the outer rectangle.
void DeditFrame::resizeEvent(QResizeEvent *) {
  // Never lower than three rows of the grid nor narrower than its row numbers.
  if (const EditorState *s = dedit_state(); s && s->row_pitch > 0)
    setMinimumSize(s->column_edge[0], s->button_height + s->text_height + 17 + s->data_top + 3 * s->row_pitch);
  dedit_frame_sized(width(), height());
  if (isVisible()) store_placement();
}

void DeditFrame::moveEvent(QMoveEvent *) {
  // Moves before the window is shown are not the user's and are not stored.
  if (isVisible()) store_placement();
}

void DeditFrame::store_placement() {
  // Includes the title bar and borders, in keeping with place_outer, which positions the frame
  // from the session's rectangle.
  const QRect r = frameGeometry();
  dedit_frame_moved(UiRect{r.x(), r.y(), r.width(), r.height()});
}

// The band's menu stands for the frame's system-menu item.
void DeditFrame::contextMenuEvent(QContextMenuEvent *e) {
  QMenu menu(this);
  bool chosen = false;
  menu.addAction("P&references...", [&chosen] { chosen = true; });
  menu.popup(e->globalPos());
  while (menu.isVisible()) ui().pump(true);
  // Opened only after the menu has gone, not from inside its signal.
  if (chosen) prefs_dialog_open(2);
}

void DeditFrame::closeEvent(QCloseEvent *e) {
  // The window never closes by itself. The session is asked, and if it agrees it takes the frame
  // down through the host table; a refusal leaves the window as it was.
  e->ignore();
  if (!closing) (void)dedit_close_request();
}
