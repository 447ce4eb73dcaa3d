// Painting helpers that the Viewer's pane and the Results pane share: the
// colour of a style class, the pen and font variants painting and printing
// use.
#pragma once
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPixmap>

class QWidget;

struct OutputPane;

// The colour the pane's scheme gives style class cls (0 the background).
QColor pane_class_colour(const OutputPane *pane, int cls);
// A solid pen of width 1 in the colour.
QPen pane_pen(const QColor &colour);
// The font with italic, bold (weight 700) or underline on as asked.
QFont font_variant(const QFont &font, bool italic, bool bold, bool underline);

// The cells of a text pane's rows in the pane's font: width and height
// (the row, line gap included), and the font's own height.
struct PaneCell {
  int width, height, font_height;
};
// Draws a character of a line-drawing run in the cell whose top-left
// corner is x, y, in the painter's pen: its box-drawing character as
// lines from the cell's centre to the sides it joins at, so that they meet
// those of the cells around it.  False for a character that is drawn as
// itself.
bool pane_draw_box_char(QPainter *p, const PaneCell &cell, int x, int y, unsigned char ch);

// The painter of a text pane's paint event: onto the back buffer while
// `doublebuffer` is on (made again at the viewport's size), else onto the
// viewport itself; the end of its life copies the buffer to the screen.
class PanePainter {
 public:
  PanePainter(QWidget *viewport, QPixmap *back, const QRect &rect);
  ~PanePainter();
  QPainter *operator->() { return p_; }
  QPainter *painter() { return p_; }

 private:
  QPainter out_, buffered_;
  QPainter *p_;
  QPixmap *back_;
  QRect rect_;
};
