// The Do-file Editor's shared widget parts: the buffer over the text
// control, the shared font and tab stops, documents with runs in and out
// of the control, and the Go to Line, preferences and find dialogs.
#include "frontend/editors/doeedit.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QTextBlock>
#include <QVBoxLayout>

#include "editors/doefile.h"
#include "editors/doefind.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "frontend/shell/themeicons.h"
#include "w/fontdefaults.h"
#include "w/msgbox.h"
#include "w/uibackend.h"
#include "w/winprefs.h"

// ---- the buffer ------------------------------------------------------------------------

int64_t QtDoeBuffer::length() const { return edit->document()->characterCount() - 1; }

// Positions count UTF-16 units, the unit of Qt's cursors. doe_plain_text swaps separators one for
// one, so a and b index its string exactly as they index the document: a = 2, b = 5 takes the
// three characters at 2, 3 and 4.
std::string QtDoeBuffer::text(int64_t a, int64_t b) const {
  return text_from_qstring(doe_plain_text(edit).mid((int)a, (int)(b - a)));
}

// The ends come out in ascending order wherever the anchor lies; without a selection both are the
// caret's position.
void QtDoeBuffer::selection(int64_t *start, int64_t *end) const {
  const QTextCursor c = edit->textCursor();
  *start = c.selectionStart();
  *end = c.selectionEnd();
}

// Out-of-range ends are pulled into the text: in 20 characters, select(5, 1000) selects 5 to 20,
// while a negative end becomes 0 and not the end of the text. The caret lands on end, the anchor
// on start.
void QtDoeBuffer::select(int64_t start, int64_t end) {
  QTextCursor c(edit->document());
  const int n = (int)length();
  c.setPosition((int)std::clamp<int64_t>(start, 0, n));
  c.setPosition((int)std::clamp<int64_t>(end, 0, n), QTextCursor::KeepAnchor);
  edit->setTextCursor(c);
  edit->ensureCursorVisible();
}

// Unlike select, this does not clamp, so a and b must already be positions in the document.
void QtDoeBuffer::replace(int64_t a, int64_t b, const std::string &s, bool undoable) {
  QTextCursor c(edit->document());
  c.setPosition((int)a);
  c.setPosition((int)b, QTextCursor::KeepAnchor);
  // An edit that is not undone alone joins the step before it.
  if (undoable) c.beginEditBlock();
  else c.joinPreviousEditBlock();
  // Inserting over a selection removes it first, so an empty s is a plain deletion.
  c.insertText(text_to_qstring(s));
  c.endEditBlock();
  // The edit ran on a cursor of its own; handing it to the control puts the caret behind the
  // inserted text with nothing selected.
  edit->setTextCursor(c);
}

// Built on toRawText because toPlainText would turn no-break spaces into ordinary ones. Both
// separators become one character each, so the length and every position stay as in the document.
QString doe_plain_text(QPlainTextEdit *edit) {
  QString t = edit->document()->toRawText();
  t.replace(QChar::ParagraphSeparator, '\n');
  t.replace(QChar::LineSeparator, '\n');
  return t;
}

void QtDoeBuffer::clear_undo() { edit->document()->clearUndoRedoStacks(); }

// ---- font, tab stops, documents ------------------------------------------------------------

QFont doe_font() {
  const DoePrefs p = doe_prefs_get();
  QFont f(QString::fromLatin1(p.face.c_str()));
  // Qt accepts only point sizes above zero, so a kept size of 0 falls back to 10.
  f.setPointSize(p.size > 0 ? p.size : 10);
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  // Bold and italic are read from the shared font record, not from the preferences copy that gives
  // face and size: bit 1 is bold, bit 2 italic, so effects of 3 gives both.
  f.setBold((font_doedit.effects & 1) != 0);
  f.setItalic((font_doedit.effects & 2) != 0);
  return f;
}

