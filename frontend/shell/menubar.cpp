// The console layer's menus shown as Qt menus.  The model is the console
// layer's; these widgets are rebuilt from it and hold no state of their own.
#include "frontend/shell/menubar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <map>

#include "frontend/shell/mainframe.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/menutable.h"

namespace {

// Turns menu nodes into Qt widgets on demand and runs the modal boxes of the shell. A QMenu is
// made the first time a submenu item or a tracked popup needs it and is then kept by id in this
// map, while the attached bar is held apart in bar_widget and bar_id. When items change,
// qmenu_changed empties and refills the existing widget, so pointers to it held elsewhere stay
// good. A chosen action passes only its item id to dispatch_menu_command. The file, exit and about
// boxes share none of this state.
std::map<UiId, QPointer<QMenu>> qmenus;
QPointer<QMenuBar> bar_widget;
UiId bar_id = 0;

// Declared ahead because fill_actions and make call each other, once per level of submenu.
QMenu *make(UiId menu);

void fill_actions(QWidget *w, UiId menu) {
  const MenuNode *n = menu_node(menu);
  if (!n) return;
  for (const MenuItem &it : n->items) {
    if (it.separator) {
      auto *s = new QAction(w);
      s->setSeparator(true);
      w->addAction(s);
      continue;
    }
    if (it.submenu) {
      // A submenu that already has a widget comes back as it is; its own items are refilled only
      // by a qmenu_changed for its id.
      QMenu *m = make(it.submenu);
      if (!m) continue;
      m->setTitle(text_to_qstring(it.text));
      m->menuAction()->setEnabled(it.enabled);
      w->addAction(m->menuAction());
      continue;
    }
    auto *a = new QAction(text_to_qstring(it.text), w);
    a->setData(it.id);
    a->setEnabled(it.enabled);
    if (it.checked) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    // Copied out because `it` refers into the node's item list, which may have changed by the time
    // the action fires.
    const int id = it.id;
    QObject::connect(a, &QAction::triggered, [id] { dispatch_menu_command(0, id, 0); });
    w->addAction(a);
  }
}

void refill(QWidget *w, UiId menu) {
  for (QAction *a : w->actions()) {
    w->removeAction(a);
    // A submenu's action belongs to its QMenu, which stays in qmenus for make to hand out again,
    // so only plain items and separators are deleted. Deletion is deferred because the refill may
    // run from within the action's own triggered signal.
    if (a->parent() == w && !a->menu()) a->deleteLater();
  }
  fill_actions(w, menu);
}

QMenu *make(UiId menu) {
  auto it = qmenus.find(menu);
  if (it != qmenus.end() && it->second) return it->second;
  if (!menu_node(menu)) return nullptr;
  auto *m = new QMenu(MainFrame::instance());
  m->setProperty("nvmenu", menu);
  QObject::connect(m, &QMenu::aboutToShow, [menu] { menu_on_popup(menu); });
  // Entered before filling, so a menu met again among its own descendants finds this widget
  // instead of recursing without end.
  qmenus[menu] = m;
  fill_actions(m, menu);
  return m;
}

}  // namespace

void open_and_wait(QDialog &d) { (void)run_box(&d); }

// Only looks up and never builds; the result is also null once Qt has destroyed the widget.
QMenu *qmenu_of(UiId menu) {
  auto it = qmenus.find(menu);
  return it == qmenus.end() ? nullptr : it->second.data();
}

QMenuBar *qmenu_bar() { return bar_widget; }

void qmenu_changed(UiId menu) {
  if (menu == bar_id && bar_widget) {
    refill(bar_widget, menu);
    return;
  }
  auto it = qmenus.find(menu);
  if (it == qmenus.end() || !it->second) return;
  // The node is gone: the entry goes with the widget, so a later menu with the same id starts
  // afresh.
  if (!menu_node(menu)) {
    it->second->deleteLater();
    qmenus.erase(it);
    return;
  }
  refill(it->second, menu);
}

void qmenu_attach(UiId bar) {
  MainFrame *f = MainFrame::instance();
  if (!f) return;
  // Attaching the same bar again only refills it. For another id, setMenuBar takes ownership of
  // the new bar and disposes of the old one.
  if (!bar_widget || bar_id != bar) {
    bar_widget = new QMenuBar(f);
    bar_id = bar;
    f->setMenuBar(bar_widget);
  }
  refill(bar_widget, bar);
  bar_widget->update();
}

void qmenu_track(UiId menu, int x, int y, int align) {
  QMenu *m = make(menu);
  if (!m) return;
  const QSize s = m->sizeHint();
  // With x 300 and a width of 120, align 0 centres the menu at left 240, align 2 ends it at x from
  // left 180, and other values start it at 300.
  const int left = align == 0 ? x - s.width() / 2 : align == 2 ? x - s.width() : x;
  // popup returns at once, so the loop after it pumps events until the menu hides, which makes the
  // call blocking.
  m->popup(QPoint(left, y));
  while (m->isVisible()) ui().pump(true);
}

