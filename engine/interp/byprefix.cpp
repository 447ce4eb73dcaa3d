// The engine-wide state of the `by` prefix.
#include "engine/interp/byprefix.h"

ByState by_state;

int by_active() { return by_running() ? 1 : 0; }
int by_lastcall() { return by_running() ? by_state.last_group != 0 : 1; }
int by_index() { return 1; }
int by_bound(int first) {
  (void)first;
  return 1;
}
