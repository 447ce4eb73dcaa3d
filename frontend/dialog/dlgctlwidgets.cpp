// The controls of dialog pages on widgets.  What the user does reaches the
// dialog system as the page command's notices; the program's own changes
// are made with the widgets' signals blocked, and only a plain text field
// reports its new text, once, as the user's change would.
#include "frontend/dialog/dlgctlwidgets.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QSignalBlocker>
#include <algorithm>

#include "dialog/controls/dlgctls.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/textcodec.h"
#include "frontend/shell/vardropqt.h"
#include "w/uicontrols.h"

namespace {

// Mark set by create on a UI_DLG_EDIT field. set_text looks for it before it sends a change
// notice, so the inner field of a combo box, which lacks it, takes new text silently.
const char *PLAIN_FIELD = "nv_plainfield";
// Largest number of characters in a memo, stored on the widget by edit_limit. While it is not set,
// the memo takes text of any length.
const char *MEMO_LIMIT = "nv_memolimit";

QString qs(const char *text) { return text_to_qstring(text ? text : ""); }

// Tells the page of a notice of w, unless w went meanwhile.
void notify(QObject *w, int code) {
  const QPointer<QObject> alive(w);
  if (alive) (void)dlg_page_command(handle_of(w), code);
}

// A check box that never toggles itself: its clicks go to the dialog,
// which sets the state.
class DialogCheck : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // Qt calls this on a click before it emits clicked. Doing nothing here means the box still shows
  // its old state when the notice goes out; the new state comes back through set_check.
  void nextCheckState() override {}
};

// A radio button that never checks itself and belongs to no exclusive
// group: the dialog checks and unchecks the radios of a group.
class DialogRadio : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  // As with the check box, the click is reported while the button still has its old state, and
  // set_check then changes it.
  void nextCheckState() override {}
};

// A colour swatch: a bevel of one-pixel lines (shadow at the bottom and
// right, light at the top and left, the other way round while pressed),
// and inside it, 2 pixels in, the colour; pressed, the colour moves one
// pixel right and down over the button's face.
class Swatch : public QAbstractButton {
 public:
  explicit Swatch(QWidget *parent) : QAbstractButton(parent) {}
  // Packed as 0xRRGGBB; a negative value means no colour, and then just the bevel and the button's
  // face are painted.
  int32_t rgb = -1;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    const QPalette &pal = palette();
    const bool pressed = isDown();
    const QColor shadow = pal.color(QPalette::Shadow), light = pal.color(QPalette::Light);
    QRect r = rect();
    p.fillRect(r, pal.color(QPalette::Button));
    // QRect's right() and bottom() name the last pixel inside, so 1 is added to get the edge past
    // it. A swatch 30 wide has right = 30 here, and its last column is drawn at 29.
    const int left = r.left(), top = r.top(), right = r.right() + 1, bottom = r.bottom() + 1;
    p.setPen(pressed ? light : shadow);
    p.drawLine(right - 1, bottom - 1, left, bottom - 1);
    p.drawLine(right - 1, bottom - 1, right - 1, top);
    // The second pair of lines goes over the first, so the corners they share at the top right and
    // bottom left take this colour.
    p.setPen(pressed ? shadow : light);
    p.drawLine(left, top, left, bottom - 1);
    p.drawLine(left, top, right - 1, top);
    // Leaves the bevel and one pixel of the face around the colour: a 30 by 20 swatch gets a 26 by
    // 16 field at (2, 2).
    r.adjust(2, 2, -2, -2);
    if (rgb < 0) return;
    if (pressed) {
      p.fillRect(r, pal.color(QPalette::Button));
      // Moves just the left and top edges. The 26 by 16 field becomes 25 by 15 at (3, 3), and its
      // right and bottom edges stay clear of the bevel.
      r.adjust(1, 1, 0, 0);
    }
    p.fillRect(r, QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255));
  }
};

