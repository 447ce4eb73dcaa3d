// The application object of the windowed program: builds the main frame,
// takes its own switches from the command line, hands the windows to the
// console bootstrap, and runs the engine's main routine in place of the
// toolkit's event loop.
#pragma once
#include <QApplication>
#include <memory>

#include "w/cmdline.h"
#include "w/uibackend.h"

class MainFrame;

class NuvraApp : public QApplication {
  Q_OBJECT
 public:
  // The command line goes to the parser whole; the toolkit sees only the
  // program's name, so that none of its own options takes an engine word.
  NuvraApp(int argc, char **argv);
  ~NuvraApp() override;

  // False when the program is to end without running the engine (a
  // registration switch, or a failure).
  bool InitInstance();
  // The engine's run; its exit status.
  int Run();
  int ExitInstance();
  // Opens a text file in a Do-file Editor; none for other suffixes.
  UiId OpenDocumentFile(const char *path);

  UiId GetResultsTextWindow() const;
  UiId GetCommandWindow() const;
  UiId GetCommandEditWindow() const;
  UiId GetVariablesWindow() const;
  UiId GetReviewWindow() const;
  UiId GetMainWindowHandle() const;
  UiId GetStatusBarWindow() const;
  UiId GetToolBarWindow() const;
  UiId GetResultsStatusBarWindow() const;

  const CmdLineInfo &command_line() const { return cmdline_; }
  MainFrame *main_frame() const { return frame_.get(); }

  // Every event's delivery, counted for the engine's wait.
  bool notify(QObject *receiver, QEvent *event) override;

 private:
  int argc_;
  char **argv_;
  CmdLineInfo cmdline_;
  std::unique_ptr<MainFrame> frame_;
};
