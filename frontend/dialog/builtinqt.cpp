// The widgets of the built-in dialogs: the programmable dialog box, the
// value-label editor with its small dialogs, the notes editor and the ODBC
// load dialog.  Each shows the state its engine module keeps and hands
// every user action to that module; none runs an event loop of its own.
#include "frontend/dialog/builtinqt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialog/builtin/labeldlg.h"
#include "dialog/builtin/notesdlg.h"
#include "dialog/builtin/odbcload.h"
#include "dialog/builtin/wdlg.h"
#include "frontend/dialog/dlgctlwidgets.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/menubar.h"
#include "frontend/shell/textcodec.h"

namespace {

QString qs(const std::string &s) { return text_to_qstring(s); }
std::string es(const QString &s) { return text_from_qstring(s); }

// A label as it shows: the ampersands the table kept are literal.
QString literal_label(const char *text) { return qs(text).replace("&", "&&"); }

QWidget *main_window() { return MainFrame::instance(); }

// A window going away: hidden now, deleted once the event that asked for it
// (perhaps a click of its own button) is over.
void drop_window(QWidget *w) {
  // Null is allowed: a QPointer whose window Qt has already deleted, for instance along with its
  // parent, arrives here as null.
  if (!w) return;
  w->hide();
  w->deleteLater();
}

// ---- the programmable dialog box ----------------------------------------------------

class WdlgWindow;
// A QPointer turns null when its widget is deleted, so a late call from the module finds nothing
// instead of a dangling pointer.
QPointer<WdlgWindow> wdlg_window;
// Indexed by control number, the same i that wdlg_table and wdlg_state_of take.
std::vector<QPointer<QWidget>> wdlg_widgets;

// Keys and focus of a control go to the box's logic first.
class WdlgKeys : public QObject {
 public:
  WdlgKeys(int index, QObject *parent) : QObject(parent), index_(index) {}

 protected:
  // Returning true stops the event before the control sees it. Focus is reported and passed on,
  // while for a key with a WDLG_KEY code the answer of wdlg_key decides.
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::FocusIn) {
      wdlg_focus_set(index_);
      return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(e)->key();
    int k = 0;
    // Qt reports Shift+Tab as Key_Backtab and the keypad's Enter as Key_Enter, so each pair has to
    // be folded into one code.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) k = WDLG_KEY_TAB;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter) k = WDLG_KEY_ENTER;
    else if (key == Qt::Key_Escape) k = WDLG_KEY_ESC;
    else if (key == Qt::Key_F1) k = WDLG_KEY_F1;
    // Zero means a key without a code here, such as a typed letter, and the control handles it as
    // usual.
    if (!k) return false;
    return wdlg_key(index_, k);
  }

 private:
  int index_;
};

class WdlgWindow : public QWidget {
 public:
  explicit WdlgWindow(QWidget *parent) : QWidget(parent, Qt::Dialog) {}
  // The box's coordinates count from the top left corner of the main window's inside, or from that
  // of the screen when there is no main window.
  QPoint client_origin() const {
    QWidget *m = main_window();
    return m ? m->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  }

 protected:
  // Turns the screen position into the engine's coordinates: with the origin at (100, 80), a box
  // at (150, 100) is reported as (50, 20). wdlg_create does the reverse when it places the box.
  void moveEvent(QMoveEvent *e) override {
    QWidget::moveEvent(e);
    const QPoint p = pos() - client_origin();
    wdlg_moved(p.x(), p.y());
  }
  void closeEvent(QCloseEvent *e) override {
    // The close is refused and handed to the module; the window itself goes when wdlg_destroy is
    // called.
    e->ignore();
    wdlg_close();
  }
  void mousePressEvent(QMouseEvent *e) override {
    wdlg_bring_forward();
    QWidget::mousePressEvent(e);
  }
};

// Copies the live state of control i into its widget. The type of the widget, not the kind in the
// table, picks the branch, and an index out of range or a widget already gone is ignored.
void wdlg_refresh(int i) {
  if (i < 0 || i >= (int)wdlg_widgets.size() || !wdlg_widgets[(size_t)i]) return;
  QWidget *w = wdlg_widgets[(size_t)i];
  const wdlg_live &l = wdlg_state_of(i);
  // Showing the state must not look like user input. A blocker silences one object, so the inner
  // edits and lists of the combo types need blockers of their own below.
  const QSignalBlocker block(w);
  // A push button is a QAbstractButton too, but it is not checkable; it falls through every branch
  // and keeps the text it was made with.
  if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable()) b->setChecked(l.checked);
  else if (auto *e = qobject_cast<QLineEdit *>(w)) {
    // Setting the text again would move the cursor to the end while the user types, so equal text
    // is left alone.
    if (e->text() != qs(l.text)) e->setText(qs(l.text));
  } else if (auto *o = dynamic_cast<OpenCombo *>(w)) {
    const QSignalBlocker block_edit(o->edit);
    const QSignalBlocker block_list(o->list);
    QStringList items;
    for (const std::string &s : l.items) items << qs(s);
    // The list is rebuilt when the number of items or one of the texts differs; otherwise its
    // scroll position and selection survive the refresh.
    bool same = o->list->count() == items.size();
    for (int k = 0; same && k < items.size(); ++k) same = o->list->item(k)->text() == items[k];
    if (!same) {
      o->list->clear();
      o->list->addItems(items);
    }
    if (o->edit->text() != qs(l.text)) o->edit->setText(qs(l.text));
  } else if (auto *c = qobject_cast<QComboBox *>(w)) {
    const QSignalBlocker block_edit(c->lineEdit());
    QStringList items;
    for (const std::string &s : l.items) items << qs(s);
    bool same = c->count() == items.size();
    for (int k = 0; same && k < items.size(); ++k) same = c->itemText(k) == items[k];
    if (!same) {
      c->clear();
      c->addItems(items);
    }
    // The order matters: choosing no item empties the edit field, so the text has to be set
    // afterwards. It need not be one of the items.
    c->setCurrentIndex(-1);
    c->setEditText(qs(l.text));
  } else if (auto *t = qobject_cast<QLabel *>(w)) {
    t->setText(qs(l.text));
  }
}