// Up and down arrows beside a field: a step changes the field's whole
// number within the range, as typing would, and the field reports it.
class UpDown : public QWidget {
 public:
  explicit UpDown(QWidget *parent) : QWidget(parent) {
    up = new QToolButton(this);
    down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {up, down}) {
      // Without this a click on an arrow could take the focus from the field, and the dialog would
      // be told that the focus had left it.
      b->setFocusPolicy(Qt::NoFocus);
      // While an arrow is held down Qt repeats its clicked signal, so step runs again and again
      // and the page gets a notice for each step.
      b->setAutoRepeat(true);
    }
    setFocusPolicy(Qt::NoFocus);
    QObject::connect(up, &QToolButton::clicked, this, [this] { step(1); });
    QObject::connect(down, &QToolButton::clicked, this, [this] { step(-1); });
  }
  // Beside the field's right edge, as high as the field.
  void attach(QLineEdit *f, int32_t lo, int32_t hi) {
    low = lo, high = hi;
    // Attached already at this place: only the range changes.
    if (field == f && f->geometry() == placed) return;
    field = f;
    const QRect r = f->geometry();
    const int w = 16;
    // The arrows' strip is cut from the field's own width. A field at x 100, 60 wide and 21 high,
    // becomes 44 wide; the arrows go to x 144, with 10 pixels of height for up and 11 for down.
    // Both rectangles are in parent coordinates, so field and arrows need the same parent.
    f->setGeometry(r.x(), r.y(), std::max(0, r.width() - w), r.height());
    setGeometry(r.x() + r.width() - w, r.y(), w, r.height());
    up->setGeometry(0, 0, w, r.height() / 2);
    down->setGeometry(0, r.height() / 2, w, r.height() - r.height() / 2);
    // Remembers the narrowed rectangle. Without it a second attach to the same field would cut off
    // another 16 pixels; if the field has been moved or resized since, the rectangles differ and
    // the arrows are laid out anew.
    placed = f->geometry();
  }
  QToolButton *up, *down;

 private:
  void step(int by) {
    if (!field) return;
    bool ok = false;
    const qlonglong now = field->text().toLongLong(&ok);
    // Text that is not a whole number, an empty field included, starts at the low end whichever
    // arrow was pressed. With a range of 1 to 10, "abc" gives 1, "10" stepped up stays 10, and
    // "50" stepped down gives 49, which is clamped to 10. The clamp needs low to be no greater
    // than high.
    qlonglong next = ok ? now + by : low;
    next = std::clamp<qlonglong>(next, low, high);
    // setText does not emit textEdited, so the connection made in create stays quiet and the
    // notice has to be sent by hand.
    field->setText(QString::number(next));
    notify(field, DLG_EN_CHANGE);
  }
  // Turns null when the field is destroyed before the arrows; step then does nothing.
  QPointer<QLineEdit> field;
  QRect placed;
  int32_t low = 0, high = 0;
};

