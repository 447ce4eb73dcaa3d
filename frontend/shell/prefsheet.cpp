// General Preferences on screen: a dialog of five tabs whose controls call
// the console layer's preference operations (w/prefsdlg.h); the back end's
// choice dialog and colour chooser; the Translate form.  Controls are named
// by their numbers so that tests find them.
#include "frontend/shell/prefsheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

#include "engine/output/pane.h"
#include "engine/session/settings.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/menubar.h"
#include "frontend/shell/textcodec.h"
#include "net/netprefs.h"
#include "w/bootstrap.h"
#include "w/logdlg.h"
#include "w/prefsdlg.h"

namespace {

// Points at the dialog on sheet_show's stack, and only for as long as that function waits on it,
// so nobody may delete it or keep it past the wait.
QDialog *current_sheet = nullptr;

QString qs(const std::string &s) { return text_to_qstring(s); }
QString num(int id) { return QString::number(id); }

// Takes red from the third byte, green from the second and blue from the lowest, so 0x336699 gives
// 51, 102, 153. Higher bits are ignored.
QColor rgb(uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// A swatch painted in the colour its source gives.
class Swatch : public QWidget {
 public:
  // The colour is kept as a function and not as a value, so a plain update() is enough to show a
  // change: the next paint asks the source again.
  Swatch(std::function<uint32_t()> colour, QWidget *parent)
      : QWidget(parent), colour_(std::move(colour)) {
    setMinimumSize(40, 16);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.fillRect(rect(), rgb(colour_()));
  }

 private:
  std::function<uint32_t()> colour_;
};

// Gives a widget its number as a decimal object name and hands it back with its own type, so that
// creation and naming fit in one expression. Numbers are unique only within a page: 1101 is a bold
// box, Auto-preserve and the proxy box on different tabs. A lookup must therefore start at the
// page and not at the dialog.
template <class W>
W *named(W *w, int id) {
  w->setObjectName(num(id));
  return w;
}

// Entries of the colour pages: entry, button text; bold box 1100 + entry,
// underline box 1110 + entry for the link and highlight.
struct ColourEntry {
  // Index into the pane's scheme entries, and the offset added to every control number of the row.
  int entry;
  const char *button;
};
// The indexes are not contiguous: 3 has no row, so an entry must not be taken for a position in
// this table.
const ColourEntry colour_entries[] = {{0, "Background"}, {1, "Result"}, {2, "Standard"},
                                      {4, "Error"},      {5, "Input"},  {6, "Link"},
                                      {7, "Hilite"}};

// Builds the tab for either the Results or the Viewer pane. The callbacks keep the page number by
// value and look the pane up when they run. Picks, boxes, the scheme and the line gap reach the
// preference operations as they change, without waiting for OK or Apply.
QWidget *colour_page(int page, QWidget *parent) {
  auto *w = new QWidget(parent);
  auto *g = new QGridLayout(w);
  auto *list = named(new QComboBox(w), 1040);
  for (const char *name : prefs_scheme_names) list->addItem(name);
  g->addWidget(list, 0, 0, 1, 4);
  std::vector<QWidget *> editable;
  std::vector<QCheckBox *> bolds, unders;
  std::vector<Swatch *> swatches;
  int row = 1;
  for (const ColourEntry &e : colour_entries) {
    // For Link, entry 6, the numbers come out as button 1027, swatch 1007, bold 1106 and underline
    // 1116.
    auto *b = named(new QPushButton(e.button, w), 1021 + e.entry);
    auto *sw = named(new Swatch([page, en = e.entry] { return prefs_entry_colour(page, en); }, w),
                     1001 + e.entry);
    g->addWidget(b, row, 0);
    g->addWidget(sw, row, 1);
    editable.push_back(b);
    swatches.push_back(sw);
    QObject::connect(b, &QPushButton::clicked, w, [page, en = e.entry, sw] {
      if (prefs_pick_colour(page, en)) sw->update();
    });
    // The background, entry 0, has a colour but no text style, so it gets no boxes.
    if (e.entry > 0) {
      auto *bold = named(new QCheckBox("Bold", w), 1100 + e.entry);
      g->addWidget(bold, row, 2);
      editable.push_back(bold);
      // The third argument of prefs_set_style tells the two styles apart: false here for bold,
      // true below for underline.
      QObject::connect(bold, &QCheckBox::toggled, w,
                       [page, en = e.entry](bool on) { prefs_set_style(page, en, false, on); });
      bolds.push_back(bold);
    }
    if (e.entry >= 6) {
      auto *u = named(new QCheckBox("Underline", w), 1110 + e.entry);
      g->addWidget(u, row, 3);
      editable.push_back(u);
      QObject::connect(u, &QCheckBox::toggled, w,
                       [page, en = e.entry](bool on) { prefs_set_style(page, en, true, on); });
    }
    ++row;
  }
  g->addWidget(new QLabel("Line gap:", w), row, 0);
  auto *gap = named(new QLineEdit(QString::number(prefs_pane(page)->linegap), w), 1030);
  g->addWidget(gap, row, 1);
  // Connected after the field has its first text, so building the page sets nothing. From then on
  // every edit is passed on, including the half-typed and empty texts on the way to a new number.
  QObject::connect(gap, &QLineEdit::textChanged, w,
                   [page](const QString &t) { prefs_set_linegap(page, text_from_qstring(t)); });
  // The boxes and enabling follow the scheme; every swatch is redrawn.
  auto follow = [page, w, editable, swatches] {
    OutputPane *p = prefs_pane(page);
    // The search covers all check boxes of the page, so one added here with a number outside the
    // two ranges would be decoded as a style box and index the scheme wrongly.
    for (QCheckBox *c : w->findChildren<QCheckBox *>()) {
      const int id = c->objectName().toInt();
      // Turns the number back into an entry: 1116 is underline of entry 6, 1106 bold of entry 6.
      // The bold numbers end at 1107, so testing against 1110 separates the two ranges.
      const int en = id >= 1110 ? id - 1110 : id - 1100;
      const SchemeEntry &se = p->schemes[p->scheme][en];
      // Without the blocker setChecked would emit toggled, and the value just read from the scheme
      // would be sent back through prefs_set_style as if the user had clicked.
      const QSignalBlocker block(c);
      c->setChecked(id >= 1110 ? se.underline != 0 : se.bold != 0);
    }
    for (QWidget *e : editable) e->setEnabled(prefs_scheme_editable(page));
    for (Swatch *s : swatches) s->update();
  };
  // Set before the signal is connected, so that opening the sheet does not count as choosing a
  // scheme. For the same reason follow() has to be called by hand below.
  list->setCurrentIndex(prefs_pane(page)->scheme);
  // The scheme is chosen first because follow() reads the pane's current scheme. The lambda holds
  // its own copies of the widget lists, since it runs long after colour_page has returned.
  QObject::connect(list, &QComboBox::currentIndexChanged, w, [page, follow](int i) {
    prefs_choose_scheme(page, i);
    follow();
  });
  follow();
  list->setFocus();
  return w;
}

QWidget *dataedit_page(QWidget *parent) {
  auto *w = new QWidget(parent);
  auto *g = new QGridLayout(w);
  auto *a = named(new QCheckBox("Auto-preserve", w), 1101);
  auto *n = named(new QCheckBox("Include variable names on copy to clipboard", w), 1102);
  auto *l = named(new QCheckBox("Copy value labels instead of numbers", w), 1103);
  a->setChecked(dataedit_autopreserve);
  n->setChecked(dataedit_copy_names);
  l->setChecked(dataedit_copy_labels);
  g->addWidget(a, 0, 0, 1, 2);
  g->addWidget(n, 1, 0, 1, 2);
  g->addWidget(l, 2, 0, 1, 2);
  // The operation takes all three flags together, so a click on one box sends the state of the
  // other two as well. The connections come after the initial setChecked calls, which therefore
  // send nothing.
  for (QCheckBox *c : {a, n, l})
    QObject::connect(c, &QCheckBox::toggled, w, [a, n, l] {
      prefs_set_dataedit_flags(a->isChecked(), n->isChecked(), l->isChecked());
    });
  const char *texts[2] = {"Strings", "Labels"};
  for (int i = 0; i < 2; ++i) {
    auto *b = named(new QPushButton(texts[i], w), 1022 + i);
    // The Data Editor's colours are stored with blue in the high byte, while Swatch expects red
    // there, hence the conversion at each paint. Index 0 is Strings and 1 is Labels, here and in
    // prefs_pick_dataedit_colour.
    auto *sw = named(new Swatch(
                         [i] { return bgr_to_rgb(i == 0 ? dataedit_string_color : dataedit_label_color); },
                         w),
                     1002 + i);
    g->addWidget(b, 3 + i, 0);
    g->addWidget(sw, 3 + i, 1);
    QObject::connect(b, &QPushButton::clicked, w, [i, sw] {
      if (prefs_pick_dataedit_colour(i)) sw->update();
    });
  }
  return w;
}

// One check box of the Windowing tab. The value pointer gives the box its first state, and for
// some boxes it is also where a click is stored.
struct WinBox {
  int id;
  const char *text, *tip;
  unsigned char *value;
};

// Hands the spin box back through scroll, because its value is only read when the sheet is
// applied. The check boxes act as soon as they are clicked.
QWidget *windowing_page(QWidget *parent, QSpinBox **scroll) {
  auto *w = new QWidget(parent);
  auto *g = new QVBoxLayout(w);
  auto *s = named(new QSpinBox(w), 1034);
  // The range must precede setValue: a new spin box allows 0 to 99 and would cut the value down. A
  // stored size outside 10000 to 500000 is shown as the nearest limit, and that limit is what an
  // apply passes on.
  s->setRange(10000, 500000);
  s->setSingleStep(1000);
  s->setValue(scrollbufsize);
  s->setToolTip(
      "Set maximum number of lines to remember in Results window.\r\nSee \"help scrollbufsize\" "
      "for more information.");
  *scroll = s;
  g->addWidget(new QLabel("Results window scrollback buffer size (bytes)*", w));
  g->addWidget(s);
  const WinBox boxes[] = {
      {1006, "Lock splitters",
       "Splitters are the boundaries of docked windows.\r\nSee \"help locksplitters\" for more "
       "information.",
       &locksplitters},
      {1009, "Enable ability to dock, undock, or tab windows",
       "Whether dockable panes have the ability to be docked or undocked from their present "
       "positions.\r\nSee \"help dockable\" for more information.",
       &dockable},
      {1007, "Use docking guides",
       "Whether to use docking icons when dragging dockable window.\r\nSee \"help "
       "dockingguides\" for more information.",
       &dockingguides},
      {1016, "Enable ability to pin or unpin windows",
       "Whether panes have the ability to be pinned or unpinned.\r\nSee \"help pinnable\" for "
       "more information.",
       &pinnable},
      {1011, "Make undocked Viewers persistent",
       "Make floating viewers persistent between sessions of Nuvra.\r\nSee \"help persistfv\" for "
       "more information.",
       &persistfv},
      {1012, "Persistent Viewers retain topics",
       "Remember viewer topics between sessions of Nuvra for persistent viewers.\r\nSee \"help "
       "persistvtopic\" for more information.",
       &persistvtopic},
      {1013, "Make windows float (excluding Results)",
       "Make Nuvra windows always float above the main Nuvra window.\r\nSee \"help "
       "floatwindows\" for more information.",
       &floatwindows},
      {1015, "Make Results window float",
       "Make the Results window float above the main Nuvra window.\r\nSee \"help "
       "floatresults\" for more information.",
       &floatresults},
  };
  for (const WinBox &b : boxes) {
    auto *c = named(new QCheckBox(b.text, w), b.id);
    c->setChecked(*b.value != 0);
    c->setToolTip(QString(b.tip).replace("\r\n", "\n"));
    g->addWidget(c);
  }
  auto box = [w](int id) { return w->findChild<QCheckBox *>(num(id)); };
  QCheckBox *dock = box(1009), *guides = box(1007);
  guides->setEnabled(dock->isChecked());
  QObject::connect(box(1006), &QCheckBox::toggled, w, [](bool on) { prefs_click_locksplitters(on); });
  // Both states go in one call. The guides box is only disabled when docking is turned off, not
  // cleared, so its old choice is still passed and is there again when docking returns.
  auto docking = [dock, guides] {
    guides->setEnabled(dock->isChecked());
    prefs_click_docking(dock->isChecked(), guides->isChecked());
  };
  QObject::connect(dock, &QCheckBox::toggled, w, docking);
  QObject::connect(guides, &QCheckBox::toggled, w, docking);
  QObject::connect(box(1016), &QCheckBox::toggled, w, [](bool on) { prefs_click_pinnable(on); });
  for (const WinBox &b : boxes) {
    // These four have no operation of their own: the click writes 1 or 0 straight into the
    // setting. The lambda copies the pointer out of the entry, because the boxes array is gone
    // once this function returns.
    if (b.id == 1011 || b.id == 1012 || b.id == 1013 || b.id == 1015)
      QObject::connect(box(b.id), &QCheckBox::toggled, w,
                       [v = b.value](bool on) { *v = on ? 1 : 0; });
  }
  g->addWidget(new QLabel("* Setting takes effect the next time Nuvra is launched", w));
  return w;
}

// The text fields and the two update boxes are only read by apply_pages. The two proxy boxes call
// their operations at once.
QWidget *internet_page(QWidget *parent) {
  auto *w = new QWidget(parent);
  auto *g = new QGridLayout(w);
  auto *use = named(new QCheckBox("Use HTTP Proxy", w), 1101);
  auto *host = named(new QLineEdit(qs(net_proxy.host), w), 1001);
  auto *port = named(new QLineEdit(QString::number(net_proxy.port), w), 1002);
  auto *auth = named(new QCheckBox("Use HTTP Proxy Authorization", w), 1102);
  auto *user = named(new QLineEdit(qs(net_proxy.user), w), 1003);
  auto *pw = named(new QLineEdit(qs(net_proxy.password), w), 1004);
  pw->setEchoMode(QLineEdit::Password);
  auto *query = named(new QCheckBox("Enable automatic update checking", w), 1103);
  auto *prompt = named(new QCheckBox("Always prompt before checking for updates", w), 1107);
  auto *days = named(new QLineEdit(QString::number(update_interval), w), 1005);
  use->setChecked(net_proxy.use);
  auth->setChecked(net_proxy.auth);
  query->setChecked(update_query);
  prompt->setChecked(update_prompt);
  int r = 0;
  // In each labelled row the label uses r and the field r++, so the field must be added second for
  // both to land in the same row.
  g->addWidget(use, r++, 0, 1, 2);
  g->addWidget(new QLabel("Host:", w), r, 0);
  g->addWidget(host, r++, 1);
  g->addWidget(new QLabel("Port:", w), r, 0);
  g->addWidget(port, r++, 1);
  g->addWidget(auth, r++, 0, 1, 2);
  g->addWidget(new QLabel("User:", w), r, 0);
  g->addWidget(user, r++, 1);
  g->addWidget(new QLabel("Password:", w), r, 0);
  g->addWidget(pw, r++, 1);
  g->addWidget(query, r++, 0, 1, 2);
  g->addWidget(prompt, r++, 0, 1, 2);
  g->addWidget(new QLabel("Check every", w), r, 0);
  g->addWidget(days, r++, 1);
  // The operation returns the state that the authorization box must now have. The blocker keeps
  // that change from firing the handler below, which would in turn set this box again.
  QObject::connect(use, &QCheckBox::toggled, w, [auth](bool on) {
    const QSignalBlocker b(auth);
    auth->setChecked(prefs_click_proxy(on));
  });
  QObject::connect(auth, &QCheckBox::toggled, w, [use](bool on) {
    const QSignalBlocker b(use);
    use->setChecked(prefs_click_proxy_auth(on));
  });
  return w;
}

// Each page takes its fields, then the sheet applies.
void apply_pages(QDialog &d, QSpinBox *scroll) {
  prefs_windowing_apply(std::to_string(scroll->value()));
  // The page is found by its position, so the order of the addTab calls in sheet_show must agree
  // with the PREFS_ constants. Searching from the page matters: 1103 also names a box of the Data
  // Editor tab, and 1107 a bold box of the colour tabs.
  QWidget *net = d.findChild<QTabWidget *>("tabs")->widget(PREFS_INTERNET);
  auto text = [net](int id) { return text_from_qstring(net->findChild<QLineEdit *>(num(id))->text()); };
  PrefsInternetFields f;
  f.host = text(1001);
  f.port = text(1002);
  f.user = text(1003);
  f.password = text(1004);
  f.interval = text(1005);
  f.update_query = net->findChild<QCheckBox *>(num(1103))->isChecked();
  f.update_prompt = net->findChild<QCheckBox *>(num(1107))->isChecked();
  prefs_internet_apply(f);
  // Comes last, after the windowing and internet fields have been handed over.
  prefs_apply();
}

// Runs the sheet until it closes and returns true only for OK. Apply does the same work as OK with
// the sheet left open, so Apply followed by Cancel still returns false.
bool sheet_show(int page) {
  QDialog d(MainFrame::instance());
  d.setObjectName("GeneralPreferences");
  d.setWindowTitle("General Preferences");
  auto *v = new QVBoxLayout(&d);
  auto *tabs = new QTabWidget(&d);
  tabs->setObjectName("tabs");
  // Every tab's title whole in one row: the sheet is as wide as the row.
  tabs->setUsesScrollButtons(false);
  tabs->setElideMode(Qt::ElideNone);
  QSpinBox *scroll = nullptr;
  tabs->addTab(colour_page(PREFS_RESULTS, tabs), "Result Colors");
  tabs->addTab(colour_page(PREFS_VIEWER, tabs), "Viewer Colors");
  tabs->addTab(dataedit_page(tabs), "Data Editor");
  tabs->addTab(windowing_page(tabs, &scroll), "Windowing");
  tabs->addTab(internet_page(tabs), "Internet");
  // A page number outside the tabs opens the first one.
  tabs->setCurrentIndex(page >= 0 && page < PREFS_PAGES ? page : 0);
  v->addWidget(tabs);
  auto *buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, &d);
  v->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, &d,
                   [&d, scroll] { apply_pages(d, scroll); });
  // Set just before the wait and cleared just after it, so that prefsheet_current() never returns
  // a dialog that has gone out of scope.
  current_sheet = &d;
  open_and_wait(d);
  current_sheet = nullptr;
  if (d.result() != QDialog::Accepted) return false;
  apply_pages(d, scroll);
  return true;
}

