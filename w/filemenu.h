// The File menu's actions that pick a file: a file dialog, then a command
// pushed as if typed (echoed, entered in the Review history), or the name
// put into the Command window.
#pragma once

void file_open_data();
void file_open_graph();
void file_do();
void file_filename();
void file_save_data();
// False when the dialog was cancelled (or the name cannot be quoted).
bool file_save_data_as();
