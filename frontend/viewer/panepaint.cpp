// Colours, pens and font variants of the text panes.
#include "frontend/viewer/panepaint.h"

#include <algorithm>

#include "engine/output/pane.h"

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