// Makes the widget for control i from its fixed table entry and its live rectangle. The handlers
// capture the number i and leave the meaning of a click or an edit to the module. The box owns the
// widget as its parent.
QWidget *wdlg_make(int i, QWidget *box) {
  const wdlg_control &c = wdlg_table(i);
  const wdlg_live &l = wdlg_state_of(i);
  QWidget *w = nullptr;
  switch (c.kind) {
    case WDLG_CHECK: {
      auto *b = new QCheckBox(literal_label(c.text), box);
      // Right-to-left layout puts the mark to the right of its text.
      if (c.param & WDLG_LEFTTEXT) b->setLayoutDirection(Qt::RightToLeft);
      QObject::connect(b, &QCheckBox::clicked, [i] { wdlg_click(i); });
      w = b;
      break;
    }
    case WDLG_RADBEGIN:
    case WDLG_RADIO:
    case WDLG_RADEND: {
      auto *b = new QRadioButton(literal_label(c.text), box);
      // Qt would treat all radio buttons of one parent as a single group, but the table can mark
      // off several groups in one box. The mark comes from the state's checked field through
      // wdlg_refresh.
      b->setAutoExclusive(false);
      if (c.param & WDLG_LEFTTEXT) b->setLayoutDirection(Qt::RightToLeft);
      QObject::connect(b, &QRadioButton::clicked, [i] { wdlg_click(i); });
      w = b;
      break;
    }
    case WDLG_BUTTON: {
      auto *b = new QPushButton(literal_label(c.text), box);
      b->setAutoDefault(false);
      // The box is a QWidget and not a QDialog, so Qt does not pass Enter from the other controls
      // to the default button. WdlgKeys gives Enter to wdlg_key instead.
      b->setDefault(c.param & WDLG_DEFAULT);
      QObject::connect(b, &QPushButton::clicked, [i] { wdlg_click(i); });
      w = b;
      break;
    }
    case WDLG_EDIT:
    case WDLG_PASSWORD: {
      auto *e = new QLineEdit(box);
      // A positive param is the field's own limit, so 32 allows 32 characters; zero or less falls
      // back to the general maximum.
      e->setMaxLength(c.param > 0 ? c.param : WDLG_TEXT_MAX);
      if (c.kind == WDLG_PASSWORD) e->setEchoMode(QLineEdit::Password);
      // textEdited comes from the user's editing and not from setText, so a refresh does not come
      // back as a change.
      QObject::connect(e, &QLineEdit::textEdited,
                       [i](const QString &t) { wdlg_text_changed(i, es(t).c_str()); });
      w = e;
      break;
    }
    case WDLG_SSIMPLE:
    case WDLG_MSIMPLE: {
      // The list stays open under the field, over an empty frame of the
      // same rectangle.
      auto *frame = new QLabel(box);
      // This frame is not entered in wdlg_widgets, so no refresh reaches it; it is deleted with
      // the box.
      frame->setGeometry(l.rect.x, l.rect.y, std::max(l.rect.cx, 0), std::max(l.rect.cy, 0));
      frame->setAlignment(Qt::AlignHCenter);
      auto *o = new OpenCombo(box, QRect(l.rect.x, l.rect.y, std::max(l.rect.cx, 0), std::max(l.rect.cy, 0)));
      QObject::connect(o->edit, &QLineEdit::textEdited,
                       [i](const QString &t) { wdlg_text_changed(i, es(t).c_str()); });
      QObject::connect(o->list, &QListWidget::itemClicked, [i](QListWidgetItem *item) {
        // The text is copied out of the item before the call, and the item is not used after it,
        // because a refresh may clear the list and delete the item. The refresh that follows shows
        // what the module made of the choice.
        wdlg_combo_pick(i, es(item->text()).c_str());
        wdlg_refresh(i);
      });
      // The keyboard focus sits in the inner edit or list, so each needs a filter; one on the
      // outer widget would not see their keys. The filters are children of o and are deleted with
      // it.
      o->edit->installEventFilter(new WdlgKeys(i, o));
      o->list->installEventFilter(new WdlgKeys(i, o));
      w = o;
      break;
    }
    case WDLG_SCOMBO:
    case WDLG_MCOMBO: {
      auto *cb = new QComboBox(box);
      cb->setEditable(true);
      // By default Qt adds typed text to the list on Enter; here the items come from the module
      // alone.
      cb->setInsertPolicy(QComboBox::NoInsert);
      QObject::connect(cb->lineEdit(), &QLineEdit::textEdited,
                       [i](const QString &t) { wdlg_text_changed(i, es(t).c_str()); });
      // activated is sent when the user picks an item, even the one picked before, and not when
      // the code changes the index.
      QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), [i, cb](int k) {
        wdlg_combo_pick(i, es(cb->itemText(k)).c_str());
        wdlg_refresh(i);
      });
      cb->lineEdit()->installEventFilter(new WdlgKeys(i, cb));
      w = cb;
      break;
    }
    // Static texts and every kind without a case above end here, so w is not null after the
    // switch. A param from WDLG_SS_BLACKFRAME up makes a frame, a lower one sets the alignment.
    default: {
      if (c.param >= WDLG_SS_BLACKFRAME) {
        auto *f = new QLabel(box);
        f->setFrameStyle(QFrame::Box | QFrame::Plain);
        w = f;
      } else {
        auto *t = new QLabel(box);
        t->setAlignment(c.param == WDLG_SS_RIGHT                                  ? Qt::AlignRight
                        : c.param == WDLG_SS_CENTER || c.param == WDLG_SS_FILL ? Qt::AlignHCenter
                                                                                   : Qt::AlignLeft);
        w = t;
      }
      break;
    }
  }
  w->setGeometry(l.rect.x, l.rect.y, std::max(l.rect.cx, 0), std::max(l.rect.cy, 0));
  if (c.kind == WDLG_SCOMBO || c.kind == WDLG_MCOMBO) {
    // The height given to a drop-down combo box is that of the field with
    // its list dropped down: the closed field has the usual height, and the
    // list shows as many items as the rest of that height holds.
    auto *cb = static_cast<QComboBox *>(w);
    const int field = cb->sizeHint().height();
    const int item = std::max(cb->fontMetrics().height(), 1);
    // With a height of 120, a field of 24 and lines of 16 the list shows (120 - 24) / 16 = 6
    // items. A height smaller than the field still gives one.
    cb->setMaxVisibleItems(std::max(1, (l.rect.cy - field) / item));
    cb->resize(cb->width(), field);
  }
  // A static control has no use for keys or focus. For the drop-down combo boxes this filter is
  // added to the one on their edit field.
  if (c.kind != WDLG_STATIC) w->installEventFilter(new WdlgKeys(i, w));
  return w;
}

