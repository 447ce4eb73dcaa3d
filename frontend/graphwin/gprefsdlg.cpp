// The graph preferences sheets on screen: each page built from the sheets'
// operations, lists filled from them (fonts from the scalable families of
// the font database), edits limited to their lengths, the Schemes page's
// swatches painted in their pens' colours, Apply made available by changes.
#include "frontend/graphwin/gprefsdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/menubar.h"
#include "frontend/shell/textcodec.h"
#include "graphwin/gprefsdlg.h"

namespace {

// Points at a dialog on sheet_show's stack, so it is set just before the wait and cleared right
// after it; a pointer kept longer would dangle.
QDialog *current = nullptr;

QString num(int id) { return QString::number(id); }
QString qs(const std::string &s) { return text_to_qstring(s); }

// The object name is the control's number in decimal, 1040 becoming "1040". Page::follow turns it
// back into a number to know which control to ask about, so a control left unnamed would miss its
// enabled state.
template <class W>
W *named(W *w, int id) {
  w->setObjectName(num(id));
  return w;
}

// A swatch painted in the colour of its pen in the scheme shown.
class Swatch : public QFrame {
 public:
  Swatch(int pen, QWidget *parent) : QFrame(parent), pen_(pen) {
    setMinimumSize(40, 16);
    setFrameStyle(QFrame::Box);
  }

 protected:
  // The colour is fetched at every paint and not stored, so update() is enough after a pen or
  // scheme change. It is unpacked as red, green, blue from the high byte down: 0x336699 gives 51,
  // 102, 153. The frame is painted last, or the fill would cover it.
  void paintEvent(QPaintEvent *e) override {
    QPainter p(this);
    const uint32_t c = gprefs_pen_colour(pen_);
    p.fillRect(rect(), QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    QFrame::paintEvent(e);
  }

 private:
  int pen_;
};

// One page: its controls and what a change does.
class Page : public QWidget {
 public:
  Page(int page, std::function<void()> changed, QWidget *parent)
      : QWidget(parent), page_(page), changed_(std::move(changed)), grid_(new QGridLayout(this)) {}
  int page() const { return page_; }
  void mark() { changed_(); }

  // The entries and the selection are set before the signal is connected, so building the list
  // reports no change. Later the operation gets both index and text, and its result decides
  // whether the sheet counts as changed; follow() runs either way.
  QComboBox *list(int id, const QString &label) {
    auto *c = named(new QComboBox(this), id);
    for (const std::string &e : gprefs_list_entries(page_, id)) c->addItem(qs(e));
    c->setCurrentIndex(gprefs_list_selection(page_, id));
    connect(c, &QComboBox::currentIndexChanged, this, [this, c, id](int i) {
      if (gprefs_select(page_, id, i, text_from_qstring(c->itemText(i)).c_str())) changed_();
      follow();
    });
    add(label, c);
    return c;
  }
  QComboBox *fonts(int id, bool sorted) {
    auto *c = named(new QComboBox(this), id);
    QStringList fams;
    for (const QString &f : QFontDatabase::families())
      if (QFontDatabase::isScalable(f)) fams << f;
    if (sorted) fams.sort(Qt::CaseInsensitive);
    c->addItems(fams);
    // findText gives -1 when the stored font is not among the scalable families. The first family
    // is then shown, but gprefs_select is not told, because the connection comes after.
    const int at = c->findText(qs(gprefs_font(page_)));
    c->setCurrentIndex(at >= 0 ? at : 0);
    connect(c, &QComboBox::currentIndexChanged, this, [this, c, id](int i) {
      if (gprefs_select(page_, id, i, text_from_qstring(c->itemText(i)).c_str())) changed_();
    });
    add("Font:", c);
    return c;
  }
  // Typing does not run follow(), which on the Schemes page would set the text again under the
  // user's cursor. textChanged also fires for setText, hence the signal blocking in follow().
  QLineEdit *edit(int id, const QString &label) {
    auto *e = named(new QLineEdit(qs(gprefs_field_text(page_, id)), this), id);
    e->setMaxLength(gprefs_field_limit(page_, id));
    connect(e, &QLineEdit::textChanged, this, [this, id](const QString &t) {
      if (gprefs_edit(page_, id, text_from_qstring(t).c_str())) changed_();
    });
    add(label, e);
    return e;
  }
  // clicked comes from the user and not from setChecked, so the initial state is not reported. Of
  // two radio buttons on a page, only the one pressed calls gprefs_click; the one that loses its
  // check stays silent.
  template <class B>
  B *button(int id, const QString &text) {
    auto *b = named(new B(text, this), id);
    b->setChecked(gprefs_checked(page_, id));
    connect(b, &QAbstractButton::clicked, this, [this, id](bool on) {
      if (gprefs_click(page_, id, on)) changed_();
      follow();
    });
    grid_->addWidget(b, grid_->rowCount(), 0, 1, 2);
    return b;
  }
  void note(const QString &text) {
    auto *l = new QLabel(text, this);
    l->setWordWrap(true);
    grid_->addWidget(l, grid_->rowCount(), 0, 1, 2);
  }
  // The enabled state of every numbered control, and for the Schemes page
  // what it shows of the scheme.
  void follow() {
    // The search also finds labels and the inner widgets of combo boxes; names that are not
    // numbers fail toInt and are left alone.
    for (QWidget *w : findChildren<QWidget *>()) {
      bool ok = false;
      const int id = w->objectName().toInt(&ok);
      if (ok) w->setEnabled(gprefs_enabled(page_, id));
    }
    if (page_ != OG_SCHEMES) return;
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
      // Without the block, setText would send the text just read back through gprefs_edit and
      // could mark the sheet as changed.
      const QSignalBlocker block(e);
      e->setText(qs(gprefs_field_text(page_, e->objectName().toInt())));
    }
    for (QComboBox *c : findChildren<QComboBox *>()) {
      // The block also prevents recursion: the handler set in list() calls follow() itself.
      const QSignalBlocker block(c);
      c->setCurrentIndex(gprefs_list_selection(page_, c->objectName().toInt()));
    }
    // Reaches the swatches through their base class, labels included, since QLabel is a QFrame
    // too; for those it is just an extra repaint.
    for (QFrame *f : findChildren<QFrame *>()) f->update();
  }
  QGridLayout *grid() const { return grid_; }

