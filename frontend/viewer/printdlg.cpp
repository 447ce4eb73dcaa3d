// The print dialogs: "Output Settings" writes the header, name and project
// texts and the three options to the print section; "Printer Preferences"
// edits the colour scheme, the margins and the printer font of a print,
// restored on Cancel.
#include "frontend/viewer/printdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>

#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"

namespace {

// Builds two dialogs and reads their answers back by number: a build function names each control
// after its numeric id and the finish function finds it again by that id, so no control pointers
// are handed to the caller. Output Settings changes nothing until its finish writes the form to
// the section. Printer Preferences writes the scheme and its boxes into the caller's settings as
// they are clicked, with the old values in a record hung on the dialog; its finish puts them back
// or commits. Finish runs after the dialog has closed and before it is deleted.
template <typename W>
W *named(W *w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}

// W must be the control's real class: findChild gives null when the name matches but the type does
// not, and the callers use the result unchecked.
template <typename W>
W *child(QDialog *d, int id) {
  return d->findChild<W *>(QString::number(id));
}

// Both signals end in accept or reject, which set the result() that the finish functions test.
void add_buttons(QDialog *d, QGridLayout *g, int row) {
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
  g->addWidget(buttons, row, 0, 1, 3);
  QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
}

// What Cancel of "Printer Preferences" puts back.
// The printer font being chosen is kept beside them: OK stores it.
struct PrefsKeep {
  int scheme;
  // Schemes 2 and 3 only, the two that can be edited here.
  SchemeEntry custom[2][PANE_CLASSES];
  // Left, right, top, bottom, the order of MARGIN_IDS; also the fallbacks when the boxes are
  // parsed on OK.
  double margins[4];
  FontDesc font;
  bool font_chosen = false;
};

// Each id array runs parallel to its entries array: box BOLD_IDS[i] edits entry BOLD_ENTRIES[i],
// so 1105 at index 2 edits entry 4.
constexpr int BOLD_IDS[] = {1102, 1103, 1105, 1106, 1107, 1108};  // entries 1, 2, 4, 5, 6, 7
constexpr int BOLD_ENTRIES[] = {1, 2, 4, 5, 6, 7};
constexpr int UNDERLINE_IDS[] = {1117, 1118};  // entries 6 and 7 (links and highlights)
constexpr int UNDERLINE_ENTRIES[] = {6, 7};
constexpr int MARGIN_IDS[] = {1030, 1031, 1032, 1033};

// Loads the boxes from the scheme now in the settings, so a caller stores the new scheme number
// first. Signals are blocked because a box's toggled handler writes into the settings.
void show_scheme(QDialog *d, PrintSettings *s) {
  // The mask keeps the index within the four schemes: 5 would show scheme 1.
  const int scheme = s->colours.scheme & 3;
  const bool editable = print_scheme_editable(scheme);
  for (int i = 0; i < 6; ++i) {
    auto *b = child<QCheckBox>(d, BOLD_IDS[i]);
    const QSignalBlocker quiet(b);
    b->setChecked(s->colours.schemes[scheme][BOLD_ENTRIES[i]].bold != 0);
    b->setEnabled(editable);
  }
  for (int i = 0; i < 2; ++i) {
    auto *b = child<QCheckBox>(d, UNDERLINE_IDS[i]);
    const QSignalBlocker quiet(b);
    b->setChecked(s->colours.schemes[scheme][UNDERLINE_ENTRIES[i]].underline != 0);
    b->setEnabled(editable);
  }
}

}  // namespace

QDialog *output_settings_build(const char *section, QWidget *owner, PrintSettings *prefs) {
  OutputSettingsForm f;
  print_output_settings_read(section, &f);
  auto *d = new QDialog(owner);
  d->setObjectName("Settings");
  d->setWindowTitle("Output Settings");
  auto *g = new QGridLayout(d);
  auto *lines = named(new QCheckBox("Pri&nt Line #s", d), 1104);
  auto *header = named(new QCheckBox("Print &Header", d), 1105);
  auto *logo = named(new QCheckBox("Print &Logo", d), 1106);
  auto *htext = named(new QLineEdit(text_to_qstring(f.header), d), 1001);
  auto *name = named(new QLineEdit(text_to_qstring(f.name), d), 1002);
  auto *project = named(new QLineEdit(text_to_qstring(f.project), d), 1003);
  for (QLineEdit *e : {htext, name, project}) e->setMaxLength(80);
  lines->setChecked(f.dolines);
  header->setChecked(f.doheader);
  logo->setChecked(f.dologo);
  g->addWidget(lines, 0, 0);
  g->addWidget(header, 1, 0);
  g->addWidget(htext, 1, 1);
  g->addWidget(logo, 2, 0);
  g->addWidget(new QLabel("Name:", d), 3, 0);
  g->addWidget(name, 3, 1);
  g->addWidget(new QLabel("Project:", d), 4, 0);
  g->addWidget(project, 4, 1);
  // The lambda copies the control pointers, as it outlives this function. It is called once by
  // hand because the boxes were set before the signals were connected.
  const auto enable = [=] {
    htext->setEnabled(header->isChecked());
    name->setEnabled(logo->isChecked());
    project->setEnabled(logo->isChecked());
  };
  enable();
  QObject::connect(header, &QCheckBox::toggled, d, enable);
  QObject::connect(logo, &QCheckBox::toggled, d, enable);
  if (prefs) {
    auto *button = named(new QPushButton("Prefs...", d), 1103);
    g->addWidget(button, 0, 1);
    // OK in the inner dialog is final: its values go to the section at once, even if Output
    // Settings is then cancelled.
    QObject::connect(button, &QPushButton::clicked, d, [d, prefs] {
      // Modal over Output Settings, which takes no input meanwhile.
      QDialog *p = printer_prefs_build(prefs, d);
      (void)run_box(p);
      (void)printer_prefs_finish(p, prefs, prefs->section);
      // Deleted only after finish, which still reads the controls and the record hung on the
      // dialog.
      delete p;
    });
  }
  add_buttons(d, g, 5);
  return d;
}

