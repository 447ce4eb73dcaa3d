// What the engine tells the window front end: busy or ready, and each new
// Review entry.  A terminal has no such windows, so these do nothing there.
#pragma once

void gui_set_busy();
void gui_set_ready();
void gui_review_add(const char *text, int typed);