// Builds the widget of one control kind and returns its handle, or 0 when the parent is no widget
// or the kind is unknown. Kinds that leave the switch by break get their rectangle and are shown
// at the end; those that return early see to both themselves. Connections use the control as their
// context, so they end with it.
UiId create(UiId parent, int kind, UiRect r, const char *text) {
  QWidget *p = handle_widget(parent);
  if (!p) return 0;
  const QString t = qs(text);
  const QRect rect(r.x, r.y, r.cx, r.cy);
  QWidget *w = nullptr;
  switch (kind) {
    case UI_DLG_EDIT: {
      auto *e = new QLineEdit(t, p);
      e->setProperty(PLAIN_FIELD, true);
      // textEdited comes from the user's editing and not from setText; set_text therefore sends
      // its own notice.
      QObject::connect(e, &QLineEdit::textEdited, e, [e] { notify(e, DLG_EN_CHANGE); });
      w = e;
      break;
    }
    case UI_DLG_MEMO: {
      auto *e = new QPlainTextEdit(t, p);
      // Tab moves on to the next control instead of putting a tab character into the text.
      e->setTabChangesFocus(true);
      e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      e->setFocusPolicy(Qt::StrongFocus);
      // Typing or pasting past the field's limit is taken back: the excess
      // just before the caret (what came in) goes, and the rest of the text
      // stays whole.
      QObject::connect(e, &QPlainTextEdit::textChanged, e, [e] {
        // Read at each change, because edit_limit is called after the memo exists and may be
        // called again. Without the property the limit is -1 and the handler leaves the text
        // alone.
        const int limit = e->property(MEMO_LIMIT).isValid() ? e->property(MEMO_LIMIT).toInt() : -1;
        // characterCount includes the closing paragraph mark, hence the 1 taken off. With limit
        // 10, 13 characters and the caret at 8, over is 3 and the characters from 5 up to 8 go.
        const int over = e->document()->characterCount() - 1 - limit;
        if (limit < 0 || over <= 0) return;
        // Removing the excess changes the text again; unblocked, that would call this handler from
        // inside itself.
        const QSignalBlocker quiet(e);
        QTextCursor c = e->textCursor();
        const int at = c.position();
        if (at >= over) {
          c.setPosition(at - over);
          c.setPosition(at, QTextCursor::KeepAnchor);
        } else {
          // Fewer characters stand before the caret than must go, for example caret 1 and over 3,
          // so the text is cut from its end back to the limit instead.
          c.movePosition(QTextCursor::End);
          c.setPosition(limit, QTextCursor::KeepAnchor);
        }
        c.removeSelectedText();
      });
      w = e;
      break;
    }
    case UI_DLG_BUTTON:
    case UI_DLG_HIDDEN: {
      auto *b = new QPushButton(t, p);
      b->setAutoDefault(false);
      // A hidden button has to return here: the common end of this function would give it its
      // rectangle and show it. It also gets no click connection.
      if (kind == UI_DLG_HIDDEN) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(0, 0, 0, 0);
        b->hide();
        return handle_of(b);
      }
      b->setFocusPolicy(Qt::StrongFocus);
      QObject::connect(b, &QPushButton::clicked, b, [b] { notify(b, DLG_BN_CLICKED); });
      w = b;
      break;
    }
    case UI_DLG_CHECK: {
      auto *c = new DialogCheck(t, p);
      // Allows the half-checked state that set_check gives for 2. A click cannot bring it about,
      // as nextCheckState does nothing.
      c->setTristate(true);
      c->setFocusPolicy(Qt::StrongFocus);
      QObject::connect(c, &QCheckBox::clicked, c, [c] { notify(c, DLG_BN_CLICKED); });
      w = c;
      break;
    }
    case UI_DLG_GROUPBOX: {
      auto *g = new QGroupBox(t, p);
      g->setFocusPolicy(Qt::NoFocus);
      w = g;
      break;
    }
    case UI_DLG_FRAME: {
      auto *f = new QFrame(p);
      f->setFrameStyle(QFrame::Box | QFrame::Sunken);
      f->setFocusPolicy(Qt::NoFocus);
      f->setGeometry(rect);
      f->show();
      // A frame lies under the controls it surrounds.
      f->lower();
      return handle_of(f);
    }
    case UI_DLG_RADIO: {
      auto *b = new DialogRadio(t, p);
      b->setCheckable(true);
      // Radio buttons with the same parent are exclusive by default in Qt: checking one would
      // uncheck the others, and the checked one could not be unchecked by setChecked(false). The
      // dialog needs to do both itself.
      b->setAutoExclusive(false);
      b->setFocusPolicy(Qt::StrongFocus);
      QObject::connect(b, &QRadioButton::clicked, b, [b] { notify(b, DLG_BN_CLICKED); });
      w = b;
      break;
    }
    case UI_DLG_STATIC: {
      auto *l = new QLabel(t, p);
      l->setFocusPolicy(Qt::NoFocus);
      w = l;
      break;
    }
    case UI_DLG_TEXTBOX: {
      auto *l = new QLabel(t, p);
      l->setWordWrap(true);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      l->setFocusPolicy(Qt::NoFocus);
      w = l;
      break;
    }
    case UI_DLG_SWATCH: {
      auto *b = new Swatch(p);
      b->setFocusPolicy(Qt::StrongFocus);
      QObject::connect(b, &QAbstractButton::clicked, b, [b] { notify(b, DLG_BN_CLICKED); });
      w = b;
      break;
    }
    case UI_DLG_UPDOWN: {
      // The rectangle passed in is not used: the arrows get their place from the field, when
      // updown_attach is called.
      auto *u = new UpDown(p);
      u->show();
      return handle_of(u);
    }
    case UI_DLG_COMBO: {
      auto *c = new OpenCombo(p, rect);
      QObject::connect(c->edit, &QLineEdit::textEdited, c, [c] { notify(c, DLG_CBN_EDITCHANGE); });
      QObject::connect(c->list, &QListWidget::itemClicked, c, [c](QListWidgetItem *item) {
        // The field is filled before the notice goes out, so a page that reads the combo's text
        // while handling it gets the item just clicked.
        c->edit->setText(item->text());
        notify(c, DLG_CBN_SELCHANGE);
      });
      c->edit->setText(t);
      c->show();
      return handle_of(c);
    }
    case UI_DLG_DROPDOWN:
    case UI_DLG_DROPLIST: {
      auto *c = new QComboBox(p);
      c->setFocusPolicy(Qt::StrongFocus);
      if (kind == UI_DLG_DROPDOWN) {
        c->setEditable(true);
        // Enter in the field must not add the typed text to the list; the items come from list_add
        // alone. The completer is removed for a similar reason, so that typed text stays as typed.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        c->lineEdit()->setText(t);
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c,
                         [c] { notify(c, DLG_CBN_EDITCHANGE); });
      }
      // activated reports a choice made by the user, even of the item already current, and does
      // not fire for setCurrentIndex.
      QObject::connect(c, &QComboBox::activated, c, [c](int) { notify(c, DLG_CBN_SELCHANGE); });
      // The height is that of the open list; the box keeps its own.
      c->setGeometry(r.x, r.y, r.cx, std::min(r.cy, c->sizeHint().height()));
      c->show();
      return handle_of(c);
    }
    case UI_DLG_LIST:
    case UI_DLG_LIST_MULTI: {
      auto *l = new QListWidget(p);
      l->setSelectionMode(kind == UI_DLG_LIST ? QAbstractItemView::SingleSelection
                                              : QAbstractItemView::MultiSelection);
      l->setFocusPolicy(Qt::StrongFocus);
      // Unlike clicked or textEdited, this signal also fires when the program changes the
      // selection. That is why the list functions below block the widget's signals while they
      // work.
      QObject::connect(l, &QListWidget::itemSelectionChanged, l,
                       [l] { notify(l, DLG_LBN_SELCHANGE); });
      QObject::connect(l, &QListWidget::itemDoubleClicked, l,
                       [l](QListWidgetItem *) { notify(l, DLG_LBN_DBLCLK); });
      w = l;
      break;
    }
    default: return 0;
  }
  w->setGeometry(rect);
  w->show();
  return handle_of(w);
}

