// Waiting for the --more-- key: a space when nobody can answer.
#include "viewer/morekey.h"

#include "engine/session/settings.h"
#include "w/console.h"

int more_wait_key() {
  if (more == 1 || !console_input_is_terminal()) return ' ';
  return console_read_key();
}
