// The key that answers the --more-- prompt of the Results window.
#pragma once

// A blank (a full page more) at once when nobody should be asked: a raw
// wait runs already, paging is off, batch mode, the main window is
// minimised, keys or a typed Command-window line wait, the Data Editor
// holds the engine, or a terminal console without a terminal on its input
// (with one: a raw key).  With windows, the pending dataset name is
// committed, the Variables window refreshed, and the toolbar shows the
// --more-- state while one raw key is read; that key is returned.
int results_more_prompt();
