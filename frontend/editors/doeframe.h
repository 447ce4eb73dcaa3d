// The framed Do-file Editor: a top-level window with a menu bar, a toolbar,
// a status bar and tabbed documents, each a do-file or other text file in
// its own view.  The frame runs text, edits, opens, saves and closes its
// documents; the view holds its document's name and format.
#pragma once
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <map>

#include "frontend/editors/doeedit.h"
#include "w/uibackend.h"

class CDoFileEditor;

// A document and its view: the text control with the document's path,
// title, untitled flag and Rich Text flag.
class CDoFileView : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CDoFileView(CDoFileEditor *frame);
  QString path, title;
  bool untitled = true;
  bool rich = false;
  // The text (lines ending in CR LF or LF) at the end, not undoable.
  void AppendText(const std::string &text);
  // The clipboard's text over the selection when the result fits; false
  // when it would not (no text on the clipboard: true, nothing done).
  bool PasteLimited();

 protected:
  bool event(QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;
  void insertFromMimeData(const QMimeData *source) override;

 private:
  CDoFileEditor *frame_;
};

class CDoFileEditor : public QMainWindow {
  Q_OBJECT
 public:
  explicit CDoFileEditor(int counter = 1);
  ~CDoFileEditor() override;

  CDoFileView *NewDocument();
  // A new document with the file opened into it; a file open already is
  // opened again.
  bool OpenFile(const QString &path);
  CDoFileView *GetActiveEditView() const;
  QList<CDoFileView *> views() const;
  void RunText(bool run, int mode);
  // The commands by their ids, as the menus, toolbar and keys give them.
  void OnCommand(int id);
  // A key of the frame's key table: true when it ran a command.
  bool TranslateAccel(int key, Qt::KeyboardModifiers mods);
  QAction *action(int id) const;
  QTabWidget *tabs() const { return tabs_; }
  QString status_text() const;
  int counter() const { return counter_; }

  // The document's operations.
  bool Save(CDoFileView *v);
  bool SaveAs(CDoFileView *v);
  bool PromptSaveName(QString *name);
  bool SaveModified(CDoFileView *v);
  void CloseDocument(CDoFileView *v);
  bool ActivateIfOpen(const QString &path);

  Q_INVOKABLE void print();

 protected:
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  bool event(QEvent *e) override;
  void changeEvent(QEvent *e) override;

 private:
  // The frame that gets the focus passes it on: to the find dialog while
  // it is open, else to the document, unless a document has it already.
  void PassFocus();
  void Open();
  void InsertFile();
  void Preferences();
  void Preview();
  void FindDialog(bool replace);
  bool OpenInto(CDoFileView *v, const QString &path);
  // The document takes the path, its title and tab; the path goes to the
  // top of the application's recent files.
  void SetPathName(CDoFileView *v, const QString &path);
  void UpdateCommands();
  void UpdateTitle();
  bool WriteView(CDoFileView *v, const QString &path, bool rich);

  QTabWidget *tabs_;
  QLabel *status_;
  QToolBar *toolbar_;
  std::map<int, QAction *> actions_;
  int counter_;
  DoeFindDialog *find_ = nullptr;
};

// The frames the bridge makes and fills (the main frame's table).
UiId doeframe_create();
bool doeframe_open_file(UiId frame, const char *path);
// A framed or single-document editor to the top: restored when minimised
// (to its normal or maximised state), with the focus in its edit control.
void doeframe_activate(UiId window);
// The first framed editor among the top-level windows, 0 for none.
UiId doeframe_first();
// Opens a text file as the application opens documents: in the first
// framed editor, else in a new Do-file Editor; 0 for a file of another kind
// or one that did not open.
UiId doeframe_open_document(const char *path);
// The hooks of the console layer over the editor windows: their list for
// the Window menu and the window commands, closing them at exit, the
// window settings read again.
void doedit_frontend_install();
