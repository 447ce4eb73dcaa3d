// Test plug-in of a chosen interface version (PG_VERSION), or without
// pginit at all (PG_NO_INIT): its entries print one line each.
#include "engine/interp/pluginabi.h"

static nuvra_plugin_ops *ops;

#ifndef PG_NO_INIT
extern "C" int pginit(void *table) {
  ops = static_cast<nuvra_plugin_ops *>(table);
  return PG_VERSION;
}
#endif

extern "C" int nuvra_entry() {
  ops->pg_print_text("version plug-in entry ran\n");
  return 0;
}

extern "C" int nuvra_call(int, char **) {
  ops->pg_print_text("version plug-in call ran\n");
  return 0;
}