// Disabled boxes are read too, so a header text survives while its check box is off.
bool output_settings_finish(QDialog *d, const char *section) {
  if (d->result() != QDialog::Accepted) return false;
  OutputSettingsForm f;
  f.header = text_from_qstring(child<QLineEdit>(d, 1001)->text());
  f.name = text_from_qstring(child<QLineEdit>(d, 1002)->text());
  f.project = text_from_qstring(child<QLineEdit>(d, 1003)->text());
  f.dolines = child<QCheckBox>(d, 1104)->isChecked();
  f.doheader = child<QCheckBox>(d, 1105)->isChecked();
  f.dologo = child<QCheckBox>(d, 1106)->isChecked();
  (void)print_output_settings_write(section, f);
  return true;
}

QDialog *printer_prefs_build(PrintSettings *s, QWidget *owner) {
  auto *d = new QDialog(owner);
  d->setObjectName("Prprefs");
  d->setWindowTitle("Printer Preferences");
  auto *keep = new PrefsKeep;
  keep->scheme = s->colours.scheme;
  // Starts at scheme 2 and runs on into scheme 3, as the size is that of both.
  std::memcpy(keep->custom, s->colours.schemes[2], sizeof keep->custom);
  keep->margins[0] = s->margin_left, keep->margins[1] = s->margin_right;
  keep->margins[2] = s->margin_top, keep->margins[3] = s->margin_bottom;
  // The record travels as a plain pointer in a dynamic property, where finish picks it up; the
  // destroyed signal frees it along with the dialog.
  d->setProperty("keep", QVariant::fromValue((void *)keep));
  QObject::connect(d, &QObject::destroyed, [keep] { delete keep; });
  auto *g = new QGridLayout(d);
  auto *list = named(new QComboBox(d), 1040);
  list->addItems({"Monochrome", "Color", "Custom 1", "Custom 2"});
  list->setCurrentIndex(s->colours.scheme & 3);
  g->addWidget(list, 0, 0, 1, 3);
  for (int i = 0; i < 6; ++i) {
    auto *b = named(new QCheckBox("Bold", d), BOLD_IDS[i]);
    g->addWidget(b, 1 + i, 0);
    // The scheme is looked up at the time of the click, so one connection per box serves whichever
    // scheme is selected.
    QObject::connect(b, &QCheckBox::toggled, d, [s, e = BOLD_ENTRIES[i]](bool on) {
      s->colours.schemes[s->colours.scheme & 3][e].bold = on;
    });
  }
  for (int i = 0; i < 2; ++i) {
    auto *b = named(new QCheckBox("Underline", d), UNDERLINE_IDS[i]);
    // Rows 5 and 6 put these beside the Bold boxes of the same entries, 6 and 7.
    g->addWidget(b, 5 + i, 1);
    QObject::connect(b, &QCheckBox::toggled, d, [s, e = UNDERLINE_ENTRIES[i]](bool on) {
      s->colours.schemes[s->colours.scheme & 3][e].underline = on;
    });
  }
  for (int i = 0; i < 4; ++i) {
    // Margin texts are not written to the settings while typing, so Cancel has no margins to put
    // back.
    auto *m = named(new QLineEdit(QString::fromStdString(print_margin_text(keep->margins[i])), d), MARGIN_IDS[i]);
    g->addWidget(m, 1 + i, 2);
  }
  // "Font...": the system's chooser over fixed-pitch faces, starting from
  // the section's printer font.
  (void)print_font_read(s->section, &keep->font);
  auto *font = named(new QPushButton("Font...", d), 1101);
  g->addWidget(font, 7, 2);
  QObject::connect(font, &QPushButton::clicked, d, [keep] {
    if (font_choose(&keep->font, true)) keep->font_chosen = true;
  });
  show_scheme(d, s);
  // Connected after the list got its starting index, so filling it does not run this.
  QObject::connect(list, &QComboBox::currentIndexChanged, d, [d, s](int index) {
    s->colours.scheme = index;
    show_scheme(d, s);
  });
  add_buttons(d, g, 8);
  return d;
}

bool printer_prefs_finish(QDialog *d, PrintSettings *s, const char *section) {
  auto *keep = static_cast<PrefsKeep *>(d->property("keep").value<void *>());
  if (d->result() != QDialog::Accepted) {
    s->colours.scheme = keep->scheme;
    std::memcpy(s->colours.schemes[2], keep->custom, sizeof keep->custom);
    return false;
  }
  double m[4];
  for (int i = 0; i < 4; ++i)
    m[i] = print_margin_parse(text_from_qstring(child<QLineEdit>(d, MARGIN_IDS[i])->text()), keep->margins[i]);
  s->margin_left = m[0], s->margin_right = m[1], s->margin_top = m[2], s->margin_bottom = m[3];
  (void)print_margins_write(section, m);
  if (keep->font_chosen) print_font_write(section, keep->font);
  // Settings with an empty group name keep the scheme in memory only: it is neither saved nor
  // applied here.
  if (s->colours.group[0]) {
    print_write_prefs(&s->colours);
    print_apply_scheme(&s->colours);
  }
  return true;
}
