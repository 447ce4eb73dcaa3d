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
struct FontDesc;

// The Review window: a list of the run's commands over the console layer's
// rows (w/review), with the keys, clicks and context menu of the window.
class ReviewView : public ConsoleWindow {
  Q_OBJECT
 public:
  explicit ReviewView(QWidget *parent = nullptr);
  ~ReviewView() override;
  static ReviewView *instance();
  QTreeView *list() const { return list_; }
  // The selected rows in list order.
  std::vector<int32_t> selected_rows() const;
  void SaveColumns();
  void LoadColumns();
  void ResetColumnWidths();
  void ReloadFont();
  bool GetListFont(FontDesc *out) const;
  // Runs a context-menu command by its id (for the save commands, path is
  // the file chosen; empty asks for it).
  void command(int id, const QString &path = QString());
  QMenu *build_context_menu();

 protected:
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  QTreeView *list_ = nullptr;
};

// The Variables window: the dataset's variables over the console layer's
// rows (w/varwin), with the click target, keys and context menu.
class VariableView : public ConsoleWindow {
  Q_OBJECT
 public:
  explicit VariableView(QWidget *parent = nullptr);
  ~VariableView() override;
  static VariableView *instance();
  QTreeView *list() const { return list_; }
  std::vector<int32_t> selected_rows() const;
  void SaveColumns();
  void LoadColumns();
  void ResetColumnWidths();
  void ReloadFont();
  bool GetListFont(FontDesc *out) const;
  void command(int id);
  QMenu *build_context_menu();

 protected:
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  QTreeView *list_ = nullptr;
};

// The font a list shows as the stored description.
void font_desc_from_qfont(const QFont &font, FontDesc *out);
