// The Variables window: a tree view in report form over the console layer's
// Variables rows.  The rows, the refresh, the click target and the actions
// are w/varwin's; this file shows the rows and passes on the list's keys,
// clicks and menu.
#include <QAbstractTableModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "frontend/shell/consolewindows.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "frontend/viewer/panemenu.h"
#include "w/bridge.h"
#include "w/fontprefs.h"
#include "w/keyqueue.h"
#include "w/uibackend.h"
#include "w/uicontrols.h"
#include "w/varwin.h"

namespace {

VariableView *the_view = nullptr;

class VarModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex &parent) const override {
    return parent.isValid() ? 0 : (int)varwin_rows().size();
  }
  int columnCount(const QModelIndex &) const override { return VARWIN_COLUMNS; }
  QVariant data(const QModelIndex &index, int role) const override {
    const auto &rows = varwin_rows();
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= (int)rows.size()) return {};
    const VarRow &r = rows[(size_t)index.row()];
    switch (index.column()) {
      case 0: return text_to_qstring(r.name);
      case 1: return text_to_qstring(r.label);
      case 2: return text_to_qstring(r.type);
      default: return text_to_qstring(r.format);
    }
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char *const titles[] = {"Name", "Label", "Type", "Format"};
    return section >= 0 && section < VARWIN_COLUMNS ? QString(titles[section]) : QVariant();
  }
  void clear_begin() { beginResetModel(); }
  void clear_end() { endResetModel(); }
  void insert_begin(int a, int b) { beginInsertRows({}, a, b); }
  void insert_end() { endInsertRows(); }
  void changed(int r) { emit dataChanged(index(r, 0), index(r, VARWIN_COLUMNS - 1)); }
  void remove_begin(int a, int b) { beginRemoveRows({}, a, b); }
  void remove_end() { endRemoveRows(); }
};

VarModel *the_model = nullptr;

const VarObserver OBSERVER = {
    .clear_begin = [] { the_model->clear_begin(); },
    .clear_end = [] { the_model->clear_end(); },
    .insert_begin = [](int32_t a, int32_t b) { the_model->insert_begin(a, b); },
    .insert_end = [] { the_model->insert_end(); },
    .changed = [](int32_t r) { the_model->changed(r); },
    .remove_begin = [](int32_t a, int32_t b) { the_model->remove_begin(a, b); },
    .remove_end = [] { the_model->remove_end(); },
    .busy =
        [](bool on) {
          if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
          else QApplication::restoreOverrideCursor();
        },
};

// The text of a click target's window: an edit line or a plain-text edit.
const VarTextOps TEXT_OPS = {
    .get =
        [](UiId w) -> std::string {
          QObject *o = handle_object(w);
          if (auto *e = qobject_cast<QLineEdit *>(o)) return text_from_qstring(e->text());
          if (auto *e = qobject_cast<QPlainTextEdit *>(o)) return text_from_qstring(e->toPlainText());
          return "";
        },
    .set =
        [](UiId w, const char *t) {
          QObject *o = handle_object(w);
          if (auto *e = qobject_cast<QLineEdit *>(o)) {
            // A text the field cannot hold whole is refused, not cut.
            const QString text = text_to_qstring(t);
            if (text.size() > e->maxLength()) {
              if (ui().beep) ui().beep();
              return;
            }
            // Through the controls' own setter, so that a dialog's field
            // hears of the change and its value follows the text.
            if (ui().controls && ui().controls->set_text) ui().controls->set_text(w, t);
            else e->setText(text);
          } else if (auto *e = qobject_cast<QPlainTextEdit *>(o)) {
            e->setPlainText(text_to_qstring(t));
            e->moveCursor(QTextCursor::End);
          }
        },
    .focus =
        [](UiId w) {
          if (QWidget *x = handle_widget(w)) x->setFocus();
        },
};

class VariableList : public QTreeView {
 public:
  explicit VariableList(VariableView *view) : QTreeView(view), view_(view) {}

 protected:
  // The selection is settled once the button is up (a press on a
  // selected row changes it only then).
  void mouseReleaseEvent(QMouseEvent *e) override {
    QTreeView::mouseReleaseEvent(e);
    const QModelIndex i = currentIndex();
    varwin_click(view_->selected_rows(), i.isValid() ? i.row() : -1);
  }
  void keyPressEvent(QKeyEvent *e) override {
    if (view_->pane_close_key(e)) return;
    const int k = e->key();
    if (e->modifiers() & Qt::ControlModifier) return QTreeView::keyPressEvent(e);
    if (k == Qt::Key_Space) return varwin_space(view_->selected_rows());
    if (k == Qt::Key_Return || k == Qt::Key_Enter) return varwin_enter();
    if (!e->text().isEmpty() && e->text()[0].isPrint())
      return varwin_char(text_from_qstring(e->text()).c_str());
    QTreeView::keyPressEvent(e);
  }

 private:
  VariableView *view_;
};

}  // namespace

VariableView::VariableView(QWidget *parent)
    : ConsoleListWindow("NvVars", "Varwind", VARWIN_DEFAULT_WIDTH, VARWIN_COLUMNS, parent, VARWIN_WIDEST_TEXT,
                        VARWIN_FILL_COLUMN) {
  the_view = this;
  if (!the_model) the_model = new VarModel(qApp);
  varwin_set_observer(&OBSERVER);
  varwin_set_text_ops(&TEXT_OPS);
  auto *list = new VariableList(this);
  list->setObjectName("VariableList");
  attach_list(list, the_model);
  varwin_default_click_target();
  varwin_refresh();
}

VariableView::~VariableView() {
  if (the_view == this) {
    the_view = nullptr;
    varwin_set_observer(nullptr);
  }
}

VariableView *VariableView::instance() { return the_view; }

QMenu *VariableView::build_context_menu() {
  auto *m = new QMenu(this);
  const std::vector<int32_t> sel = selected_rows();
  // Drop's question waits in the engine's wait: each item runs after the click.
  auto add = [&](int id) {
    QAction *a = menu_item_after_click(m, text_to_qstring(varwin_menu_text(id, sel)), this,
                                       [this, id] { command(id); });
    a->setData(id);
    a->setEnabled(varwin_menu_enabled(id, sel));
  };
  for (int id : {VARWIN_RENAME, VARWIN_RELABEL, VARWIN_FORMAT, VARWIN_DROP}) add(id);
  m->addSeparator();
  add(VARWIN_NOTES_VAR);
  add(VARWIN_NOTES_DATA);
  m->addSeparator();
  add(VARWIN_FONT);
  return m;
}

void VariableView::command(int id) {
  if (id == VARWIN_RENAME || id == VARWIN_RELABEL || id == VARWIN_FORMAT) {
    // Once the menu is gone: a dialog may wait in the engine's own wait.
    QTimer::singleShot(0, [sel = selected_rows(), id] { varwin_dialog(id, sel); });
  } else if (id == VARWIN_DROP) {
    varwin_drop(selected_rows());
  } else if (id == VARWIN_FONT) {
    choose_font();
  } else if (id == VARWIN_NOTES_VAR || id == VARWIN_NOTES_DATA) {
    // Once the menu is gone: the editor waits in the engine's own wait.
    QTimer::singleShot(0, [sel = selected_rows(), data = id == VARWIN_NOTES_DATA] {
      varwin_notes(sel, data);
    });
  }
}