// Sets the font at three levels: the document's default, the characters already there, and the
// format for what is typed next. Runs that carry their own face and size, as loaded Rich Text
// does, are overwritten too.
void doe_apply_format(QPlainTextEdit *edit) {
  const QFont f = doe_font();
  // Merging a format counts as an edit and would mark the document modified, so the flag is kept
  // here and put back as the last step.
  const bool modified = edit->document()->isModified();
  edit->document()->setDefaultFont(f);
  edit->setFont(f);
  QTextCharFormat fmt;
  fmt.setFontFamilies({f.family()});
  fmt.setFontPointSize(f.pointSizeF());
  fmt.setFontWeight(f.weight());
  fmt.setFontItalic(f.italic());
  QTextCursor all(edit->document());
  all.select(QTextCursor::Document);
  // Joined to the previous undo step, so Undo never stops at a step that changed nothing but the
  // font.
  all.joinPreviousEditBlock();
  all.mergeCharFormat(fmt);
  all.endEditBlock();
  // An empty document has no characters to hold the merged format; this gives it to the first one
  // typed.
  edit->setCurrentCharFormat(fmt);
  edit->setTabStopDistance(doe_tab_pixels(doe_prefs_get().ntabs, edit->logicalDpiX()));
  edit->document()->setModified(modified);
}

QStringList doe_font_families() {
  QStringList out;
  for (const QString &f : QFontDatabase::families())
    if (QFontDatabase::isFixedPitch(f) && QFontDatabase::isSmoothlyScalable(f) &&
        !QFontDatabase::isBitmapScalable(f))
      out << f;
  return out;
}

// Formats that name no family or size of their own fall back to the format's font.
static RtfRun run_of(const QTextCharFormat &f) {
  RtfRun r;
  const QStringList fam = f.fontFamilies().toStringList();
  r.face = text_from_qstring(fam.isEmpty() ? f.font().family() : fam.first());
  // An unset size reads as 0. Set sizes are rounded to whole points, so 10.5 becomes 11.
  r.points = f.fontPointSize() > 0 ? (int)(f.fontPointSize() + 0.5) : f.font().pointSize();
  // Heavier weights count as bold too; a demi-bold run does not and comes out regular.
  r.bold = f.fontWeight() >= QFont::Bold;
  r.italic = f.fontItalic();
  return r;
}

// Walks the blocks and their fragments and appends each fragment with its run. The "\n" goes
// between blocks only, so a text without a final line end does not gain one: blocks "a", "" and
// "b" give "a\n\nb".
RtfDoc doe_document_of(QPlainTextEdit *edit) {
  RtfDoc doc;
  for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
    // An empty block has no fragments; its line end then takes the block's own character format.
    RtfRun last = run_of(b.charFormat());
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      last = run_of(frag.charFormat());
      rtf_append(doc, text_from_qstring(frag.text()), last);
    }
    if (b.next().isValid()) rtf_append(doc, "\n", last);
  }
  return doc;
}

// With replace the document becomes the control's whole content; otherwise it goes in at the
// caret, over the selection. Runs must be in ascending order and must not overlap, since each
// stretch of text is inserted once, from left to right.
void doe_load_document(QPlainTextEdit *edit, const RtfDoc &doc, bool replace) {
  if (replace && doc.runs.empty()) {
    edit->setPlainText(text_to_qstring(doc.text));
    return;
  }
  QTextCursor c = edit->textCursor();
  if (replace) {
    edit->setPlainText(QString());
    c = QTextCursor(edit->document());
  }
  // One edit block, so a single Undo takes back an inserted file whole.
  c.beginEditBlock();
  int64_t at = 0;
  for (const RtfRun &r : doc.runs) {
    // Text between runs goes in without a format of its own. With "abcdef" and one run at 2 of
    // length 3, this inserts "ab", the run "cde", and the line after the loop "f". Offsets count
    // bytes of doc.text, so the slices are cut before conversion.
    if (r.start > at) c.insertText(text_to_qstring(doc.text.substr((size_t)at, (size_t)(r.start - at))));
    QTextCharFormat f;
    if (!r.face.empty()) f.setFontFamilies({text_to_qstring(r.face)});
    if (r.points > 0) f.setFontPointSize(r.points);
    f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(r.italic);
    c.insertText(text_to_qstring(doc.text.substr((size_t)r.start, (size_t)r.length)), f);
    at = r.start + r.length;
  }
  // Also the whole path for an inserted document without runs: at is still 0, so all of its text
  // goes in here.
  if (at < (int64_t)doc.text.size()) c.insertText(text_to_qstring(doc.text.substr((size_t)at)));
  c.endEditBlock();
  if (replace) {
    // Without this, Undo would empty the control of the file just loaded.
    edit->document()->clearUndoRedoStacks();
    edit->moveCursor(QTextCursor::Start);
  }
}

