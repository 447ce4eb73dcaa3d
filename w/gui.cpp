// Front-end notices on a terminal: nothing to update.
#include "w/gui.h"

void gui_set_busy() {}
void gui_set_ready() {}
void gui_review_add(const char *text, int typed) {
  (void)text;
  (void)typed;
}
