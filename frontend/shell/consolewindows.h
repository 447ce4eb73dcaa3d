// The console windows the docking panes show: the Command window's edit
// control, the Review and the Variables windows.  Each is the empty widget
// its pane holds until the window's own code fills it.
#pragma once
#include <QPlainTextEdit>
#include <QWidget>

// A console window named by its window class, taking the keyboard focus.
class ConsoleWindow : public QWidget {
  Q_OBJECT
 public:
  ConsoleWindow(const char *window_class, QWidget *parent) : QWidget(parent) {
    setObjectName(window_class);
    setFocusPolicy(Qt::StrongFocus);
  }
};

// The Command window: a plain-text control limited to 32,767 characters,
// whose keys the console layer (w/cmdwin) turns into submissions, history
// and macros.
class CmdEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CmdEdit(QWidget *parent = nullptr);
  ~CmdEdit() override;
  // The one Command window, null when there is none.
  static CmdEdit *instance();
  // The guarded paste: nothing when the text would reach the limit.
  bool paste_limited();
  // The context menu as it is offered now.
  QMenu *build_context_menu();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void insertFromMimeData(const QMimeData *source) override;
};
class ReviewView : public ConsoleWindow {
  Q_OBJECT
 public:
  explicit ReviewView(QWidget *parent = nullptr) : ConsoleWindow("NvReview", parent) {}
};
class VariableView : public ConsoleWindow {
  Q_OBJECT
 public:
  explicit VariableView(QWidget *parent = nullptr) : ConsoleWindow("NvVars", parent) {}
};
