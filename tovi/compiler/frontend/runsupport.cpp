// Run support of Tovi statements: clearing the Break state before a
// statement is compiled or run.
#include "tovi/compiler/frontend/runsupport.h"

#include "w/console.h"
#include "w/pump.h"

void tovi_break_clear() {
  break_pending = 0;
  break_deferred = 0;
}