QObject *object(UiId id) { return handle_object(id); }

// The list behind a list box or an open combo, null for other handles. A QComboBox gives null too,
// which is why the list functions try this first and the QComboBox second. OpenCombo declares no
// Q_OBJECT, so it takes dynamic_cast and not qobject_cast.
QListWidget *list_of(UiId id) {
  QObject *o = object(id);
  if (auto *c = dynamic_cast<OpenCombo *>(o)) return c->list;
  return qobject_cast<QListWidget *>(o);
}

void set_text(UiId id, const char *text) {
  QObject *o = object(id);
  const QString t = qs(text);
  if (auto *e = qobject_cast<QLineEdit *>(o)) {
    {
      const QSignalBlocker quiet(e);
      e->setText(t);
    }
    // A direct call and not a signal, so blocking does not hold it back. A page that sets the same
    // field while handling this notice comes through here again.
    if (e->property(PLAIN_FIELD).toBool()) notify(e, DLG_EN_CHANGE);
  } else if (auto *m = qobject_cast<QPlainTextEdit *>(o)) {
    // The limit check hangs on textChanged, so it does not run for text set here.
    const QSignalBlocker quiet(m);
    m->setPlainText(t);
    m->moveCursor(QTextCursor::End);
  } else if (auto *c = dynamic_cast<OpenCombo *>(o)) {
    const QSignalBlocker quiet(c->edit);
    c->edit->setText(t);
  } else if (auto *cb = qobject_cast<QComboBox *>(o)) {
    const QSignalBlocker quiet(cb);
    // A fixed drop-down list ignores the text; its choice is changed by index through
    // list_set_current.
    if (cb->isEditable()) cb->setEditText(t);
  } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
    b->setText(t);
  } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
    g->setTitle(t);
  } else if (auto *l = qobject_cast<QLabel *>(o)) {
    l->setText(t);
  }
}

