// The main frame: the main window with its status bar.  The docking panes,
// command bars and window list come with their own windows; until then
// their handles are none and their operations do nothing.
#pragma once
#include <QMainWindow>
#include <QString>

#include "w/uibackend.h"

class QLabel;

class MainFrame : public QMainWindow {
  Q_OBJECT
 public:
  MainFrame();
  ~MainFrame() override;
  // The one main frame, null while there is none.
  static MainFrame *instance();

  // The windows the bootstrap receives (none where not built).
  UiId command_window() const { return 0; }
  UiId review_window() const { return 0; }
  UiId variables_window() const { return 0; }
  UiId results_text_window() const { return 0; }
  UiId results_status_bar() const { return 0; }
  UiId toolbar_window() const { return 0; }
  UiId status_bar_window();

  // The simple text of the status bar.
  void set_status_text(const QString &text);
  QString status_text() const;
  // The dataset name that the frame's own title updates repeat.
  void set_document_name(const QString &name) { document_name_ = name; }
  QString document_name() const { return document_name_; }

  // Layouts, docking options, the window list, the floating Results frame
  // and the state saved at the end of the run.
  void ApplyLayout(const char *name);
  void ApplyDockingOptions();
  void RefreshWindowList();
  void SetFloatResults(bool on);
  void SaveRecentMenus();
  void CloseViewerPanes(bool only_floating);
  void SaveWindowState();

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  QLabel *status_label_ = nullptr;
  QString document_name_;
};

// The operations of the main frame that the bridge reaches; null while
// there is no main frame.
const UiFrameOps *mainframe_ops();
