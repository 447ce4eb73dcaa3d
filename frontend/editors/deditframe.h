// The Data Editor's windows: the frame with its button bar, the current-cell
// label and the cell edit box, and the grid, a scroll area whose pixels are
// kept in an image that the session draws into through a painter.
#pragma once
#include <QAbstractScrollArea>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <vector>

#include "editors/dedit.h"

class DeditGridWidget : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit DeditGridWidget(QWidget *parent);
  // The grid's pixels as the screen shows them.
  QImage &surface() { return surface_; }
  const QFont &gridFont() const { return font_; }
  void setGridFont(const QFont &f);
  void invalidateRect(const QRect &r);
  void scrollPixels(int dx, int dy, const QRect &r);
  void setBars(int hmax, int hpos, int vmax, int vpos);

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseDoubleClickEvent(QMouseEvent *) override;
  void mouseMoveEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void wheelEvent(QWheelEvent *) override;
  void keyPressEvent(QKeyEvent *) override;
  void keyReleaseEvent(QKeyEvent *) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void barAction(bool vertical, int action);
  QImage surface_;
  QImage back_;  // the back buffer while `doublebuffer` is on
  QRegion dirty_;
  QFont font_;
  bool setting_bars_ = false;
};

class DeditFrame : public QWidget {
  Q_OBJECT
 public:
  DeditFrame(QWidget *owner, const QString &title, bool editing);
  DeditGridWidget *grid() { return grid_; }
  QLineEdit *editBox() { return edit_; }
  std::vector<QPushButton *> &buttons() { return buttons_; }
  void setLabel(int x, int y, const QString &text);
  // A key of the grid or the frame: the session's, or the edit box's.
  void handleKey(QKeyEvent *e, bool release);
  bool closing = false;  // the session destroys the frame itself

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;
  void moveEvent(QMoveEvent *) override;
  void closeEvent(QCloseEvent *) override;
  void contextMenuEvent(QContextMenuEvent *) override;
  void keyPressEvent(QKeyEvent *e) override { handleKey(e, false); }
  void keyReleaseEvent(QKeyEvent *e) override { handleKey(e, true); }
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // The frame's outer rectangle as the session's placement.
  void store_placement();
  DeditGridWidget *grid_;
  QLineEdit *edit_;
  std::vector<QPushButton *> buttons_;
  int label_x_ = 0, label_y_ = 0;
  QString label_;
  bool editing_;
  bool forwarding_key_ = false;  // a key is on its way to the cell box
};

// A painter drawing the grid into an image in the font (clipped to clip
// when given), as the grid's own repaints do.
std::unique_ptr<DeditPainter> dedit_qt_image_painter(QImage *image, const QFont &font,
                                                     const QRegion *clip = nullptr);
// The Variable Properties dialog (EDITVARS) and a popup menu of the
// session's items; both wait through the engine's wait.
int dedit_qt_varprops(QWidget *owner, DeditVarProps *props);
int dedit_qt_menu(QWidget *owner, const std::vector<DeditMenuItem> &items, const QPoint &at);
// The session's host over these windows; set by the Qt back end.
const DeditHost *dedit_qt_host();
// The frame of the running session, null without one.
DeditFrame *dedit_qt_frame();