// Reads what set_text writes, except that a label cannot be read back. On false, out is left as it
// was.
bool text(UiId id, std::string *out) {
  QObject *o = object(id);
  QString t;
  if (auto *e = qobject_cast<QLineEdit *>(o)) t = e->text();
  else if (auto *m = qobject_cast<QPlainTextEdit *>(o)) t = m->toPlainText();
  else if (auto *c = dynamic_cast<OpenCombo *>(o)) t = c->edit->text();
  else if (auto *cb = qobject_cast<QComboBox *>(o)) t = cb->currentText();
  else if (auto *b = qobject_cast<QAbstractButton *>(o)) t = b->text();
  else if (auto *g = qobject_cast<QGroupBox *>(o)) t = g->title();
  else return false;
  *out = text_from_qstring(t);
  return true;
}

// The edit field of a control: the inner one of either combo form or the field itself. Null for a
// memo and for a fixed drop-down list, whose lineEdit() is null, so callers must test it.
QLineEdit *field_of(UiId id) {
  QObject *o = object(id);
  if (auto *c = dynamic_cast<OpenCombo *>(o)) return c->edit;
  if (auto *cb = qobject_cast<QComboBox *>(o)) return cb->lineEdit();
  return qobject_cast<QLineEdit *>(o);
}

// Appends an item and returns its index, or -1 when the handle is not a list or combo box.
int list_add(UiId id, const char *t) {
  QObject *o = object(id);
  if (QListWidget *l = list_of(id)) {
    const QSignalBlocker quiet(l);
    l->addItem(qs(t));
    return l->count() - 1;
  }
  if (auto *cb = qobject_cast<QComboBox *>(o)) {
    const QSignalBlocker quiet(cb);
    // Qt makes the first item added to an empty combo box current and copies it into the edit
    // field. With "age" typed, adding "sex" would replace it unless the text were kept and put
    // back.
    const QString keep = cb->isEditable() ? cb->currentText() : QString();
    cb->addItem(qs(t));
    // An editable box keeps the text it shows; a list without a current
    // item keeps none.
    if (cb->isEditable()) cb->setEditText(keep);
    else if (cb->count() == 1) cb->setCurrentIndex(-1);
    return cb->count() - 1;
  }
  return -1;
}

bool list_delete(UiId id, int index) {
  if (QListWidget *l = list_of(id)) {
    if (index < 0 || index >= l->count()) return false;
    const QSignalBlocker quiet(l);
    // takeItem removes the row and hands the item to the caller, so it must be deleted here. Later
    // rows move up: after row 2 goes, the old row 3 is row 2, so several rows are best deleted
    // from the highest index down.
    delete l->takeItem(index);
    return true;
  }
  if (auto *cb = qobject_cast<QComboBox *>(object(id))) {
    if (index < 0 || index >= cb->count()) return false;
    const QSignalBlocker quiet(cb);
    cb->removeItem(index);
    return true;
  }
  return false;
}

void list_reset(UiId id) {
  if (QListWidget *l = list_of(id)) {
    const QSignalBlocker quiet(l);
    // For an open combo this empties the list alone; the text in its edit field stays.
    l->clear();
  } else if (auto *cb = qobject_cast<QComboBox *>(object(id))) {
    const QSignalBlocker quiet(cb);
    cb->clear();
  }
}

int list_count(UiId id) {
  if (QListWidget *l = list_of(id)) return l->count();
  if (auto *cb = qobject_cast<QComboBox *>(object(id))) return cb->count();
  return 0;
}

bool list_item(UiId id, int index, std::string *out) {
  QString t;
  if (QListWidget *l = list_of(id)) {
    if (index < 0 || index >= l->count()) return false;
    t = l->item(index)->text();
  } else if (auto *cb = qobject_cast<QComboBox *>(object(id))) {
    if (index < 0 || index >= cb->count()) return false;
    t = cb->itemText(index);
  } else {
    return false;
  }
  *out = text_from_qstring(t);
  return true;
}