// The callbacks are copied into the connections, so the caller's function objects may go
// afterwards. An id used twice leaves the later action in the map. shown is called untested and
// must be set; fill may be empty.
void doe_build_menus(QMainWindow *w, std::span<const DoeMenu> menus, std::map<int, QAction *> &actions,
                     const std::function<void(int)> &command, const std::function<void()> &shown,
                     const std::function<void(QMenu *)> &fill) {
  for (const DoeMenu &m : menus) {
    QMenu *menu = w->menuBar()->addMenu(m.title);
    for (const DoeItem &it : m.items) {
      if (it.id == 0) {
        menu->addSeparator();
      } else if (it.id < 0) {
        QMenu *sub = menu->addMenu(it.text);
        // Runs at every opening, so fill has to remove what it added the time before.
        QObject::connect(sub, &QMenu::aboutToShow, w, [fill, sub] {
          if (fill) fill(sub);
        });
      } else {
        QAction *a = menu->addAction(it.text);
        a->setObjectName(QString("id%1").arg(it.id));
        const int id = it.id;
        QObject::connect(a, &QAction::triggered, w, [command, id] { command(id); });
        actions[id] = a;
      }
    }
    QObject::connect(menu, &QMenu::aboutToShow, w, shown);
  }
}

// The buttons are actions of their own, apart from the menu's: enabling or renaming a menu item
// does not reach them.
QToolBar *doe_build_toolbar(QMainWindow *w, const char *name, std::span<const DoeItem> items,
                            const std::function<void(int)> &command) {
  QToolBar *bar = w->addToolBar(name);
  // QMainWindow's saveState and restoreState recognise a toolbar by its object name, so a changed
  // name loses the stored position.
  bar->setObjectName(name);
  bar->setIconSize(QSize(18, 18));
  for (const DoeItem &it : items) {
    if (!it.id) {
      bar->addSeparator();
      continue;
    }
    QAction *b = bar->addAction(it.text);
    if (it.icon) b->setIcon(theme_icon(it.icon));
    b->setObjectName(QString("button%1").arg(it.id));
    b->setToolTip(it.text);
    const int id = it.id;
    QObject::connect(b, &QAction::triggered, w, [command, id] { command(id); });
  }
  return bar;
}

// Other modifiers, such as the keypad's, are masked off before the comparison, which is then
// exact: Ctrl+Shift+Y does not match an entry for Ctrl+Y. As 0 means no match, no entry may use it
// as its id.
int doe_accel_find(std::span<const DoeAccel> table, int key, Qt::KeyboardModifiers mods) {
  mods &= Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
  for (const DoeAccel &a : table)
    if (a.key.key() == key && a.key.keyboardModifiers() == mods) return a.id;
  return 0;
}

UiFileDialogRequest doe_file_request(int kind, const char *title, const char *default_ext) {
  UiFileDialogRequest req;
  req.kind = kind;
  req.title = title;
  req.initial_name = kind == UI_FILE_OPEN ? "*.do" : "";
  req.default_ext = default_ext;
  for (const DoeFilter &f : doe_filters) req.filters.push_back({f.desc, f.pattern});
  return req;
}

// The selection counts as freed room, because the incoming text replaces it: 30 characters over 20
// selected ones make the text longer by 10. Data without text is turned down with no message.
bool doe_mime_allowed(QPlainTextEdit *edit, const QMimeData *source, int layer, UiId owner) {
  if (!source || !source->hasText()) return false;
  QtDoeBuffer buf(edit);
  int64_t s, e;
  buf.selection(&s, &e);
  if (doe_fits(buf.length(), e - s, source->text().size())) return true;
  doe_refuse_paste(layer, owner);
  return false;
}

// The result is dropped here; callers read it from the dialog afterwards.
void doe_wait(QDialog &d) { (void)run_box(&d); }

// ---- Go to Line ------------------------------------------------------------------------------

