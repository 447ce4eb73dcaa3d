// The Review window: a tree view in report form over the console layer's
// Review rows.  The rows, their numbers, colours and actions are w/review's;
// this file only shows them and turns the list's keys, clicks and menu into
// its operations.
#include <QAbstractTableModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "engine/interp/pipeline.h"
#include "frontend/editors/doeframe.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "frontend/viewer/panemenu.h"
#include "w/bridge.h"
#include "w/fontprefs.h"
#include "w/keyqueue.h"
#include "w/review.h"

namespace {

ReviewView *the_view = nullptr;

class ReviewModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex &parent) const override {
    return parent.isValid() ? 0 : (int)review_rows().size();
  }
  int columnCount(const QModelIndex &) const override { return REVIEW_COLUMNS; }
  QVariant data(const QModelIndex &index, int role) const override {
    const auto &rows = review_rows();
    if (!index.isValid() || index.row() >= (int)rows.size()) return {};
    const ReviewRow &r = rows[(size_t)index.row()];
    switch (role) {
      case Qt::DisplayRole:
        if (index.column() == 0) return QString::number(r.number);
        return text_to_qstring(index.column() == 1 ? r.command : r.rc);
      case Qt::ForegroundRole: {
        const uint32_t c = review_row_colour(index.row());
        return QColor((int)(c >> 16 & 0xFF), (int)(c >> 8 & 0xFF), (int)(c & 0xFF));
      }
      case Qt::BackgroundRole: return QColor(Qt::white);
      default: return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char *const titles[] = {"", "Command", "_rc"};
    return section >= 0 && section < REVIEW_COLUMNS ? QString(titles[section]) : QVariant();
  }
  // The observer's calls reach the protected notifications through these.
  void insert_begin(int row) { beginInsertRows({}, row, row); }
  void insert_end() { endInsertRows(); }
  void remove_begin(int a, int b) { beginRemoveRows({}, a, b); }
  void remove_end() { endRemoveRows(); }
  void changed(int a, int b) { emit dataChanged(index(a, 0), index(b, REVIEW_COLUMNS - 1)); }
  void reset_begin() { beginResetModel(); }
  void reset_end() { endResetModel(); }
};

ReviewModel *the_model = nullptr;

const ReviewObserver OBSERVER = {
    .insert_begin = [](int32_t r) { the_model->insert_begin(r); },
    .insert_end = [] { the_model->insert_end(); },
    .remove_begin = [](int32_t a, int32_t b) { the_model->remove_begin(a, b); },
    .remove_end = [] { the_model->remove_end(); },
    .changed = [](int32_t a, int32_t b) { the_model->changed(a, b); },
    .reset_begin = [] { the_model->reset_begin(); },
    .reset_end = [] { the_model->reset_end(); },
};

// Sends a key typed in a list on to the Command window.
void forward_to_command(QKeyEvent *e) {
  CmdEdit *cmd = CmdEdit::instance();
  if (!cmd) return;
  gui_activate_command();
  cmd->setFocus();
  QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text());
  QApplication::sendEvent(cmd, &copy);
}

class ReviewList : public QTreeView {
 public:
  explicit ReviewList(ReviewView *view) : QTreeView(view), view_(view) {
    // Whether the list is at its bottom is what the user (or the list
    // following a new row) left it at: a range that grows under it, as
    // when a scroll bar appears once the rows overflow and takes room from
    // them, keeps it at the bottom.
    QScrollBar *bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int v) { at_bottom_ = v == bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
      if (at_bottom_) bar->setValue(max);
    });
  }
  // A row went in: a list that was at its bottom shows it whole.
  void follow_new_row() {
    if (at_bottom_) scrollToBottom();
  }

 protected:
  // The selection is settled once the button is up (a press on a
  // selected row changes it only then).
  void mouseReleaseEvent(QMouseEvent *e) override {
    QTreeView::mouseReleaseEvent(e);
    review_click(view_->selected_rows());
    if (CmdEdit *cmd = CmdEdit::instance()) cmd->moveCursor(QTextCursor::End);
  }
  void mouseDoubleClickEvent(QMouseEvent *e) override {
    QTreeView::mouseDoubleClickEvent(e);
    const QModelIndex i = currentIndex();
    if (i.isValid() && selectionModel()->isRowSelected(i.row(), {})) review_double_click(i.row());
  }
  void keyPressEvent(QKeyEvent *e) override {
    if (view_->pane_close_key(e)) return;
    const int k = e->key();
    if (e->modifiers() & Qt::ControlModifier) {
      if (k == Qt::Key_A) selectAll();
      else if (k == Qt::Key_C) (void)review_copy(view_->selected_rows(), false);
      else if (k == Qt::Key_X) (void)review_copy(view_->selected_rows(), true);
      else QTreeView::keyPressEvent(e);
      return;
    }
    if (keyq.raw_wait && !e->text().isEmpty()) return forward_to_command(e);
    if (k == Qt::Key_Space) return review_space(view_->selected_rows());
    if (k == Qt::Key_Return || k == Qt::Key_Enter) return review_run(view_->selected_rows());
    if (!e->text().isEmpty() && e->text()[0].isPrint()) return forward_to_command(e);
    QTreeView::keyPressEvent(e);
  }

 private:
  ReviewView *view_;
  bool at_bottom_ = true;
};

}  // namespace