// Edits a copy of the fields in the dialog's own controls. The caller's structure is written only
// after OK, so Cancel leaves it as it was.
bool translate_show(TranslateFields *f) {
  QDialog d(MainFrame::instance());
  d.setObjectName("Translate");
  d.setWindowTitle("Translate File");
  auto *g = new QGridLayout(&d);
  auto *in = named(new QLineEdit(qs(f->input), &d), 1001);
  auto *out = named(new QLineEdit(qs(f->output), &d), 1002);
  auto *width = named(new QLineEdit(qs(f->width), &d), 1003);
  // Limits the width to three characters, and cuts a longer initial text to its first three.
  width->setMaxLength(3);
  auto *bin = named(new QPushButton("Browse...", &d), 87);
  auto *bout = named(new QPushButton("Browse...", &d), 86);
  g->addWidget(new QLabel("Input File:", &d), 0, 0);
  g->addWidget(in, 0, 1);
  g->addWidget(bin, 0, 2);
  g->addWidget(new QLabel("Output File:", &d), 1, 0);
  g->addWidget(out, 1, 1);
  g->addWidget(bout, 1, 2);
  g->addWidget(new QLabel("Line width:", &d), 2, 0);
  g->addWidget(width, 2, 1);
  // Offers the field's present text as the starting path and replaces it only when
  // translate_browse reports success. The number tells it which button asked: 87 for input, 86 for
  // output.
  auto browse = [](int id, QLineEdit *e) {
    std::string s = text_from_qstring(e->text());
    if (translate_browse(id, &s)) e->setText(qs(s));
  };
  QObject::connect(bin, &QPushButton::clicked, &d, [=] { browse(87, in); });
  QObject::connect(bout, &QPushButton::clicked, &d, [=] { browse(86, out); });
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  g->addWidget(buttons, 3, 0, 1, 3);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  open_and_wait(d);
  if (d.result() != QDialog::Accepted) return false;
  f->input = text_from_qstring(in->text());
  f->output = text_from_qstring(out->text());
  f->width = text_from_qstring(width->text());
  return true;
}

}  // namespace

