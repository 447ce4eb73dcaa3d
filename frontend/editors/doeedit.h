// What the two Do-file Editor layers share in their widgets: the text
// control over QPlainTextEdit with its buffer for the editor's text rules,
// the shared font and tab stops, Rich Text to and from the control, and
// the dialogs (Go to Line, preferences, find and replace).
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMainWindow>
#include <QToolBar>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "editors/doeprefs.h"
#include "editors/doetext.h"
#include "editors/rtfsub.h"
#include "w/uibackend.h"

// The control's text and selection as the text rules see them.
struct QtDoeBuffer : DoeBuffer {
  QPlainTextEdit *edit;
  explicit QtDoeBuffer(QPlainTextEdit *e) : edit(e) {}
  int64_t length() const override;
  std::string text(int64_t a, int64_t b) const override;
  void selection(int64_t *start, int64_t *end) const override;
  void select(int64_t start, int64_t end) override;
  void replace(int64_t a, int64_t b, const std::string &s, bool undoable) override;
  void clear_undo() override;
};

// The control's text with "\n" line ends, every other character kept (a
// no-break space stays one).
QString doe_plain_text(QPlainTextEdit *edit);

// The shared font record as a font, and applying it with the tab stops.
QFont doe_font();
void doe_apply_format(QPlainTextEdit *edit);
// The families the preferences offer: fixed pitch and scalable.
QStringList doe_font_families();

// The control's text with its runs, and loading a document into it.
RtfDoc doe_document_of(QPlainTextEdit *edit);
void doe_load_document(QPlainTextEdit *edit, const RtfDoc &doc, bool replace);

// Menus, toolbars and key tables of the two layers: an item of id 0 is a
// separator, of id -1 a submenu that fill fills when it is about to show.
struct DoeItem {
  int id;
  const char *text;
  const char *icon = nullptr;  // a toolbar button's picture, by its icon name
};
struct DoeMenu {
  const char *title;
  std::vector<DoeItem> items;
};
struct DoeAccel {
  QKeyCombination key;
  int id;
};
// Adds the menus to the window's menu bar: each item's action runs
// command(id) and is kept in actions; shown runs before a menu shows.
void doe_build_menus(QMainWindow *w, std::span<const DoeMenu> menus, std::map<int, QAction *> &actions,
                     const std::function<void(int)> &command, const std::function<void()> &shown,
                     const std::function<void(QMenu *)> &fill = nullptr);
// A toolbar of buttons named "buttonID": an item's picture (18 by 18,
// its text the tip) where it names one, else its text.
QToolBar *doe_build_toolbar(QMainWindow *w, const char *name, std::span<const DoeItem> items,
                            const std::function<void(int)> &command);
// The command of a key in the table, 0 for none.
int doe_accel_find(std::span<const DoeAccel> table, int key, Qt::KeyboardModifiers mods);
// The file dialogs' request: the editor's filters, "*.do" for opening.
UiFileDialogRequest doe_file_request(int kind, const char *title, const char *default_ext);
// Whether the dropped or pasted text may go in: it is text and fits the
// limit; a refusal has shown the layer's paste message.
bool doe_mime_allowed(QPlainTextEdit *edit, const QMimeData *source, int layer, UiId owner);

// Waits on the dialog opened modally until it is finished.
void doe_wait(QDialog &d);

// Go to Line: the caret's line in a field of 5 characters, "of N" beside;
// OK with a number closes, with anything else beeps and stays.
class DoeGotoDialog : public QDialog {
  Q_OBJECT
 public:
  DoeGotoDialog(QWidget *parent, int64_t line, int64_t count);
  unsigned line() const { return line_; }
  QLineEdit *field() const { return field_; }
  void ok();

 private:
  QLineEdit *field_;
  unsigned line_ = 0;
};
// The dialog over the control: the caret goes to the chosen line.
void doe_goto_line_dialog(QPlainTextEdit *edit);

// The preferences dialog: font, size, spaces per tab, the two switches.
// framed: numbers that are not integers keep the dialog open; else they
// read as 0 and the check boxes change the switches at once.
class DoePrefsDialog : public QDialog {
  Q_OBJECT
 public:
  DoePrefsDialog(QWidget *parent, bool framed);
  QComboBox *fonts;
  QLineEdit *size, *tabs;
  QCheckBox *autoindent, *autosave;
  DoePrefs kept;  // the values at opening
  void ok();

 private:
  bool framed_;
};

// The find and replace dialog, modeless; each button hands its request to
// the window that opened it.
class DoeFindDialog : public QDialog {
  Q_OBJECT
 public:
  DoeFindDialog(QWidget *parent, bool replace);
  QLineEdit *find, *repl;
  QCheckBox *whole, *match_case;
  QRadioButton *up, *down;
  QPushButton *next, *replace_one, *replace_all;
  std::function<void(int flags)> request;

 private:
  void send(int extra);
};