// Builds the box in the order of the table. The vector gets its full size first and each widget is
// stored before its refresh, because wdlg_refresh returns without effect when the slot is out of
// range or empty.
bool wdlg_create(const char *title, UiRect rect) {
  auto *box = new WdlgWindow(main_window());
  box->setObjectName("WdlgBox");
  box->setWindowTitle(qs(title));
  box->setAttribute(Qt::WA_DeleteOnClose, false);
  wdlg_widgets.assign((size_t)wdlg_count(), nullptr);
  for (int i = 0; i < wdlg_count(); ++i) {
    wdlg_widgets[(size_t)i] = wdlg_make(i, box);
    wdlg_refresh(i);
  }
  box->resize(std::max(rect.cx, 1), std::max(rect.cy, 1));
  wdlg_window = box;
  {
    // The place is the engine's already; the move only echoes it.
    const QSignalBlocker block(box);
    box->move(box->client_origin() + QPoint(rect.x, rect.y));
  }
  box->show();
  return true;
}

// May run inside a click of one of the box's own buttons. The widgets live on until that event is
// over, but the pointers are cleared now, so a refresh or focus call in between does nothing.
void wdlg_destroy() {
  drop_window(wdlg_window);
  wdlg_window = nullptr;
  wdlg_widgets.clear();
}

// Ignores an index out of range or a widget already gone, as wdlg_refresh does. The selection
// applies to a plain edit field; for other widgets the cast gives null.
void wdlg_focus(int i, bool select_all) {
  if (i < 0 || i >= (int)wdlg_widgets.size() || !wdlg_widgets[(size_t)i]) return;
  QWidget *w = wdlg_widgets[(size_t)i];
  w->setFocus(Qt::TabFocusReason);
  if (select_all)
    if (auto *e = qobject_cast<QLineEdit *>(w)) e->selectAll();
}

void wdlg_raise() {
  if (!wdlg_window) return;
  wdlg_window->raise();
  wdlg_window->activateWindow();
}

// Filled by position. Destroy and raise have the same signature, so the compiler would not notice
// if the two were swapped.
const WdlgView wdlg_qt{wdlg_create, wdlg_destroy, wdlg_refresh, wdlg_focus, wdlg_raise};

// ---- the value-label editor -----------------------------------------------------------

// A window of the editors that closes through its module.
class EditorWindow : public QWidget {
 public:
  EditorWindow(QWidget *parent, void (*on_close)()) : QWidget(parent, Qt::Dialog), on_close_(on_close) {}