int list_current(UiId id) {
  if (QListWidget *l = list_of(id)) {
    // In a multiple-selection list the current row is the one with the keyboard focus, whether or
    // not it is selected; list_selected gives the selected ones.
    if (l->selectionMode() == QAbstractItemView::MultiSelection) return l->currentRow();
    // With single selection the selected row counts, not Qt's current row, since a row can be
    // current without being selected. Nothing selected gives -1.
    const QList<QListWidgetItem *> sel = l->selectedItems();
    return sel.isEmpty() ? -1 : l->row(sel.front());
  }
  if (auto *cb = qobject_cast<QComboBox *>(object(id))) return cb->currentIndex();
  return -1;
}

bool list_set_current(UiId id, int index) {
  if (QListWidget *l = list_of(id)) {
    if (index >= l->count()) return false;
    const QSignalBlocker quiet(l);
    // A negative index means no choice. Both selection and current row are cleared because
    // list_current reads the one or the other, depending on the selection mode.
    if (index < 0) {
      l->clearSelection();
      l->setCurrentRow(-1);
    } else if (l->selectionMode() == QAbstractItemView::MultiSelection) {
      // Adds the row to those already selected; the single-selection case below replaces the old
      // choice.
      l->setCurrentRow(index, QItemSelectionModel::Select);
    } else {
      l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    return true;
  }
  if (auto *cb = qobject_cast<QComboBox *>(object(id))) {
    if (index >= cb->count()) return false;
    const QSignalBlocker quiet(cb);
    // Index -1 would also empty the edit field, so the typed text is put back in that case. With a
    // real index the field takes the item's text.
    const QString keep = cb->isEditable() ? cb->currentText() : QString();
    cb->setCurrentIndex(index);
    if (cb->isEditable() && index < 0) cb->setEditText(keep);
    return true;
  }
  return false;
}

void list_selected(UiId id, std::vector<int> *out) {
  out->clear();
  if (QListWidget *l = list_of(id))
    for (QListWidgetItem *item : l->selectedItems()) out->push_back(l->row(item));
  // selectedItems promises no row order; callers get the indexes ascending. For a drop-down combo
  // the result is empty.
  std::sort(out->begin(), out->end());
}

// The table through which the dialog system reaches these controls. Entries find their widget by
// handle at each call, and the type found there picks the case.
const UiControlOps OPS = {
    .create = create,
    .combo_edit = [](UiId id) {
      QObject *o = object(id);
      // The type is tested first because field_of also answers for a plain text field, which is
      // not a combo box and must give 0.
      if (qobject_cast<QComboBox *>(o) || dynamic_cast<OpenCombo *>(o)) {
        QLineEdit *e = field_of(id);
        return e ? handle_of(e) : UiId(0);
      }
      return UiId(0);
    },
    .set_text = set_text,
    .text = text,
    .edit_limit = [](UiId id, int n) {
      // A negative limit counts as 0, which allows no text. A line edit cuts its present text to
      // the limit at once; a memo applies it at the next change.
      if (QLineEdit *e = field_of(id)) e->setMaxLength(std::max(0, n));
      else if (auto *m = qobject_cast<QPlainTextEdit *>(object(id))) m->setProperty(MEMO_LIMIT, std::max(0, n));
    },
    .edit_password = [](UiId id, bool on) {
      if (QLineEdit *e = field_of(id)) {
        e->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
        // Each character shows as "*".
        e->setStyleSheet(on ? "QLineEdit { lineedit-password-character: 42; }" : "");
      }
    },
    .edit_selection = [](UiId id, int *s, int *e) {
      if (auto *m = qobject_cast<QPlainTextEdit *>(object(id))) {
        const QTextCursor c = m->textCursor();
        *s = c.selectionStart();
        *e = c.selectionEnd();
        return;
      }
      QLineEdit *f = field_of(id);
      if (!f) {
        *s = *e = 0;
        return;
      }
      // Without a selection selectionStart() is -1, so the caret position stands for both ends.
      // With "cd" selected in "abcdef" the result is 2 and 4.
      if (f->hasSelectedText()) {
        *s = f->selectionStart();
        *e = *s + (int)f->selectedText().size();
      } else {
        *s = *e = f->cursorPosition();
      }
    },
    .edit_set_selection = [](UiId id, int s, int e) {
      if (auto *m = qobject_cast<QPlainTextEdit *>(object(id))) {
        QTextCursor c = m->textCursor();
        // The last valid caret position, leaving out the closing paragraph mark; setPosition must
        // not go past it. In a memo of 5 characters, 2 and 99 select from 2 to 5, with the caret
        // at the end.
        const int end = m->document()->characterCount() - 1;
        c.setPosition(std::clamp(s, 0, end));
        c.setPosition(std::clamp(e, 0, end), QTextCursor::KeepAnchor);
        m->setTextCursor(c);
      } else if (QLineEdit *f = field_of(id)) {
        // QLineEdit wants a start and a length: 2 and 5 become start 2, length 3.
        f->setSelection(s, e - s);
      }
    },
    .set_check = [](UiId id, int state) {
      // The check box comes first because it is a QAbstractButton as well, and only this branch
      // knows state 2. For a radio button anything but 1 means unchecked.
      if (auto *c = qobject_cast<QCheckBox *>(object(id))) {
        const QSignalBlocker quiet(c);
        c->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
      } else if (auto *b = qobject_cast<QAbstractButton *>(object(id))) {
        const QSignalBlocker quiet(b);
        b->setChecked(state == 1);
      }
    },
    .check = [](UiId id) {
      if (auto *c = qobject_cast<QCheckBox *>(object(id)))
        return c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0;
      auto *b = qobject_cast<QAbstractButton *>(object(id));
      return b && b->isChecked() ? 1 : 0;
    },
    .list_add = list_add,
    .list_delete = list_delete,
    .list_reset = list_reset,
    .list_count = list_count,
    .list_item = list_item,
    .list_current = list_current,
    .list_set_current = list_set_current,
    .list_selected = list_selected,
    .list_drop_width = [](UiId id, int px) {
      // A minimum for the opened list, which may thus be wider than the box itself.
      if (auto *cb = qobject_cast<QComboBox *>(object(id))) cb->view()->setMinimumWidth(px);
    },
    .set_align = [](UiId id, int align) {
      const Qt::Alignment h = align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft;
      QObject *o = object(id);
      // setAlignment replaces both directions, so the vertical part has to be given again: top for
      // a wrapped text box, centred for a one-line label.
      if (auto *l = qobject_cast<QLabel *>(o)) l->setAlignment(h | (l->wordWrap() ? Qt::AlignTop : Qt::AlignVCenter));
      else if (auto *e = qobject_cast<QLineEdit *>(o)) e->setAlignment(h | Qt::AlignVCenter);
    },
    .updown_attach = [](UiId arrows, UiId field, int32_t low, int32_t high) {
      auto *u = dynamic_cast<UpDown *>(object(arrows));
      auto *f = qobject_cast<QLineEdit *>(object(field));
      if (u && f) u->attach(f, low, high);
    },
    .swatch_color = [](UiId id, int32_t rgb) {
      if (auto *b = dynamic_cast<Swatch *>(object(id))) {
        b->rgb = rgb;
        // rgb is a plain member, so the repaint has to be asked for.
        b->update();
      }
    },
    .vardrop_open = [](UiId id, bool varname) {
      QLineEdit *e = field_of(id);
      if (!e) return false;
      // The name is picked later, when the field may be gone; the callback then does nothing. The
      // name goes to the control's own id, which for a combo box is not that of its inner field.
      const QPointer<QLineEdit> alive(e);
      return vardrop_list()->open_for(e, e, varname, [id, alive](const std::string &t) {
        if (alive) vl_take_name(id, t.c_str());
      });
    },
};

}  // namespace

OpenCombo::OpenCombo(QWidget *parent, const QRect &r) : QWidget(parent) {
  setGeometry(r);
  edit = new QLineEdit(this);
  list = new QListWidget(this);
  // A rectangle 100 high gives a field of 20 and a list of 80 below it. At 20 or less the field
  // takes all of it and the list is hidden.
  const int h = std::min(r.height(), 20);
  edit->setGeometry(0, 0, r.width(), h);
  list->setGeometry(0, h, r.width(), std::max(0, r.height() - h));
  list->setVisible(r.height() > h);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Focus given to the combo as a whole goes to its edit field.
  setFocusProxy(edit);
  setFocusPolicy(Qt::StrongFocus);
}

const UiControlOps *qdlg_control_ops() { return &OPS; }
