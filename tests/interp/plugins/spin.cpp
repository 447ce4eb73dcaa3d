// Test plug-in: its entry prints one line and then computes for ever,
// calling no slot of the table again, so it never polls, as a plug-in
// caught in a loop would.
#include "engine/interp/pluginabi.h"

static nuvra_plugin_ops *ops;

extern "C" int pginit(void *table) {
  ops = static_cast<nuvra_plugin_ops *>(table);
  return nuvra_plugin_version(2, 0);
}

extern "C" int nuvra_entry() {
  ops->pg_print_text("The plug-in spins.\n");
  // The empty statement of the asm keeps the loop from being optimised
  // away (an endless loop without side effects would be undefined).
  for (;;) __asm__ volatile("");
}