 protected:
  void closeEvent(QCloseEvent *e) override {
    // As with the dialog box, closing is a request to the module; the window stays until the
    // destroy function of its view hides and deletes it.
    e->ignore();
    on_close_();
  }

 private:
  void (*on_close_)();
};

constexpr int VALUE_TEXT_WIDTH = 178;

// The plain pointers are children of window and are valid while it exists, so code called from the
// module has to test window before it uses them.
struct LabelWidgets {
  QPointer<EditorWindow> window;
  QListWidget *names = nullptr;
  QTreeWidget *values = nullptr;
  QPushButton *drop = nullptr, *add = nullptr, *modify = nullptr;
} lw;

// Rebuilds both lists and the button states from the module's state on each call, so nothing shown
// here has to be kept in step piece by piece. Without a window there is nothing to do.
void label_refresh() {
  if (!lw.window) return;
  const labeldlg_state &s = labeldlg();
  {
    const QSignalBlocker b(lw.names);
    lw.names->clear();
    for (const std::string &n : s.names) lw.names->addItem(qs(n));
    lw.names->setCurrentRow(s.name_sel);
    if (s.name_sel < 0) lw.names->clearSelection();
  }
  {
    const QSignalBlocker b(lw.values);
    lw.values->clear();
    for (const labeldlg_row &r : s.rows) {
      auto *item = new QTreeWidgetItem(lw.values, {"", qs(r.value), qs(r.text)});
      item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    lw.values->setColumnWidth(0, 0);
    lw.values->resizeColumnToContents(1);
    lw.values->setColumnWidth(2, VALUE_TEXT_WIDTH);
    // Without rows the value column shrinks to nothing. With rows the text column fits its longest
    // text but keeps a minimum: a text that needs 90 gets 178, one that needs 240 gets 240.
    if (s.rows.empty()) lw.values->setColumnWidth(1, 0);
    else lw.values->resizeColumnToContents(2), lw.values->setColumnWidth(
                                                   2, std::max(VALUE_TEXT_WIDTH, lw.values->columnWidth(2)));
    // A selection outside the rows just filled in is shown as none.
    if (s.row_sel >= 0 && s.row_sel < lw.values->topLevelItemCount())
      lw.values->setCurrentItem(lw.values->topLevelItem(s.row_sel));
    else
      lw.values->clearSelection();
  }
  lw.drop->setEnabled(s.drop_on);
  lw.add->setEnabled(s.add_on);
  lw.modify->setEnabled(s.modify_on);
}

// act is a plain function pointer, so a lambda passed here must not capture anything; the handlers
// reach their widgets through the globals instead.
QPushButton *button(QWidget *parent, const char *text, QRect r, void (*act)()) {
  auto *b = new QPushButton(text, parent);
  b->setGeometry(r);
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, act);
  return b;
}

bool label_create(UiId) {
  auto *w = new EditorWindow(main_window(), labeldlg_close);
  w->setObjectName("LabelDlg");
  w->setWindowTitle("label define - Define value labels");
  w->resize(582, 308);
  (new QLabel("Define label names", w))->move(10, 10);
  lw.names = new QListWidget(w);
  lw.names->setObjectName("names");
  lw.names->setGeometry(10, 30, 268, 180);
  QObject::connect(lw.names, &QListWidget::itemClicked,
                   [](QListWidgetItem *it) { labeldlg_click_name(lw.names->row(it)); });
  auto *vl = new QLabel("Value labels", w);
  vl->move(302, 10);
  lw.values = new QTreeWidget(w);
  lw.values->setObjectName("values");
  lw.values->setColumnCount(3);
  lw.values->setHeaderHidden(true);
  // The empty first column is there only so that the values can stand
  // right-aligned in the second: it takes no room.
  lw.values->header()->setMinimumSectionSize(0);
  lw.values->setRootIsDecorated(false);
  lw.values->setGeometry(304, 30, 268, 180);
  QObject::connect(lw.values, &QTreeWidget::itemClicked, [](QTreeWidgetItem *it, int) {
    labeldlg_click_row(lw.values->indexOfTopLevelItem(it));
  });
  button(w, "Define...", {10, 220, 130, 28}, labeldlg_define);
  lw.drop = button(w, "Drop...", {154, 220, 130, 28}, labeldlg_drop);
  lw.add = button(w, "Add...", {298, 220, 130, 28}, [] { labeldlg_add_modify(false); });
  lw.modify = button(w, "Modify...", {442, 220, 130, 28}, [] { labeldlg_add_modify(true); });
  auto *close = button(w, "Close", {460, 268, 112, 28}, labeldlg_close);
  close->setDefault(true);
  // Has to come before the refresh, which returns at once while window is null and would leave the
  // lists empty.
  lw.window = w;
  label_refresh();
  w->show();
  return true;
}

// Resetting the whole struct also clears the plain pointers, which would dangle once the delayed
// deletion has run.
void label_destroy() {
  drop_window(lw.window);
  lw = LabelWidgets{};
}

// Refresh stands before destroy here, unlike in wdlg_qt. Both take and return nothing, so a wrong
// order would still compile.
const LabelDlgView label_qt{label_create, label_refresh, label_destroy};

