// The graph preferences sheets on screen: a dialog of tabs whose controls,
// named by their numbers, call the sheets' operations (graphwin/gprefsdlg.h);
// OK, Cancel and, with a graph window, Apply, which a change makes
// available.  The sheet runs over the engine's wait.
#pragma once

class QDialog;

// Sets the sheets' hook to this front end.
void gprefsheet_install();
// The sheet while it is open (tests reach its controls by object name).
QDialog *gprefsheet_current();
