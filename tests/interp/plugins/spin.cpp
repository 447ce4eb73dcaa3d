// Test plug-in: its entry computes for ever and calls no slot of the table,
// so it never polls, as a plug-in caught in a loop would.
#include "engine/interp/pluginabi.h"

extern "C" int pginit(void *) { return nuvra_plugin_version(2, 0); }

extern "C" int nuvra_entry() {
  // The empty statement of the asm keeps the loop from being optimised
  // away (an endless loop without side effects would be undefined).
  for (;;) __asm__ volatile("");
}
