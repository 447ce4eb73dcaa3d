// The exit routine.  Until the session's teardown exists there is nothing
// to tear down.
#include "engine/session/exit.h"

#include "engine/interp/dispatch.h"

void eng_exit(int code) {
  (void)code;
  cmd_shutting_down = 1;
}