// Returns the number of the chosen radio button. Cancel or Escape gives -1, except where the
// request allows no cancelling: then closing the box in that way gives the preset.
int qchoice_dialog(const UiChoiceDialog &req, bool *check) {
  QDialog d(MainFrame::instance());
  d.setObjectName("ChoiceDialog");
  d.setWindowTitle(qs(req.caption));
  auto *v = new QVBoxLayout(&d);
  auto *text = named(new QLabel(qs(req.text), &d), 1101);
  text->setWordWrap(true);
  v->addWidget(text);
  // Declared after the dialog, so it is destroyed first and leaves the dialog's children before
  // the dialog deletes them. In the other order a stack object would be deleted by its parent.
  QButtonGroup group(&d);
  for (const auto &[id, label] : req.radios) {
    auto *r = named(new QRadioButton(qs(label), &d), id);
    // If the preset matches none of the radios, nothing is checked, and OK without a choice
    // returns -1 just as Cancel does.
    r->setChecked(id == req.preset);
    group.addButton(r, id);
    v->addWidget(r);
  }
  QCheckBox *box = nullptr;
  if (!req.check_text.empty()) {
    box = named(new QCheckBox(qs(req.check_text), &d), 1107);
    box->setChecked(req.check);
    v->addWidget(box);
  }
  auto *buttons = new QDialogButtonBox(
      req.no_cancel ? QDialogButtonBox::Ok : QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  v->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  open_and_wait(d);
  *check = box ? box->isChecked() : req.check;
  // The check box has been reported by now, so its state reaches the caller even when the choice
  // itself was cancelled.
  if (d.result() != QDialog::Accepted) return req.no_cancel ? req.preset : -1;
  return group.checkedId();
}

bool qcolor_dialog(uint32_t initial, uint32_t custom[16], uint32_t *out) {
  // The toolkit keeps one set of custom colours for the whole program, so the caller's sixteen are
  // loaded before the dialog is made and copied back after it.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, rgb(custom[i]));
  QColorDialog d(rgb(initial), MainFrame::instance());
  d.setObjectName("ColorDialog");
  d.setOption(QColorDialog::DontUseNativeDialog);
  open_and_wait(d);
  // Done before the result is tested, so custom colours defined in a cancelled dialog are kept.
  // The mask drops the alpha byte that rgb() sets: 0xFF336699 becomes 0x336699.
  for (int i = 0; i < 16; ++i) custom[i] = QColorDialog::customColor(i).rgb() & 0xFFFFFF;
  // On Cancel the caller's out value stays untouched.
  if (d.result() != QDialog::Accepted) return false;
  *out = d.selectedColor().rgb() & 0xFFFFFF;
  return true;
}

void prefsheet_install() {
  prefs_sheet_show = sheet_show;
  translate_form = translate_show;
  consolewins_install();
}

// Null whenever no sheet is open; a pointer obtained here is good only until the sheet closes.
QDialog *prefsheet_current() { return current_sheet; }
