// The commands of a graph window in the windows: Save and Save As through
// the Save Graph dialog (the files come from the headless writers), Copy
// to the clipboard as PNG, SVG and a metafile, and Print through the print
// dialog or into a PDF file.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

struct GraphContext;
class QPrinter;
class QMimeData;
class QWidget;

// The clipboard's picture of the graph (the caller owns it): image/png of
// the back buffer, image/svg+xml, and image/emf or image/wmf by the copy
// setting.
QMimeData *graphwin_copy_data(GraphContext *ctx);
void graphwin_copy(GraphContext *ctx);
// The graph replayed with the printer settings onto one page of printer,
// with the "Printing" progress dialog up meanwhile; false when nothing
// could be drawn or Cancel stopped the replay (no page then, and
// print_cancelled set).  drawn is set afterwards.
bool graphwin_print_to(GraphContext *ctx, QPrinter *printer);
// Called with the progress dialog each time a print's replay looks for
// its Cancel (tests press it here).
class QDialog;
extern void (*graphwin_print_poll_tap)(QDialog *progress);
// The print dialog, then the page.
void graphwin_print(GraphContext *ctx, QWidget *owner);
// The back buffer as an image over its pixels (valid while it lives; null
// without one).
QImage graphwin_backbuffer_image(GraphContext *ctx);
// "The graph could not be recorded" at (20, 20), in black.
class QPainter;
void graphwin_paint_unrecorded(QPainter *p);
// The writers of the Save Graph dialog's picture formats (PNG, TIFF, WMF
// and EMF, the same bytes as the batch converters'), and the main menus'
// Save Graph and Print Graph over the current graph shown in a window.
void graphwin_register_writers();
