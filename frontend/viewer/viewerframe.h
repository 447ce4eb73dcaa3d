// The Viewer's window: a frame with its toolbar band (image and text
// buttons, command box, search-mode button, search box), the page pane,
// the find bar and the status bar, over the engine's Viewer record.
#pragma once
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QColor>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QWidget>
#include <string>

#include "viewer/viewerset.h"

class QMenu;
class ViewerFrame;

// The page: the laid-out lines of the Viewer's store painted below a top
// margin, the selection highlighted, links followed by clicks.
class ViewerPane : public QAbstractScrollArea {
  Q_OBJECT
 public:
  ViewerPane(ViewerFrame *frame, Viewer *viewer);
  void sync();
  int char_width() const { return char_w_; }
  int row_height() const { return row_h_; }
  bool has_back_buffer() const { return !back_.isNull(); }
  // The colour behind every occurrence of the find phrase while Highlight
  // is on (the selection, the current match among them, keeps its own).
  static QColor occurrence_colour() { return QColor(255, 238, 110); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // The line and column of a viewport point; false outside the text.
  bool cell_at(const QPoint &pos, int32_t *line, int32_t *col) const;
  ViewerFrame *frame_;
  Viewer *v_;
  QFont font_;
  int ascent_ = 10, char_w_ = 8, row_h_ = 12;
  QPixmap back_;
  bool syncing_ = false;
};

// The find bar: phrase box, Find Next and Find Previous, the two options
// and a close button, 26 pixels high.
class FindBar : public QWidget {
  Q_OBJECT
 public:
  FindBar(ViewerFrame *frame, Viewer *viewer);
  QLineEdit *phrase() const { return phrase_; }
  QPushButton *next() const { return next_; }
  QPushButton *previous() const { return previous_; }
  void sync();

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  Viewer *v_;
  ViewerFrame *frame_;
  QToolButton *close_;
  QLineEdit *phrase_;
  QPushButton *next_, *previous_;
  QCheckBox *highlight_, *match_case_;
};

class ViewerFrame : public QWidget {
  Q_OBJECT
 public:
  explicit ViewerFrame(Viewer *viewer, QWidget *parent = nullptr);
  ~ViewerFrame() override;
  static ViewerFrame *of(const Viewer *viewer);
  Viewer *viewer() const { return v_; }
  ViewerPane *pane() const { return pane_; }
  FindBar *find_bar() const { return find_; }
  QLineEdit *command_box() const { return command_; }
  QLineEdit *search_box() const { return search_; }
  QToolButton *search_mode() const { return mode_; }
  QStatusBar *status_bar() const { return status_; }
  QAbstractButton *button(int command) const;
  // The record changed: buttons, find bar, status, layout and the page.
  void sync();
  // The toolbar, menu and key commands of the Viewer.
  void command(int id);
  // The context menu for a click at pane point (line, column; -1 off the
  // text).
  QMenu *build_context_menu(int32_t line, int32_t col);
  // Keys of the frame and its pane; true when handled.
  bool handle_key(QKeyEvent *event);
  // Runs the link at a cell: in a new Viewer when asked.
  void follow_link(int32_t line, int32_t col, bool new_viewer);
  // The edit context menu of the command or search box.
  QMenu *build_box_menu(QLineEdit *box);
  // The search-mode menu with the current mode checked.
  QMenu *build_search_menu();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void layout_children();
  // A box's edit command (102 select all, 103 clear, 146 copy, 147 paste,
  // 166 cut); a paste that does not fit the box does nothing.
  void box_command(QLineEdit *box, int id);
  Viewer *v_;
  ViewerPane *pane_;
  FindBar *find_;
  QLineEdit *command_, *search_;
  QToolButton *mode_;
  QStatusBar *status_;
  QAbstractButton *buttons_[VB_COUNT] = {};
  int32_t click_line_ = -1, click_col_ = -1;
  std::string shown_command_;  // what the command box was last given
};

// Makes the Viewer windows follow their records (the engine's change hook).
void viewerframe_install();
