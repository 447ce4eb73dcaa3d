// The shared items of the text panes' context menus.
#include "frontend/viewer/panemenu.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <string>

#include "engine/output/panecopy.h"
#include "frontend/shell/textcodec.h"

// Builds the context menu items that text panes share and puts a pane's text, HTML or picture on
// the clipboard. Items made here run through a queued connection, after the triggering click has
// been handled, and are dropped if the context object dies first; those from pane_menu_item call
// their command directly with their id.
QAction *menu_item_after_click(QMenu *menu, const QString &text, QObject *context,
                               const std::function<void()> &fn) {
  QAction *a = menu->addAction(text);
  QObject::connect(a, &QAction::triggered, context, fn, Qt::QueuedConnection);
  return a;
}

// The action keeps its own copy of command, so the caller's may go away before the click.
void pane_menu_item(QMenu *menu, const char *text, int id, bool enabled,
                    const std::function<void(int)> &command) {
  QAction *a = menu->addAction(text, [command, id] { command(id); });
  a->setEnabled(enabled);
  a->setData(id);
}

void pane_menu_copy_items(QMenu *menu, bool selection, const std::function<void(int)> &command) {
  pane_menu_item(menu, selection ? "&Copy Text\tCtrl+C" : "&Copy\tCtrl+C", 146, selection, command);
  pane_menu_item(menu, "Copy &Table", 131, selection, command);
  pane_menu_item(menu, "Copy Table as &HTML", 171, selection, command);
  pane_menu_item(menu, "Copy as Picture", 163, selection, command);
}

void pane_menu_tail_items(QMenu *menu, const std::function<void(int)> &command) {
  pane_menu_item(menu, "P&references...", 0xF800, true, command);
  pane_menu_item(menu, "&Font...", 0xF200, true, command);
  menu->addSeparator();
  pane_menu_item(menu, "&Print...", 150, true, command);
}

// When nothing can be built, the clipboard keeps its former content.
void pane_copy_to_clipboard(OutputPane *pane, int kind) {
  std::string bytes;
  if (!pane_copy_build(pane, kind, &bytes)) return;
  if (kind != COPY_HTML) {
    QGuiApplication::clipboard()->setText(text_to_qstring(bytes));
    return;
  }
  // The clipboard takes ownership of the data, so it is not deleted here.
  auto *md = new QMimeData;
  md->setHtml(text_to_qstring(html_clip_fragment(bytes)));
  QGuiApplication::clipboard()->setMimeData(md);
}

// The picture is offered both as an image and as PNG bytes, so a program that asks for either form
// can paste it.
void pane_picture_to_clipboard(const QImage &image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  auto *md = new QMimeData;
  md->setImageData(image);
  md->setData("image/png", png);
  QGuiApplication::clipboard()->setMimeData(md);
}
