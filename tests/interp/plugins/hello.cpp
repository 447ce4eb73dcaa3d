// Test plug-in: its entry prints one line through the table's slot 1.
#include "engine/interp/pluginabi.h"

static nuvra_plugin_ops *ops;

extern "C" int pginit(void *table) {
  ops = static_cast<nuvra_plugin_ops *>(table);
  return nuvra_plugin_version(2, 0);
}

extern "C" int nuvra_entry() {
  ops->pg_print_text("Hello from the plug-in.\n");
  return 0;
}
