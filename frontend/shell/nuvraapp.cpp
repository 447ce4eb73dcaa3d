// The application object: start-up in the order the console layer expects,
// the engine's run, and the state saved after it.
#include "frontend/shell/nuvraapp.h"

#include <cstdio>

#include "engine/core/tmpfiles.h"
#include "engine/session/mainloop.h"
#include "engine/session/paths.h"
#include "engine/session/settings.h"
#include "frontend/editors/doeframe.h"
#include "frontend/editors/oleserver.h"
#include "frontend/shell/appicons.h"
#include "frontend/shell/handles.h"
#include "frontend/viewer/viewerframe.h"
#include "viewer/links.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/qtbackend.h"
#include "platform/settings_store.h"
#include "w/bootstrap.h"
#include "w/bridge.h"

namespace {
int toolkit_argc = 1;
char toolkit_name[] = "wnuvra";
char *toolkit_argv[] = {toolkit_name, nullptr};

// The toolkit's idle work: the events it posted for later.
int app_idle(int) {
  QCoreApplication::sendPostedEvents();
  return 0;
}
}  // namespace

NuvraApp::NuvraApp(int argc, char **argv)
    : QApplication(toolkit_argc, toolkit_argv), argc_(argc), argv_(argv) {
  cmdline_init(&cmdline_);
  setApplicationName("Nuvra");
  app_icon_install();
  setQuitOnLastWindowClosed(false);
}

NuvraApp::~NuvraApp() {
  frame_.reset();
  cmdline_free(&cmdline_);
}

bool NuvraApp::notify(QObject *receiver, QEvent *event) {
  const QEvent::Type t = event->type();
  if ((t == QEvent::Show || t == QEvent::WindowActivate) && receiver->isWidgetType() &&
      static_cast<QWidget *>(receiver)->isWindow())
    qt_note_window_raised(static_cast<QWidget *>(receiver));
  ++qt_delivery_depth;
  const bool done = QApplication::notify(receiver, event);
  --qt_delivery_depth;
  return done;
}

bool NuvraApp::InitInstance() {
  qt_backend_install();
  frame_ = std::make_unique<MainFrame>();
  // The Viewers' commands and panes, and their windows following their
  // records.
  viewer_hooks_install();
  viewerframe_install();
  doedit_frontend_install();
  if (cmdline_parse(&cmdline_, argc_, argv_)) return false;
  gui_automation_mode = cmdline_.embedded || cmdline_.automation ? 1 : 0;
  // Registering writes or removes the bus's activation file; either switch
  // ends the program without running the engine.
  if (cmdline_.shell_command != CMDLINE_FILE_NEW) {
    if (!ole_register(cmdline_.shell_command == CMDLINE_REGISTER))
      std::fprintf(stderr, "wnuvra: cannot write %s\n", qPrintable(ole_service_path()));
    return false;
  }
  reg_set_active(nullptr);
  gui_bootstrap(GetCommandWindow(), GetCommandEditWindow(), GetReviewWindow(),
                GetResultsTextWindow(), GetResultsStatusBarWindow(), GetVariablesWindow(),
                GetMainWindowHandle(), GetStatusBarWindow(), GetToolBarWindow(), this, app_idle);
  frame_->ApplyDockingOptions();
  frame_->RefreshWindowList();
  if (floatresults) frame_->SetFloatResults(true);
  gui_lock_splitters(locksplitters != 0);
  gui_refresh_window_list();
  if (gui_automation_mode && !ole_start()) return false;
  return true;
}

int NuvraApp::Run() {
  const int rc = eng_main(cmdline_.argc, cmdline_.argv);
  // What the windows save as they close goes to the settings file in one
  // rewrite.
  reg_batch_begin();
  frame_->SaveRecentMenus();
  if (!persistfv) frame_->CloseViewerPanes(true);
  frame_->SaveWindowState(true);
  frame_->SaveColumnLayouts();
  (void)reg_batch_end();
  return rc;
}

int NuvraApp::ExitInstance() {
  // A start that ended before the engine ran (a registration switch) still
  // claimed a temporary slot; the engine's own exit has already freed it.
  tmp_erase_marker();
  qt_backend_remove();
  reg_batch_begin();
  frame_.reset();
  (void)reg_batch_end();
  handles_clear();
  return 0;
}

UiId NuvraApp::OpenDocumentFile(const char *path) { return doeframe_open_document(path); }

UiId NuvraApp::GetResultsTextWindow() const { return frame_->results_text_window(); }
UiId NuvraApp::GetCommandWindow() const { return frame_->command_window(); }
UiId NuvraApp::GetCommandEditWindow() const { return frame_->command_window(); }
UiId NuvraApp::GetVariablesWindow() const { return frame_->variables_window(); }
UiId NuvraApp::GetReviewWindow() const { return frame_->review_window(); }
UiId NuvraApp::GetMainWindowHandle() const { return handle_of(frame_.get()); }
UiId NuvraApp::GetStatusBarWindow() const { return frame_->status_bar_window(); }
UiId NuvraApp::GetToolBarWindow() const { return frame_->toolbar_window(); }
UiId NuvraApp::GetResultsStatusBarWindow() const { return frame_->results_status_bar(); }
