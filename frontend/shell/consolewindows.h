// The console windows the docking panes show: the Command window's edit
// control, the Review and the Variables windows.  Each is the empty widget
// its pane holds until the window's own code fills it.
#pragma once
#include <QPlainTextEdit>
#include <QWidget>
#include <cstdint>
#include <vector>

// A console window named by its window class, taking the keyboard focus.
class ConsoleWindow : public QWidget {
  Q_OBJECT
 public:
  ConsoleWindow(const char *window_class, QWidget *parent) : QWidget(parent) {
    setObjectName(window_class);
    setFocusPolicy(Qt::StrongFocus);
  }
};

// The Command window: a plain-text control limited to 32,767 characters,
// whose keys the console layer (w/cmdwin) turns into submissions, history
// and macros.
class CmdEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CmdEdit(QWidget *parent = nullptr);
  ~CmdEdit() override;
  // The one Command window, null when there is none.
  static CmdEdit *instance();
  // The guarded paste: nothing when the text would reach the limit.
  bool paste_limited();
  // The context menu as it is offered now.
  QMenu *build_context_menu();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void insertFromMimeData(const QMimeData *source) override;
};
class QTreeView;
class QMenu;
class QAbstractItemModel;
struct FontDesc;

// A console window holding one list in report form: its columns (widths,
// order, drag-and-drop) kept as the header's state under the window's
// subkey, its font under the same subkey, the selection in list order and
// the context menu.
class ConsoleListWindow : public ConsoleWindow {
  Q_OBJECT
 public:
  QTreeView *list() const { return list_; }
  // The selected rows in list order.
  std::vector<int32_t> selected_rows() const;
  void SaveColumns();
  void LoadColumns();
  void ResetColumnWidths();
  // The font stored under the subkey, else the list's own.
  void ReloadFont();
  bool GetListFont(FontDesc *out) const;
  virtual QMenu *build_context_menu() = 0;
  // Ctrl+F4, and Alt+F4 while the pane floats, close the window's pane:
  // true when the key was one of them.
  bool pane_close_key(QKeyEvent *event);

 protected:
  // widths: each column's initial width; widest, when given: a text for
  // each column (or null) that its initial width is widened to show whole.
  // fill, when not -1: the column that takes the width the others leave in
  // the list, from a reset of the widths until the user sizes a column.
  ConsoleListWindow(const char *window_class, const char *subkey, const int *widths, int columns,
                    QWidget *parent, const char *const *widest = nullptr, int fill = -1);
  ~ConsoleListWindow() override;
  // Puts the list (made by the window) over model and applies the stored
  // columns and font.
  void attach_list(QTreeView *list, QAbstractItemModel *model);
  void choose_font();
  void contextMenuEvent(QContextMenuEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // The fill column's width: what the others leave of the list's width.
  void fit_fill_column();
  QTreeView *list_ = nullptr;
  const char *subkey_;
  const int *widths_;
  const char *const *widest_;
  int columns_;
  int fill_;
  bool filling_ = false;  // the fill column follows the list's width
  bool sizing_ = false;   // the window itself is sizing the columns
  FontDesc *font_;
};

// The Review window: a list of the run's commands over the console layer's
// rows (w/review), with the keys, clicks and context menu of the window.
class ReviewView : public ConsoleListWindow {
  Q_OBJECT
 public:
  explicit ReviewView(QWidget *parent = nullptr);
  ~ReviewView() override;
  static ReviewView *instance();
  // Runs a context-menu command by its id (for the save commands, path is
  // the file chosen; empty asks for it).
  void command(int id, const QString &path = QString());
  QMenu *build_context_menu() override;
};

// The Variables window: the dataset's variables over the console layer's
// rows (w/varwin), with the click target, keys and context menu.
class VariableView : public ConsoleListWindow {
  Q_OBJECT
 public:
  explicit VariableView(QWidget *parent = nullptr);
  ~VariableView() override;
  static VariableView *instance();
  void command(int id);
  QMenu *build_context_menu() override;
};

// The font a list shows as the stored description.
void font_desc_from_qfont(const QFont &font, FontDesc *out);
