// Colours, pens and font variants of the text panes.
#include "frontend/viewer/panepaint.h"

#include <QWidget>
#include <algorithm>

#include "engine/output/layout.h"
#include "engine/output/pane.h"
#include "engine/session/settings.h"

QColor pane_class_colour(const OutputPane *pane, int cls) {
  const PaneClassStyle &st = pane->styles[std::clamp(cls, 0, PANE_CLASSES - 1)];
  return QColor(std::clamp(st.red, 0, 255), std::clamp(st.green, 0, 255), std::clamp(st.blue, 0, 255));
}

QPen pane_pen(const QColor &colour) {
  QPen pen(colour);
  pen.setWidth(1);
  pen.setStyle(Qt::SolidLine);
  return pen;
}

QFont font_variant(const QFont &font, bool italic, bool bold, bool underline) {
  QFont f(font);
  if (italic) f.setItalic(true);
  if (bold) f.setWeight(QFont::Bold);
  if (underline) f.setUnderline(true);
  return f;
}

bool pane_draw_box_char(QPainter *p, const PaneCell &cell, int x, int y, unsigned char ch) {
  const BoxChar *box = box_char(ch);
  if (!box) return false;
  // Lines from the centre to the sides the piece joins at, each to the
  // cell's last pixel on that side, so that they meet the lines of the
  // cells next to it; horizontal ones at the font's mid-height.
  const int right = x + cell.width - 1, bottom = y + cell.height - 1;
  const int mx = x + cell.width / 2, my = y + cell.font_height / 2;
  p->save();
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setPen(pane_pen(p->pen().color()));
  if (box->sides & BOX_LEFT) p->drawLine(x, my, mx, my);
  if (box->sides & BOX_RIGHT) p->drawLine(mx, my, right, my);
  if (box->sides & BOX_UP) p->drawLine(mx, y, mx, my);
  if (box->sides & BOX_DOWN) p->drawLine(mx, my, mx, bottom);
  p->restore();
  return true;
}

PanePainter::PanePainter(QWidget *viewport, QPixmap *back, const QRect &rect)
    : out_(viewport), p_(&out_), back_(back), rect_(rect) {
  // The back buffer follows `doublebuffer` at every paint.
  if (doublebuffer && back->size() != viewport->size()) *back = QPixmap(viewport->size());
  if (!doublebuffer) *back = QPixmap();
  if (!back->isNull()) {
    buffered_.begin(back);
    p_ = &buffered_;
  }
}

PanePainter::~PanePainter() {
  if (p_ != &buffered_) return;
  buffered_.end();
  out_.drawPixmap(rect_, *back_, rect_);
}