DoeGotoDialog::DoeGotoDialog(QWidget *parent, int64_t line, int64_t count) : QDialog(parent) {
  setObjectName("GOTOLINE");
  setWindowTitle("Go to Line");
  auto *grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Line:"), 0, 0);
  field_ = new QLineEdit(QString::number(line));
  field_->setObjectName("field1030");
  field_->setMaxLength(5);
  field_->selectAll();
  grid->addWidget(field_, 0, 1);
  auto *of = new QLabel(QString("of %1").arg(count));
  of->setObjectName("text1101");
  grid->addWidget(of, 0, 2);
  auto *ok_b = new QPushButton("OK");
  ok_b->setDefault(true);
  auto *cancel = new QPushButton("Cancel");
  grid->addWidget(ok_b, 1, 1);
  grid->addWidget(cancel, 1, 2);
  connect(ok_b, &QPushButton::clicked, this, &DoeGotoDialog::ok);
  connect(cancel, &QPushButton::clicked, this, [this] {
    line_ = 0;
    reject();
  });
}

// line_ is set before accept() because doe_goto_line_dialog reads line() once the wait ends.
// Unless this succeeds, it stays 0.
void DoeGotoDialog::ok() {
  unsigned n = 0;
  if (!doe_goto_parse(text_from_qstring(field_->text()), &n)) {
    ui().beep();
    return;
  }
  line_ = n;
  accept();
}

void doe_goto_line_dialog(QPlainTextEdit *edit) {
  QtDoeBuffer buf(edit);
  DoeGotoDialog d(edit->window(), doe_caret_line(buf), doe_line_count(buf.all()));
  doe_wait(d);
  doe_goto_line(buf, d.line());
  edit->setFocus();
}

// ---- preferences -------------------------------------------------------------------------------

DoePrefsDialog::DoePrefsDialog(QWidget *parent, bool framed) : QDialog(parent), framed_(framed) {
  setObjectName("DOEDPREF");
  setWindowTitle("Do-file Editor Preferences");
  kept = doe_prefs_get();
  auto *grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Font:"), 0, 0);
  fonts = new QComboBox;
  fonts->setObjectName("list1040");
  fonts->addItems(doe_font_families());
  // The framed editor takes the first family that begins with the kept face, ignoring case, so a
  // name that ok() cut short is still found; the other editor needs the exact name. Without a
  // match the index is -1 and nothing is chosen.
  const QString face = QString::fromLatin1(kept.face.c_str());
  int at = -1;
  for (int i = 0; i < fonts->count() && at < 0; ++i)
    if (framed ? fonts->itemText(i).startsWith(face, Qt::CaseInsensitive) : fonts->itemText(i) == face) at = i;
  fonts->setCurrentIndex(at);
  grid->addWidget(fonts, 0, 1, 1, 3);
  size = new QLineEdit(QString::number(kept.size));
  size->setObjectName("field1001");
  tabs = new QLineEdit(QString::number(kept.ntabs));
  tabs->setObjectName("field1002");
  grid->addWidget(size, 1, 0);
  grid->addWidget(new QLabel("Size"), 1, 1);
  grid->addWidget(tabs, 1, 2);
  grid->addWidget(new QLabel("Spaces per tab"), 1, 3);
  autoindent = new QCheckBox("Auto-&indent");
  autoindent->setChecked(kept.autoindent);
  autosave = new QCheckBox("Auto-&save on Do/Run");
  autosave->setChecked(kept.autosave);
  grid->addWidget(autoindent, 2, 0, 1, 4);
  grid->addWidget(autosave, 3, 0, 1, 4);
  // Connected after the boxes got their initial state, so filling in the dialog does not itself
  // write the switches.
  if (!framed) {
    connect(autoindent, &QCheckBox::toggled, this, [](bool on) { doedit_autoindent = on; });
    connect(autosave, &QCheckBox::toggled, this, [](bool on) { doedit_autosave = on; });
  }
  auto *ok_b = new QPushButton("&OK");
  ok_b->setDefault(true);
  auto *cancel = new QPushButton("&Cancel");
  grid->addWidget(ok_b, 4, 2);
  grid->addWidget(cancel, 4, 3);
  connect(ok_b, &QPushButton::clicked, this, &DoePrefsDialog::ok);
  connect(cancel, &QPushButton::clicked, this, [this] {
    // Only the unframed dialog writes before OK, through its check boxes, so only there does
    // Cancel have something to put back.
    if (!framed_) doe_prefs_restore(kept);
    reject();
  });
}