// A small dialog of edits with OK (enabled by check) and Cancel.
struct SmallForm {
  // The dialog is a member, so it lives as long as the form, and its destructor deletes the
  // buttons, the layout and the fields.
  QDialog d;
  QPushButton *ok, *cancel;
  QVBoxLayout *v;
  explicit SmallForm(const char *caption) : d(lw.window ? (QWidget *)lw.window : main_window()) {
    d.setWindowTitle(caption);
    v = new QVBoxLayout(&d);
    ok = new QPushButton("OK", &d);
    cancel = new QPushButton("Cancel", &d);
    // Cancel is the same for all the forms. OK is left unconnected here, because each form decides
    // for itself whether a click may close the dialog.
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
  }
  // Adds a caption and a field below what is already there, so the order of the calls is the order
  // on the screen.
  QLineEdit *edit(const char *label, int max_length, const std::string &text) {
    v->addWidget(new QLabel(label, &d));
    auto *e = new QLineEdit(qs(text), &d);
    // Qt cuts a starting text that is longer than the limit.
    e->setMaxLength(max_length);
    v->addWidget(e);
    return e;
  }
  // Adds the button row below everything else, so it is called once, after the form has its fields
  // and has set which of them are enabled. It returns when the dialog has ended, true for OK.
  bool run() {
    auto *row = new QHBoxLayout;
    row->addWidget(ok);
    row->addWidget(cancel);
    v->addLayout(row);
    // The tab stops in the templates' order, the edits then OK and Cancel;
    // the focus starts at the first that takes it, so that typing goes to
    // an edit and Enter is OK's.
    std::vector<QWidget *> stops;
    for (QLineEdit *e : d.findChildren<QLineEdit *>()) stops.push_back(e);
    stops.push_back(ok);
    stops.push_back(cancel);
    for (size_t k = 1; k < stops.size(); ++k) QWidget::setTabOrder(stops[k - 1], stops[k]);
    // A disabled field is passed over: when a value label is modified the value is locked, so the
    // focus starts in the text. A form without edits starts at OK.
    for (QWidget *w : stops)
      if (w->isEnabled()) {
        w->setFocus(Qt::TabFocusReason);
        break;
      }
    open_and_wait(d);
    return d.result() == QDialog::Accepted;
  }
};

// The name is tested twice: labeldlg_name_ok on each change to enable OK, and labeldlg_name_accept
// on the click, which can refuse and keep the dialog open. The lambdas may hold references to the
// locals because run returns only after the dialog has ended. On cancel the name is left as it
// was.
bool define_form(std::string *name) {
  SmallForm f("Define new label");
  f.d.setObjectName("DefineNewLab");
  QLineEdit *e = f.edit("Label name", LABELDLG_NAME_MAX, "");
  f.ok->setEnabled(false);
  f.ok->setDefault(true);
  QObject::connect(e, &QLineEdit::textChanged,
                   [&](const QString &t) { f.ok->setEnabled(labeldlg_name_ok(es(t).c_str())); });
  QObject::connect(f.ok, &QPushButton::clicked, [&] {
    if (labeldlg_name_accept(es(e->text()).c_str())) f.d.accept();
  });
  if (!f.run()) return false;
  *name = es(e->text());
  return true;
}

// Adds or modifies one pair, tested in two stages like define_form. The check runs on changes
// alone, so OK stays disabled until something is edited, even when the form opens with a filled-in
// pair. The form is written back only after OK.
bool value_form(LabelValueForm *form) {
  SmallForm f(form->modify ? "Modify value label" : "Add value");
  f.d.setObjectName("AddValue");
  QLineEdit *value = f.edit("Value", LABELDLG_VALUE_MAX, form->value);
  QLineEdit *text = f.edit("Text", LABELDLG_TEXT_MAX, form->text);
  value->setEnabled(!form->modify);
  f.ok->setEnabled(false);
  f.ok->setDefault(true);
  auto check = [&] {
    f.ok->setEnabled(labeldlg_value_ok(es(value->text()).c_str(), es(text->text()).c_str()));
  };
  QObject::connect(value, &QLineEdit::textChanged, check);
  QObject::connect(text, &QLineEdit::textChanged, check);
  QObject::connect(f.ok, &QPushButton::clicked, [&] {
    if (labeldlg_value_accept(es(value->text()).c_str(), es(text->text()).c_str())) f.d.accept();
  });
  if (!f.run()) return false;
  form->value = es(value->text());
  form->text = es(text->text());
  return true;
}

// Returns 0 for cancel, 1 for the name, 2 for the value and 3 for all names. The three buttons
// share the dialog as their parent, so Qt itself keeps one of them checked at a time.
int drop_form(const LabelDropForm &form) {
  SmallForm f("Drop label name or value");
  f.d.setObjectName("DropLab");
  auto *name = new QRadioButton(qs(form.name_text), &f.d);
  auto *value = new QRadioButton(form.value_enabled ? qs(form.value_text) : "Drop value", &f.d);
  auto *all = new QRadioButton("Drop all label names", &f.d);
  value->setEnabled(form.value_enabled);
  name->setChecked(true);
  for (QRadioButton *r : {name, value, all}) f.v->addWidget(r);
  // The destructive choice is not the default one.
  f.cancel->setDefault(true);
  QObject::connect(f.ok, &QPushButton::clicked, &f.d, &QDialog::accept);
  if (!f.run()) return 0;
  return name->isChecked() ? 1 : value->isChecked() ? 2 : all->isChecked() ? 3 : 0;
}

