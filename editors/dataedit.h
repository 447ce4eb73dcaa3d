// The Data Editor's session as the other windows see it: whether it is open
// (its window and frame come with the editor itself), and the editing mode
// that the windows owned by the front end are in.
#pragma once

// True while the Data Editor is open.
bool dataedit_is_open();

// The GUI editing mode: 0 none, 1 while the Data Editor holds the engine,
// 3 while a graph is edited in the Graph Editor.
extern int gui_editing_mode;