// Works on a copy and stores it once at the end, so a bad number leaves the preferences as they
// were and the dialog open.
void DoePrefsDialog::ok() {
  DoePrefs p = kept;
  if (!doe_prefs_number(text_from_qstring(size->text()), !framed_, &p.size) ||
      !doe_prefs_number(text_from_qstring(tabs->text()), !framed_, &p.ntabs)) {
    (void)stopbox(0, "Please enter an integer.");
    return;
  }
  // With no family chosen the kept face stays. The name is cut to 31 bytes.
  if (fonts->currentIndex() >= 0) p.face = text_from_qstring(fonts->currentText()).substr(0, 31);
  p.autoindent = autoindent->isChecked();
  p.autosave = autosave->isChecked();
  doe_prefs_set(p);
  accept();
}

// ---- find and replace ----------------------------------------------------------------------------

DoeFindDialog::DoeFindDialog(QWidget *parent, bool replace) : QDialog(parent) {
  setObjectName(replace ? "ReplaceDialog" : "FindDialog");
  setWindowTitle(replace ? "Replace" : "Find");
  auto *grid = new QGridLayout(this);
  find = new QLineEdit(QString::fromLatin1(doe_find_state.find.c_str()));
  grid->addWidget(mnemonic_label("Fi&nd what:", find), 0, 0);
  find->setMaxLength(256);
  grid->addWidget(find, 0, 1);
  // The field is made in Find as well, hidden, because send() reads it in both kinds of dialog.
  repl = new QLineEdit(QString::fromLatin1(doe_find_state.repl.c_str()));
  repl->setMaxLength(256);
  if (replace) {
    grid->addWidget(mnemonic_label("Re&place with:", repl), 1, 0);
    grid->addWidget(repl, 1, 1);
  } else {
    repl->hide();
  }
  whole = new QCheckBox("Match &whole word only");
  match_case = new QCheckBox("Match &case");
  grid->addWidget(whole, 2, 0, 1, 2);
  grid->addWidget(match_case, 3, 0, 1, 2);
  auto *dir = new QGroupBox("Direction");
  auto *dl = new QHBoxLayout(dir);
  up = new QRadioButton("&Up");
  down = new QRadioButton("&Down");
  down->setChecked(true);
  dl->addWidget(up);
  dl->addWidget(down);
  grid->addWidget(dir, 4, 0, 1, 2);
  // Hidden with Down still checked, so send() adds DOE_FIND_DOWN to each replace request.
  if (replace) dir->hide();
  auto *buttons = new QVBoxLayout;
  next = new QPushButton("&Find Next");
  next->setDefault(true);
  replace_one = new QPushButton("&Replace");
  replace_all = new QPushButton("Replace &All");
  auto *cancel = new QPushButton("Cancel");
  buttons->addWidget(next);
  if (replace) {
    buttons->addWidget(replace_one);
    buttons->addWidget(replace_all);
  } else {
    replace_one->hide();
    replace_all->hide();
  }
  buttons->addWidget(cancel);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 5, 1);
  connect(next, &QPushButton::clicked, this, [this] { send(0); });
  connect(replace_one, &QPushButton::clicked, this, [this] { send(DOE_FIND_REPLACE); });
  connect(replace_all, &QPushButton::clicked, this, [this] { send(DOE_FIND_REPLACE_ALL); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

// The state is stored before the request runs, because the handler may read it from there: the
// framed editor's ignores the flags argument. Find Next with Down and Match case sends
// DOE_FIND_DOWN | DOE_FIND_CASE.
void DoeFindDialog::send(int extra) {
  doe_find_state.find = text_from_qstring(find->text());
  doe_find_state.repl = text_from_qstring(repl->text());
  int flags = extra;
  if (down->isChecked()) flags |= DOE_FIND_DOWN;
  if (whole->isChecked()) flags |= DOE_FIND_WHOLE;
  if (match_case->isChecked()) flags |= DOE_FIND_CASE;
  doe_find_state.flags = flags;
  if (request) request(flags);
}
