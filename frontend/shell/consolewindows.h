// The console windows the docking panes show: the Command window's edit
// control, the Review and the Variables windows.  Each is the empty widget
// its pane holds until the window's own code fills it.
#pragma once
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

class CmdEdit : public ConsoleWindow {
  Q_OBJECT
 public:
  explicit CmdEdit(QWidget *parent = nullptr) : ConsoleWindow("NvCommand", parent) {}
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