// ---- the notes editor ---------------------------------------------------------------

constexpr int NOTES_W = 440, NOTES_H = 362, NOTES_STEP = 146;

struct NotesPanelWidgets {
  QGroupBox *box = nullptr;
  QPlainTextEdit *text = nullptr;
  QPushButton *drop = nullptr, *modify = nullptr;
};

struct NotesWidgets {
  QPointer<EditorWindow> window;
  NotesPanelWidgets top, bottom;
  QPushButton *prev = nullptr, *next = nullptr;
} nw;

// The text field and the buttons are children of the window and not of the group box, so their
// positions count from the window. They are made after the box and therefore lie above it.
NotesPanelWidgets make_notes_panel(QWidget *w, int x, int y, int width, bool bottom) {
  NotesPanelWidgets p;
  p.box = new QGroupBox(w);
  p.box->setObjectName(bottom ? "bottom" : "top");
  p.box->setGeometry(x, y, width, 136);
  p.text = new QPlainTextEdit(w);
  p.text->setReadOnly(true);
  p.text->setGeometry(x + 10, y + 20, width - 20, 74);
  p.drop = new QPushButton("Drop", w);
  p.drop->setGeometry(x + width - 180, y + 104, 80, 20);
  p.modify = new QPushButton("Modify", w);
  p.modify->setGeometry(x + width - 90, y + 104, 80, 20);
  // The handler has to remember which panel it belongs to; such a capture rules out button(),
  // which takes a plain function.
  QObject::connect(p.drop, &QPushButton::clicked, [bottom] { notes_drop(bottom); });
  QObject::connect(p.modify, &QPushButton::clicked, [bottom] { notes_modify(bottom); });
  return p;
}

void notes_panel_show(NotesPanelWidgets &p, const ::notes_panel &s) {
  p.box->setTitle(qs(s.title));
  p.text->setPlainText(qs(s.text));
  // Disabling the group box would not reach the others, as they are its siblings, so each is set
  // by itself.
  for (QWidget *w : {(QWidget *)p.box, (QWidget *)p.text, (QWidget *)p.drop, (QWidget *)p.modify})
    w->setEnabled(s.on);
}

void notes_refresh() {
  if (!nw.window) return;
  const notes_dlg_state &s = notes_dlg();
  notes_panel_show(nw.top, s.top);
  notes_panel_show(nw.bottom, s.bottom);
  nw.prev->setEnabled(s.prev_on);
  nw.next->setEnabled(s.next_on);
}

// Builds the window but leaves the panels empty; their titles, texts and enabled states come with
// notes_refresh.
bool notes_create(UiId, const char *title) {
  auto *w = new EditorWindow(main_window(), notes_close);
  w->setObjectName("NotesDlg");
  w->setWindowTitle(qs(title));
  w->setFixedSize(NOTES_W, NOTES_H);
  // Placed once from the main window, and there every later time.
  static QPoint place(-1, -1);
  // In a main window of 1000 by 700 the place is (280, 230) from its corner. Without a main window
  // it stays unset, the window is not moved, and the next opening tries again.
  if (place.x() < 0)
    if (QWidget *m = main_window())
      place = m->mapToGlobal(QPoint((m->width() - NOTES_W) / 2, (m->height() - 240) / 2));
  if (place.x() >= 0) w->move(place);
  const QRect r = w->rect().adjusted(10, 10, -10, -10);
  nw.top = make_notes_panel(w, r.left(), r.top(), r.width(), false);
  nw.bottom = make_notes_panel(w, r.left(), r.top() + NOTES_STEP, r.width(), true);
  // The second panel starts at 10 + 146 = 156 and ends at 292; the button row follows at 10 + 2 *
  // 146 = 302.
  const int y = r.top() + 2 * NOTES_STEP;
  nw.prev = button(w, "<", {r.left(), y, 30, 20}, notes_prev);
  nw.next = button(w, ">", {r.left() + 40, y, 30, 20}, notes_next);
  button(w, "Add Note", {r.left() + 80, y, 80, 20}, notes_add);
  // QRect's right edge is inclusive: 10 + 420 - 1 = 429. Adding 1 and taking off the width of 80
  // starts the button at 350, so that it ends flush with the panels.
  QPushButton *close = button(w, "Close", {r.right() + 1 - 80, y, 80, 20}, notes_close);
  nw.window = w;
  w->show();
  close->setFocus();
  return true;
}

void notes_destroy() {
  drop_window(nw.window);
  nw = NotesWidgets{};
}

const NotesDlgView notes_qt{notes_create, notes_refresh, notes_destroy};

