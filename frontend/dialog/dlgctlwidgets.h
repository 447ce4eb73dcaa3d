// The controls of dialog pages on widgets: text fields, buttons, check
// boxes that never toggle themselves, frames, the three forms of combo box
// (the regular one an edit field over an always-open list) and list boxes.
#pragma once
#include <QWidget>

#include "w/uicontrols.h"

class QLineEdit;
class QListWidget;

// The always-open form of a combo box: an edit field, at most 20 pixels
// high, over a list that stays shown in the rest of the rectangle.
class OpenCombo : public QWidget {
 public:
  OpenCombo(QWidget *parent, const QRect &r);
  QLineEdit *edit;
  QListWidget *list;
};

const UiControlOps *qdlg_control_ops();
