// The program's own window icons, by the resource numbers the windows are
// given them by: the main icon (which also stands for the platform's
// standard application icon), the Viewer's, the Data Editor's and
// Browser's, and the floating frames' of the Results window and the panes.
#pragma once
#include <QIcon>

enum AppIconId : int {
  ICON_MAIN = 128,
  ICON_VIEWER = 144,
  ICON_DATA_EDITOR = 178,
  ICON_DATA_BROWSER = 179,
  ICON_FLOAT_RESULTS = 190,
  ICON_REVIEW_PANE = 191,
  ICON_VARIABLES_PANE = 192,
  ICON_COMMAND_PANE = 193,
};

// The icon of a resource number, made once and shared (so that two windows
// given the same number hold the same icon); an unknown number gives the
// main icon.
QIcon app_icon(int id);
// Makes the main icon the application's: every window that is given no
// icon of its own shows it, never the toolkit's.
void app_icon_install();