// Asks for the text of a note and returns true if OK was pressed and the text is not empty. After
// OK form->text is replaced even when the result is false; on cancel it keeps its old value.
bool notes_form(NotesTextForm *form) {
  QDialog d(nw.window ? (QWidget *)nw.window : main_window());
  d.setObjectName("AddText");
  d.setWindowTitle(qs(form->caption));
  auto *v = new QVBoxLayout(&d);
  v->addWidget(new QLabel("Enter TS surrounded by spaces anywhere in note for a time stamp", &d));
  auto *e = new QPlainTextEdit(qs(form->text), &d);
  v->addWidget(e);
  // The field takes no more than the limit.
  QObject::connect(e, &QPlainTextEdit::textChanged, [e, limit = form->limit] {
    const QString t = e->toPlainText();
    if (t.size() > limit) {
      // Setting the text would send textChanged again from inside its own handler. With a limit of
      // 5, "abcdefg" becomes "abcde"; the cut is at the end wherever the typing was, and the
      // cursor is moved because setPlainText resets it to the start.
      const QSignalBlocker b(e);
      e->setPlainText(t.left(limit));
      e->moveCursor(QTextCursor::End);
    }
  });
  auto *row = new QHBoxLayout;
  auto *ok = new QPushButton("OK", &d);
  auto *cancel = new QPushButton("Cancel", &d);
  ok->setDefault(true);
  row->addWidget(ok);
  row->addWidget(cancel);
  v->addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
  open_and_wait(d);
  if (d.result() != QDialog::Accepted) return false;
  form->text = es(e->toPlainText());
  return !form->text.empty();
}

// ---- the ODBC load dialog ------------------------------------------------------------

struct OdbcWidgets {
  QPointer<EditorWindow> window;
  QListWidget *sources = nullptr, *tables = nullptr, *columns = nullptr;
  QLineEdit *if_text = nullptr, *first = nullptr, *last = nullptr, *sql = nullptr, *user = nullptr,
            *password = nullptr;
  QCheckBox *range = nullptr, *sql_on = nullptr, *lower = nullptr, *clear = nullptr,
            *noquote = nullptr;
  QPushButton *all = nullptr, *none = nullptr;
} ow;

// Replaces the items without sending signals. A negative sel leaves no row chosen.
void odbc_fill(QListWidget *l, const std::vector<std::string> &items, int sel) {
  const QSignalBlocker b(l);
  l->clear();
  for (const std::string &s : items) l->addItem(qs(s));
  if (sel >= 0) l->setCurrentRow(sel);
}

// The fields into the state before an action reads them.
void odbc_take_fields() {
  // The list selections are not read here; the click handlers pass those to the module as they
  // happen.
  odbcload_state &s = odbcload();
  s.if_text = es(ow.if_text->text());
  s.first_obs = es(ow.first->text());
  s.last_obs = es(ow.last->text());
  s.sql = es(ow.sql->text());
  s.user = es(ow.user->text());
  s.password = es(ow.password->text());
  s.range_on = ow.range->isChecked();
  s.sql_on = ow.sql_on->isChecked();
  s.lowercase = ow.lower->isChecked();
  s.clear = ow.clear->isChecked();
  s.noquote = ow.noquote->isChecked();
}

// Lists and selections come from the module's state, but the edit fields and check marks are not
// written, so what the user has entered survives each refresh.
void odbc_refresh() {
  if (!ow.window) return;
  const odbcload_state &s = odbcload();
  odbc_fill(ow.sources, s.sources, s.source_sel);
  odbc_fill(ow.tables, s.tables, s.table_sel);
  // odbc_fill blocks the same list again, and its blocker restores the state it found, so the
  // signals stay blocked for the selection loop too.
  const QSignalBlocker b(ow.columns);
  odbc_fill(ow.columns, s.columns, -1);
  // column_sel may be shorter than the list; rows beyond its end stay unselected.
  for (int i = 0; i < ow.columns->count() && i < (int)s.column_sel.size(); ++i)
    ow.columns->item(i)->setSelected(s.column_sel[(size_t)i]);
  // Read from the check box itself, so it is right even before the fields are taken into the
  // state. An SQL statement replaces the choice of table and columns, so those are disabled, while
  // the list of sources stays usable.
  const bool sql = ow.sql_on->isChecked();
  ow.sql->setEnabled(sql);
  for (QWidget *w : {(QWidget *)ow.tables, (QWidget *)ow.columns, (QWidget *)ow.all,
                     (QWidget *)ow.none})
    w->setEnabled(!sql);
  ow.first->setEnabled(ow.range->isChecked());
  ow.last->setEnabled(ow.range->isChecked());
}

QLineEdit *odbc_edit(QWidget *page, QRect r) {
  auto *e = new QLineEdit(page);
  e->setGeometry(r);
  return e;
}

QCheckBox *odbc_check(QWidget *page, const char *text, QRect r) {
  auto *c = new QCheckBox(text, page);
  c->setGeometry(r);
  // Each toggle refreshes the whole dialog, which enables or disables the fields that depend on
  // it. After odbc_destroy has reset ow the refresh finds no window and returns.
  QObject::connect(c, &QCheckBox::toggled, [] { odbc_refresh(); });
  return c;
}

