// Printing a Viewer or the Results window on a printer: the print dialog
// ("Selection" offered only with a selection), "Output Settings", the
// printer's print surface and the "Printing" progress dialog whose Cancel
// aborts the job.
#pragma once
#include "viewer/printsurf.h"

class QDialog;
class QPrinter;
class QString;
class QWidget;
struct OutputPane;

// What a print's owner can replace: the print dialog (false on Cancel;
// *selection says whether "Selection" was chosen), "Output Settings" over
// the print's settings (false on Cancel), a tap after each page sent with
// the progress dialog, and a tap on each text drawn, as drawn.  Null
// members take the real dialogs.
struct ViewerPrintHooks {
  bool (*print_dialog)(QPrinter *printer, QWidget *owner, bool offer_selection, bool *selection) = nullptr;
  bool (*output_settings)(QWidget *owner, PrintSettings *settings) = nullptr;
  void (*page_sent)(QDialog *progress, int page) = nullptr;
  void (*text_drawn)(const QString &text) = nullptr;
};
extern ViewerPrintHooks viewer_print_hooks;

// What became of a print.
enum PrintPaneResult : int { PRINT_DONE = 0, PRINT_NOTHING, PRINT_CANCELLED, PRINT_ABORTED, PRINT_FAILED };

// The pane printed with the dialogs (quick: on the default printer with no
// dialog); nothing while another print runs.  The main window takes no
// input from the job's start to its end.
PrintPaneResult viewer_print_pane(const OutputPane *pane, QWidget *owner, bool quick);
bool viewer_print_running();

// The progress dialog "PrintDlgBox" of a print (caption "Printing", "Press
// Cancel to Abort", status line 1060, Cancel 2): Cancel sets *aborted and
// hides it; the caller deletes it.
QDialog *print_progress_dialog(QWidget *owner, bool *aborted);

// The menus' Print of a Viewer (the focused one, else the first) and of
// the Results window.
void viewerprint_install();
