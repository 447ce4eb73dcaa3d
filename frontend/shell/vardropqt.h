// The variable drop-down on screen: a field host with its drop button at
// the right end, and the pop-up list of variable names painted by hand.
// The rules (when it opens, its size, keys and rows) are w/vardrop's.
#pragma once
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "w/vardrop.h"

class QPushButton;

class VarDropList : public QWidget {
 public:
  VarDropList();
  // Opens under (or above) the host for its edit; false when refused.
  bool open_for(QWidget *host, QLineEdit *edit, bool varname_field,
                std::function<void(const std::string &)> deliver);
  void close_list();
  const VarDrop &state() const { return d_; }
  int row_height() const { return row_h_; }
  QScrollBar *scroll_bar() const { return bar_; }

 protected:
  void paintEvent(QPaintEvent *) override;
  void keyPressEvent(QKeyEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void hideEvent(QHideEvent *e) override;

 private:
  int64_t row_at(QPoint p) const;
  void choose(int64_t r);
  void sync_bar();
  VarDrop d_;
  int row_h_ = 14;
  QScrollBar *bar_;
  QTimer hover_;
  QLineEdit *edit_ = nullptr;
  bool varname_ = true;
  std::function<void(const std::string &)> deliver_;
};

// The pop-up, one for the whole program.
VarDropList *vardrop_list();

// A variable field: an edit with the drop button at its right end, 17
// dialog units wide scaled to the screen.
class VarFieldHost : public QWidget {
 public:
  VarFieldHost(bool varname_field, QWidget *parent);
  QLineEdit *edit() const { return edit_; }
  QPushButton *button() const { return button_; }
  // Opens the list for this field.
  bool drop_down();

 protected:
  void resizeEvent(QResizeEvent *) override;

 private:
  void deliver(const std::string &text);
  bool varname_;
  QLineEdit *edit_;
  QPushButton *button_;
};