bool odbc_create() {
  auto *w = new EditorWindow(main_window(), odbcload_cancel);
  w->setObjectName("OdbcLoad");
  w->setWindowTitle("odbc load - Load data from ODBC data sources");
  w->resize(640, 440);
  auto *tabs = new QTabWidget(w);
  tabs->setObjectName("tabs");
  tabs->setGeometry(8, 8, 624, 380);
  // The pages are made without a parent; addTab hands them to the tab widget, which deletes them
  // with the window.
  auto *main = new QWidget, *ifin = new QWidget, *opts = new QWidget;
  tabs->addTab(main, "Main");
  tabs->addTab(ifin, "if/in");
  tabs->addTab(opts, "Options");
  auto list = [](QWidget *page, const char *title, int x, const char *name) {
    auto *t = new QLabel(title, page);
    t->move(x, 8);
    auto *l = new QListWidget(page);
    l->setObjectName(name);
    l->setGeometry(x, 28, 190, 280);
    return l;
  };
  ow.sources = list(main, "Data Source Name:", 8, "sources");
  ow.tables = list(main, "Table:", 212, "tables");
  ow.columns = list(main, "Variables to load:", 416, "columns");
  // A click flips one row and leaves the others. Qt flips it on the screen and
  // odbcload_toggle_column in the state, and the next refresh shows the state again.
  ow.columns->setSelectionMode(QAbstractItemView::MultiSelection);
  QObject::connect(ow.sources, &QListWidget::itemClicked, [](QListWidgetItem *it) {
    odbc_take_fields();
    odbcload_select_source(ow.sources->row(it));
  });
  QObject::connect(ow.tables, &QListWidget::itemClicked, [](QListWidgetItem *it) {
    odbc_take_fields();
    odbcload_select_table(ow.tables->row(it));
  });
  QObject::connect(ow.columns, &QListWidget::itemClicked,
                   [](QListWidgetItem *it) { odbcload_toggle_column(ow.columns->row(it)); });
  ow.all = button(main, "Select All", {416, 314, 92, 26}, [] { odbcload_select_all(true); });
  ow.none = button(main, "Unselect All", {514, 314, 92, 26}, [] { odbcload_select_all(false); });
  new QLabel("if:", ifin);
  ow.if_text = odbc_edit(ifin, {40, 20, 560, 24});
  ow.range = odbc_check(ifin, "Obs. in range:", {8, 56, 120, 24});
  ow.first = odbc_edit(ifin, {130, 56, 80, 24});
  ow.last = odbc_edit(ifin, {250, 56, 80, 24});
  ow.sql_on = odbc_check(opts, "Use SQL selection statement to import data:", {8, 8, 600, 24});
  ow.sql = odbc_edit(opts, {24, 36, 580, 24});
  ow.lower = odbc_check(opts, "Read in variable names as lowercase", {8, 70, 600, 24});
  ow.clear = odbc_check(opts, "Clear current Nuvra dataset prior to loading from ODBC source",
                        {8, 96, 600, 24});
  ow.noquote = odbc_check(opts, "Don't use quoted names internally (useful for DB2 drivers)",
                          {8, 122, 600, 24});
  new QLabel("Default username:", opts);
  ow.user = odbc_edit(opts, {8, 180, 200, 24});
  ow.password = odbc_edit(opts, {240, 180, 200, 24});
  ow.password->setEchoMode(QLineEdit::Password);
  // Shared by OK and Submit. The fields have to be taken before odbcload_ok works from the state,
  // and without captures the lambda still converts to the function pointer that button() wants.
  auto deliver = [] {
    odbc_take_fields();
    (void)odbcload_ok();
  };
  button(w, "?", {8, 400, 28, 26}, odbcload_help);
  button(w, "Refresh", {40, 400, 70, 26}, [] {
    odbc_take_fields();
    odbcload_refresh_lists();
  });
  QPushButton *ok = button(w, "OK", {396, 400, 74, 26}, deliver);
  ok->setDefault(true);
  button(w, "Cancel", {476, 400, 74, 26}, odbcload_cancel);
  button(w, "Submit", {556, 400, 74, 26}, deliver);
  // Set after all the widgets exist, because odbc_refresh takes a window that is not null as the
  // sign that the other pointers can be used.
  ow.window = w;
  odbc_refresh();
  w->show();
  return true;
}

void odbc_destroy() {
  drop_window(ow.window);
  ow = OdbcWidgets{};
}

const OdbcLoadView odbc_qt{odbc_create, odbc_refresh, odbc_destroy};

}  // namespace

// Connects the engine modules to these widgets, and has to run before a module opens a dialog. The
// views are constants that last as long as the program, so the modules can keep their addresses.
// The form hooks differ from the views in that they return after the user has answered.
void builtin_dialogs_install() {
  wdlg_view = &wdlg_qt;
  labeldlg_view = &label_qt;
  labeldlg_define_form = define_form;
  labeldlg_value_form = value_form;
  labeldlg_drop_form = drop_form;
  notes_dlg_view = &notes_qt;
  notes_text_form = notes_form;
  odbcload_view = &odbc_qt;
}

// Gives null for an unknown name as well as for a dialog that is not open. The name itself must
// not be null, as a std::string is built from it.
QWidget *builtin_dialog_window(const char *name) {
  const std::string n = name;
  if (n == "wdlg") return wdlg_window;
  if (n == "labeldlg") return lw.window;
  if (n == "notes") return nw.window;
  if (n == "odbcload") return ow.window;
  return nullptr;
}