// The window a file dialog belongs to: the program's window that asked,
// which is the active one (an editor's or graph frame's Open and Save come
// from their own menus and keys), else the main window.  The window manager
// keeps the dialog over that window without raising another.
static QWidget *file_dialog_owner() {
  QWidget *w = QApplication::activeWindow();
  // Popups and tooltips are passed over because they are short-lived and would make poor owners
  // for a dialog.
  if (w && w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)) return w;
  return MainFrame::instance();
}

bool qfile_dialog(const UiFileDialogRequest &req, UiFileDialogResult *out) {
  QFileDialog d(file_dialog_owner(), text_to_qstring(req.title), text_to_qstring(req.folder));
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setObjectName("FileDialog");
  d.setAcceptMode(req.kind == UI_FILE_SAVE ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The first match wins: a folder request ignores `multiple`, and `multiple` implies existing
  // files whatever must_exist says.
  if (req.kind == UI_FILE_FOLDER)
    d.setFileMode(QFileDialog::Directory);
  else if (req.multiple)
    d.setFileMode(QFileDialog::ExistingFiles);
  else if (req.must_exist)
    d.setFileMode(QFileDialog::ExistingFile);
  else
    d.setFileMode(QFileDialog::AnyFile);
  if (!req.overwrite_prompt) d.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const auto &[desc, pattern] : req.filters) {
    // A description that does not hold its pattern ("Nuvra Data (*.dta)")
    // gets it in parentheses, the patterns of a list separated by blanks.
    QString f = text_to_qstring(desc);
    // For example, "Text" with "*.txt;*.csv" becomes "Text (*.txt *.csv)", the form Qt parses
    // patterns from.
    if (!f.contains('(') && !pattern.empty())
      f += " (" + text_to_qstring(pattern).replace(';', ' ') + ")";
    filters << f;
  }
  if (!filters.isEmpty()) d.setNameFilters(filters);
  if (!req.default_ext.empty()) d.setDefaultSuffix(text_to_qstring(req.default_ext));
  // A name with a wildcard is a pattern, not a file, so it is not preselected.
  if (!req.initial_name.empty() && req.initial_name.find('*') == std::string::npos)
    d.selectFile(text_to_qstring(req.initial_name));
  open_and_wait(d);
  // On cancel `out` is left untouched.
  if (d.result() != QDialog::Accepted) return false;
  out->paths.clear();
  for (const QString &f : d.selectedFiles()) out->paths.push_back(text_from_qstring(f));
  // The zero-based position in req.filters; indexOf gives -1 when nothing matches, which becomes
  // 0.
  out->filter = std::max(0, (int)filters.indexOf(d.selectedNameFilter()));
  return !out->paths.empty();
}

// Returns 6 for save, 7 for don't save and 2 for cancel, the same numbers the buttons carry as
// object names. Null texts are shown as empty.
int qexit_save_dialog(const char *message, const char *caption) {
  QApplication::beep();
  QMessageBox box(QMessageBox::Warning, text_to_qstring(caption ? caption : ""),
                  text_to_qstring(message ? message : ""), QMessageBox::NoButton,
                  MainFrame::instance());
  box.setObjectName("EXITSAVEDLG");
  QPushButton *save = box.addButton("&Save", QMessageBox::AcceptRole);
  QPushButton *dont = box.addButton("&Don't Save", QMessageBox::DestructiveRole);
  QPushButton *cancel = box.addButton("Cancel", QMessageBox::RejectRole);
  save->setObjectName("6");
  dont->setObjectName("7");
  cancel->setObjectName("2");
  box.setWindowModality(Qt::ApplicationModal);
  if (!run_box(&box)) return 2;
  QAbstractButton *b = box.clickedButton();
  // A null or unexpected button counts as cancel, so only an explicit choice lets the caller go
  // on.
  return b == save ? 6 : b == dont ? 7 : 2;
}

void qabout_box(const char *product, const char *total, const char *avail) {
  QDialog d(MainFrame::instance());
  d.setObjectName("AboutBox");
  d.setWindowTitle("About Nuvra");
  auto *layout = new QVBoxLayout(&d);
  layout->addWidget(new QLabel(text_to_qstring(product), &d));
  auto *form = new QFormLayout;
  auto *t = new QLabel(text_to_qstring(total), &d);
  auto *a = new QLabel(text_to_qstring(avail), &d);
  t->setObjectName("total");
  a->setObjectName("avail");
  form->addRow("Total physical memory:", t);
  form->addRow("Available physical memory:", a);
  layout->addLayout(form);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  layout->addWidget(buttons);
  d.setWindowModality(Qt::ApplicationModal);
  // The dialog lives on the stack and owns its widgets, so this must block until it is dismissed.
  open_and_wait(d);
}
