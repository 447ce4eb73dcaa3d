// Painting helpers that the Viewer's pane and the Results pane share: the
// colour of a style class, the pen and font variants painting and printing
// use.
#pragma once
#include <QColor>
#include <QFont>
#include <QPen>

struct OutputPane;

// The colour the pane's scheme gives style class cls (0 the background).
QColor pane_class_colour(const OutputPane *pane, int cls);
// A solid pen of width 1 in the colour.
QPen pane_pen(const QColor &colour);
// The font with italic, bold (weight 700) or underline on as asked.
QFont font_variant(const QFont &font, bool italic, bool bold, bool underline);
