// The single-document Do-file Editor window: one document in a text
// control limited to 131071 characters, with its own menus, toolbar,
// status bar, find and replace, and the session's shared state of these
// windows (the title counter, the placement copy, the last file format).
#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <map>

#include "frontend/editors/doeedit.h"

class DoeWindow;

// The control: typing and pasting within the limit, Enter's auto-indent.
class DoeSingleEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit DoeSingleEdit(DoeWindow *w);

 protected:
  bool event(QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void insertFromMimeData(const QMimeData *source) override;

 private:
  DoeWindow *win_;
};

class DoeWindow : public QMainWindow {
  Q_OBJECT
 public:
  DoeWindow();
  ~DoeWindow() override;
  QPlainTextEdit *edit() const { return edit_; }
  QString path() const { return path_; }
  QString status_text() const { return status_->text(); }
  void OnCommand(int id);
  bool TranslateAccel(int key, Qt::KeyboardModifiers mods);
  QAction *action(int id) const;
  // Reads the file into the control (replacing, or at the selection);
  // false after the refusal's box.
  bool ReadFile(const QString &path, bool rich, bool insert);
  // 0 saved, else not.
  int Save();
  int SaveAs();
  void SetPath(const QString &path);

  // The session's shared state.
  static int counter;  // windows made; titles never give a number back
  static int format;   // of the last file opened or saved: 1 plain, 2 Rich Text

 protected:
  void closeEvent(QCloseEvent *e) override;
  // The window's keys also when its edit control does not have the focus.
  void keyPressEvent(QKeyEvent *e) override;
  void moveEvent(QMoveEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

 private:
  void OpenDialog(bool insert);
  void Run(bool run, int mode);
  void Preview();
  void Preferences();
  void FindDialog(bool replace);
  void UpdateCommands();
  void StorePlacement();

  DoeSingleEdit *edit_;
  QLabel *status_;
  QString path_;
  std::map<int, QAction *> actions_;
};

// Opens a window when the stored placement's state is non-zero or front is
// set, with path read into it as plain text (none: empty); null when no
// window was made.
DoeWindow *doewindow_open(bool front, const char *path);
