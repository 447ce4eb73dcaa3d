// The program's window icons, drawn rather than loaded: each is a picture on
// a grid of 16 units, painted at the sizes window managers and task bars
// ask for.  The main icon is a bar chart on a blue tile; the others are a
// small window whose title band and contents say what it holds.
#include "frontend/shell/appicons.h"

#include <QApplication>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

using Painter = void (*)(QPainter &);

const QColor INK(0x20, 0x20, 0x20);
const QColor BLUE(0x1f, 0x4e, 0x8c);

// A window outline with its title band in the colour and a body of the
// other colour.
void window_frame(QPainter &p, const QColor &band, const QColor &body) {
  p.setPen(Qt::NoPen);
  p.fillRect(QRectF(1, 1, 14, 14), body);
  p.fillRect(QRectF(1, 1, 14, 4), band);
  p.setPen(QPen(INK, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
}

// Rows of text as short strokes.
void text_rows(QPainter &p, const QColor &ink, double left, const double *lengths, int n) {
  p.setPen(QPen(ink, 1));
  for (int i = 0; i < n; ++i) p.drawLine(QPointF(left, 7.5 + 2 * i), QPointF(left + lengths[i], 7.5 + 2 * i));
}

void paint_main(QPainter &p) {
  p.setPen(Qt::NoPen);
  p.setBrush(BLUE);
  p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3, 9, 2.5, 4));
  p.drawRect(QRectF(6.75, 6, 2.5, 7));
  p.drawRect(QRectF(10.5, 3, 2.5, 10));
  p.setPen(QPen(QColor(0xf0, 0xc0, 0x30), 1.2));
  p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 13.5));
}

void paint_viewer(QPainter &p) {
  window_frame(p, QColor(0x80, 0x80, 0x80), Qt::white);
  const double rows[] = {8, 6, 8, 4};
  text_rows(p, QColor(0x30, 0x50, 0xa0), 3.5, rows, 4);
}

// A sheet of cells under a header row.
void grid(QPainter &p, const QColor &header) {
  p.setPen(Qt::NoPen);
  p.fillRect(QRectF(1, 1, 14, 14), Qt::white);
  p.fillRect(QRectF(1, 1, 14, 4), header);
  p.fillRect(QRectF(1, 1, 4, 14), header.lighter(160));
  p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
  for (double x : {5.5, 10.5}) p.drawLine(QPointF(x, 1), QPointF(x, 15));
  for (double y : {5.5, 8.5, 11.5}) p.drawLine(QPointF(1, y), QPointF(15, y));
  p.setPen(QPen(INK, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
}

void paint_data_editor(QPainter &p) {
  grid(p, QColor(0x30, 0x70, 0xc0));
  // The current cell, being typed over.
  p.setPen(QPen(QColor(0xd0, 0x30, 0x20), 1));
  p.setBrush(QColor(0xff, 0xe0, 0x80));
  p.drawRect(QRectF(6, 9, 4, 2));
}

void paint_data_browser(QPainter &p) {
  grid(p, QColor(0x30, 0xa0, 0x50));
  // A lens over the cells: looked at, not changed.
  p.setPen(QPen(INK, 1.5));
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawEllipse(QPointF(9, 9), 3.2, 3.2);
  p.drawLine(QPointF(11.4, 11.4), QPointF(14.5, 14.5));
}

void paint_float_results(QPainter &p) {
  window_frame(p, QColor(0x30, 0x30, 0x30), Qt::black);
  const double rows[] = {7, 9, 5, 8};
  text_rows(p, QColor(0x40, 0xe0, 0x40), 3, rows, 4);
}

void paint_review(QPainter &p) {
  window_frame(p, QColor(0xc0, 0x80, 0x20), Qt::white);
  const double rows[] = {9, 9, 9, 9};
  text_rows(p, QColor(0x60, 0x60, 0x60), 3, rows, 4);
}

void paint_variables(QPainter &p) {
  window_frame(p, QColor(0x30, 0xa0, 0x50), Qt::white);
  const double names[] = {3, 3, 3, 3}, labels[] = {5, 4, 5, 3};
  text_rows(p, QColor(0x20, 0x60, 0x30), 3, names, 4);
  text_rows(p, QColor(0x80, 0x80, 0x80), 7.5, labels, 4);
}

void paint_command(QPainter &p) {
  window_frame(p, QColor(0x30, 0x70, 0xc0), Qt::white);
  // A prompt and a caret.
  p.setPen(QPen(INK, 1.2));
  p.drawPolyline(QPolygonF({QPointF(3.5, 7.5), QPointF(6, 10), QPointF(3.5, 12.5)}));
  p.drawLine(QPointF(8, 12.5), QPointF(12, 12.5));
}

struct IconRow {
  int id;
  Painter paint;
};
constexpr IconRow ICONS[] = {
    {ICON_MAIN, paint_main},
    {ICON_VIEWER, paint_viewer},
    {ICON_DATA_EDITOR, paint_data_editor},
    {ICON_DATA_BROWSER, paint_data_browser},
    {ICON_FLOAT_RESULTS, paint_float_results},
    {ICON_REVIEW_PANE, paint_review},
    {ICON_VARIABLES_PANE, paint_variables},
    {ICON_COMMAND_PANE, paint_command},
};

QIcon make_icon(Painter paint) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The smallest size keeps its strokes on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, size > 16);
    p.scale(size / 16.0, size / 16.0);
    paint(p);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace

QIcon app_icon(int id) {
  // Kept for the life of the process: pictures may not outlive the
  // application object, so the table is never destroyed.
  static auto *made = new QMap<int, QIcon>;
  Painter paint = paint_main;
  for (const IconRow &r : ICONS)
    if (r.id == id) paint = r.paint;
  if (paint == paint_main) id = ICON_MAIN;
  auto it = made->find(id);
  if (it == made->end()) it = made->insert(id, make_icon(paint));
  return *it;
}

void app_icon_install() { QApplication::setWindowIcon(app_icon(ICON_MAIN)); }