 private:
  void add(const QString &label, QWidget *w) {
    // The row is read once, because adding the label already raises rowCount and a second call
    // would put the control one row lower.
    const int row = grid_->rowCount();
    grid_->addWidget(new QLabel(label, this), row, 0);
    grid_->addWidget(w, row, 1);
  }
  int page_;
  std::function<void()> changed_;
  QGridLayout *grid_;
};

void size_fields(Page *p) {
  p->button<QCheckBox>(1101, "Use size from graph file");
  p->edit(1001, "X size (inches):");
  p->edit(1002, "Y size (inches):");
}
void magnifications(Page *p) {
  p->edit(1003, "Overall magnification (%):");
  p->edit(1004, "Horizontal magnification (%):");
  p->edit(1005, "Vertical magnification (%):");
}

// Control numbers have a meaning only together with the page: 1102 is "Print Logo" on the printer
// pages, the metafile choice on GP_CLIPBOARD and line thicknesses on OG_WINDOW.
Page *build(int page, std::function<void()> changed, QWidget *parent) {
  auto *p = new Page(page, std::move(changed), parent);
  switch (page) {
    case GP_GENERAL:
      // Comes before the controls read their values; sheet_show makes the matching
      // gprefs_general_close call once the sheet has ended.
      gprefs_general_open();
      p->list(1040, "Scheme:");
      p->fonts(1041, true);
      p->button<QCheckBox>(1015, "Create multiple graphs as tabs in a single window");
      p->note("Note:  Changing the scheme will apply to future graphs and will not be applied to "
              "the current graph, if any.  To change the scheme of the current graph, use the "
              "Graphics menu.");
      break;
    case GP_PRINTER:
      p->fonts(1040, false);
      p->list(1041, "Color mapping:");
      magnifications(p);
      p->edit(1006, "Left margin (inches):");
      p->edit(1007, "Top margin (inches):");
      p->button<QCheckBox>(1102, "Print Logo");
      break;
    case GP_CLIPBOARD:
      p->fonts(1040, false);
      p->list(1041, "Color mapping:");
      magnifications(p);
      p->edit(1006, "X resolution (dpi):");
      p->edit(1007, "Y resolution (dpi):");
      p->button<QRadioButton>(1101, "Enhanced Metafile (EMF)");
      p->button<QRadioButton>(1102, "Windows Metafile (WMF)");
      break;
    case OG_WINDOW:
    case OG_PRINTER:
    case OG_CLIPBOARD:
      p->list(1040, "Pen scheme:");
      p->fonts(1041, false);
      size_fields(p);
      if (page != OG_WINDOW) magnifications(p);
      if (page == OG_WINDOW) p->button<QCheckBox>(1102, "Display line thicknesses on screen");
      if (page == OG_PRINTER) {
        p->edit(1006, "Left margin (inches):");
        p->edit(1007, "Top margin (inches):");
        p->button<QCheckBox>(1102, "Print Logo");
      }
      if (page == OG_CLIPBOARD) {
        p->edit(1006, "X resolution (dpi):");
        p->edit(1007, "Y resolution (dpi):");
      }
      break;
    case OG_SCHEMES: {
      p->list(1049, "Pen scheme:");
      QGridLayout *g = p->grid();
      const int top = g->rowCount();
      // Numbers run in step with the pen: buttons 1021 to 1030, swatches 1001 to 1010, and lists
      // 1040 to 1048 for pens 1 to 9, just below the scheme list's 1049. An empty grid counts one
      // row, so the scheme list takes row 1, top is 2 and pen 9 lands in row 11.
      for (int pen = 0; pen < 10; ++pen) {
        const QString text = pen ? QString("Pen %1").arg(pen) : QString("Background");
        auto *b = named(new QPushButton(text, p), 1021 + pen);
        auto *sw = named(new Swatch(pen, p), 1001 + pen);
        g->addWidget(b, top + pen, 0);
        g->addWidget(sw, top + pen, 1);
        QObject::connect(b, &QPushButton::clicked, p, [p, pen, sw] {
          if (gprefs_pick_pen_colour(handle_of(p), 1021 + pen)) sw->update();
          p->mark();
          p->follow();
        });
        // The background has no list, so its third column stays empty.
        if (pen == 0) continue;
        auto *t = named(new QComboBox(p), 1039 + pen);
        for (const std::string &e : gprefs_list_entries(OG_SCHEMES, 1039 + pen)) t->addItem(qs(e));
        t->setCurrentIndex(gprefs_list_selection(OG_SCHEMES, 1039 + pen));
        QObject::connect(t, &QComboBox::currentIndexChanged, p, [p, pen, t](int i) {
          if (gprefs_select(OG_SCHEMES, 1039 + pen, i, text_from_qstring(t->itemText(i)).c_str()))
            p->mark();
        });
        g->addWidget(t, top + pen, 2);
      }
      static const struct {
        int id;
        const char *label;
      } symbols[] = {{1050, "All:"}, {1051, "x:"}, {1052, "O:"}, {1053, "o:"},
                     {1054, "S:"},   {1055, "T:"}, {1056, "d:"}, {1057, "p:"}};
      for (const auto &s : symbols) p->edit(s.id, s.label);
      break;
    }
    default: break;
  }
  // Needs all controls in place, as it sets their first enabled states.
  p->follow();
  return p;
}

void sheet_show(bool old, bool apply, UiId parent) {
  QWidget *owner = handle_widget(parent);
  QDialog d(owner ? owner : MainFrame::instance());
  d.setObjectName(old ? "OldGraphPreferences" : "GraphPreferences");
  d.setWindowTitle("Graph Preferences");
  auto *v = new QVBoxLayout(&d);
  auto *tabs = new QTabWidget(&d);
  tabs->setObjectName("tabs");
  auto buttons_of = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
  if (apply) buttons_of |= QDialogButtonBox::Apply;
  auto *buttons = new QDialogButtonBox(buttons_of, &d);
  // Stays null without Apply, and changed then does nothing, so pages can report changes in either
  // case.
  QPushButton *apply_button = apply ? buttons->button(QDialogButtonBox::Apply) : nullptr;
  if (apply_button) apply_button->setEnabled(false);
  auto changed = [apply_button] {
    if (apply_button) apply_button->setEnabled(true);
  };
  static const struct {
    int page;
    const char *title;
  } pages[] = {{GP_GENERAL, "General"},      {GP_PRINTER, "Printer"},    {GP_CLIPBOARD, "Clipboard"},
               {OG_WINDOW, "Graph Window"},  {OG_PRINTER, "Printer"},    {OG_CLIPBOARD, "Clipboard"},
               {OG_SCHEMES, "Schemes"}};
  // Splits one table into two sheets: old takes the four OG_ pages, otherwise the three GP_ pages.
  // This relies on every GP_ number being below OG_WINDOW and no OG_ number being so.
  for (const auto &pg : pages)
    if ((pg.page >= OG_WINDOW) == old) tabs->addTab(build(pg.page, changed, tabs), pg.title);
  tabs->setUsesScrollButtons(false);
  tabs->setElideMode(Qt::ElideNone);
  v->addWidget(tabs);
  v->addWidget(buttons);
  // OK closes; the sheet's end redraws the graphs.  Apply redraws them now.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  if (apply_button)
    QObject::connect(apply_button, &QPushButton::clicked, &d, [apply_button] {
      // The dialog stays open, and the button waits for the next change.
      gprefs_applied();
      apply_button->setEnabled(false);
    });
  current = &d;
  open_and_wait(d);
  current = nullptr;
  // Covers Cancel, Escape and closing the window, even after an earlier Apply.
  if (d.result() != QDialog::Accepted) gprefs_cancelled();
  // Only the sheet with the General page called gprefs_general_open; this runs after OK and Cancel
  // alike.
  if (!old) gprefs_general_close();
}

}  // namespace

// sheet_show is local to this file, so callers reach it through this hook.
void gprefsheet_install() { gprefs_sheet_show = sheet_show; }

// Null unless a sheet is waiting.
QDialog *gprefsheet_current() { return current; }
