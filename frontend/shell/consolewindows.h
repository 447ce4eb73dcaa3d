// The console windows the docking panes show: the Command window's edit
// control, the Review and the Variables windows.  Each is the empty widget
// its pane holds until the window's own code fills it.
#pragma once
#include <QWidget>

class CmdEdit : public QWidget {
  Q_OBJECT
 public:
  explicit CmdEdit(QWidget *parent = nullptr) : QWidget(parent) {
    setObjectName("NvCommand");
    setFocusPolicy(Qt::StrongFocus);
  }
};

class ReviewView : public QWidget {
  Q_OBJECT
 public:
  explicit ReviewView(QWidget *parent = nullptr) : QWidget(parent) {
    setObjectName("NvReview");
    setFocusPolicy(Qt::StrongFocus);
  }
};

class VariableView : public QWidget {
  Q_OBJECT
 public:
  explicit VariableView(QWidget *parent = nullptr) : QWidget(parent) {
    setObjectName("NvVars");
    setFocusPolicy(Qt::StrongFocus);
  }
};