ReviewView::ReviewView(QWidget *parent)
    : ConsoleListWindow("NvReview", "Revwind", REVIEW_DEFAULT_WIDTH, REVIEW_COLUMNS, parent) {
  the_view = this;
  if (!the_model) the_model = new ReviewModel(qApp);
  review_set_observer(&OBSERVER);
  auto *list_ = new ReviewList(this);
  list_->setObjectName("ReviewList");
  attach_list(list_, the_model);
  list_->header()->setSortIndicatorShown(true);
  review_list_created(cmd_last_rc);
  list_->header()->setSortIndicator(review_sort_column(),
                                    review_sort_ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
  connect(list_->header(), &QHeaderView::sectionClicked, this, [list_](int section) {
    review_header_click(section);
    list_->header()->setSortIndicator(review_sort_column(), review_sort_ascending()
                                                                ? Qt::AscendingOrder
                                                                : Qt::DescendingOrder);
  });
  // A new row is shown when the list was at its bottom.
  connect(the_model, &QAbstractItemModel::rowsInserted, list_, [list_] { list_->follow_new_row(); });
}

ReviewView::~ReviewView() {
  if (the_view == this) {
    the_view = nullptr;
    review_set_observer(nullptr);
  }
}

ReviewView *ReviewView::instance() { return the_view; }

QMenu *ReviewView::build_context_menu() {
  auto *m = new QMenu(this);
  const size_t sel = selected_rows().size();
  // Save's dialog and its stop box wait in the engine's wait: each item runs
  // after the click.
  auto add = [&](int id, const char *text) {
    QAction *a = menu_item_after_click(m, text, this, [this, id] { command(id); });
    a->setData(id);
    a->setEnabled(review_menu_enabled(id, sel));
  };
  add(REVIEW_CUT, "C&ut");
  add(REVIEW_COPY, "&Copy");
  add(REVIEW_DELETE, "&Delete");
  m->addSeparator();
  add(REVIEW_SELECT_ALL, "Selec&t All");
  add(REVIEW_CLEAR_ALL, "C&lear All");
  m->addSeparator();
  add(REVIEW_DO_SELECTED, "&Do Selected");
  add(REVIEW_SEND_DOEDIT, "Send to Do-file Editor");
  m->addSeparator();
  add(REVIEW_SAVE_ALL, "Save &All...");
  add(REVIEW_SAVE_SELECTED, "Save &Selected...");
  m->addSeparator();
  add(REVIEW_FONT, "&Font...");
  return m;
}

void ReviewView::command(int id, const QString &path) {
  const std::vector<int32_t> sel = selected_rows();
  switch (id) {
    case REVIEW_CUT: (void)review_copy(sel, true); break;
    case REVIEW_COPY: (void)review_copy(sel, false); break;
    case REVIEW_DELETE: review_delete_rows(sel); break;
    case REVIEW_SELECT_ALL: list()->selectAll(); break;
    case REVIEW_CLEAR_ALL: review_clear_all(); break;
    case REVIEW_DO_SELECTED: review_run(sel); break;
    // A new Do-file Editor takes the commands, each on a line of its own.
    case REVIEW_SEND_DOEDIT:
      if (auto *f = qobject_cast<CDoFileEditor *>(handle_widget(gui_doedit_open(nullptr))))
        if (CDoFileView *v = f->GetActiveEditView()) v->AppendText(review_selected_text(sel));
      break;
    case REVIEW_SAVE_ALL:
    case REVIEW_SAVE_SELECTED: {
      QString file = path;
      if (file.isEmpty())
        file = QFileDialog::getSaveFileName(this, "Save Review Contents", QString(),
                                            "Do files (*.do);;All Files (*.*)", nullptr,
                                            QFileDialog::DontUseNativeDialog);
      if (file.isEmpty()) break;
      if (QFileInfo(file).suffix().isEmpty() && !QFileInfo::exists(file)) file += ".do";
      (void)review_save(text_from_qstring(file).c_str(), sel, id == REVIEW_SAVE_ALL);
      break;
    }
    case REVIEW_FONT: choose_font(); break;
    default: break;
  }
}
