// Test plug-in for the calls: nuvra_call prints its arguments and, given
// two listed variables, stores into their last observation; the exports
// other and readline run by plugin xeq.
#include <cstdio>

#include "engine/interp/pluginabi.h"

static nuvra_plugin_ops *ops;

extern "C" int pginit(void *table) {
  ops = static_cast<nuvra_plugin_ops *>(table);
  return nuvra_plugin_version(2, 1);
}

extern "C" int nuvra_entry() {
  ops->pg_print_text("cb entry ran\n");
  return 0;
}

extern "C" int nuvra_call(int argc, char **argv) {
  char line[64];
  snprintf(line, sizeof line, "%d", argc);
  ops->pg_print_text(line);
  for (int i = 0; i < argc; ++i) {
    ops->pg_print_text(" [");
    ops->pg_print_text(argv[i]);
    ops->pg_print_text("]");
  }
  ops->pg_print_text("\n");
  if (ops->pg_nvars_list() == 2) {
    const int obs = ops->pg_last_obs();
    if (int rc = ops->pg_vdata_put(1, obs, 9)) return rc;
    if (int rc = ops->pg_vstr_put(2, obs, "zz")) return rc;
  }
  return 0;
}

extern "C" int other() {
  ops->pg_print_text("the export other ran\n");
  return 0;
}

// One console line, shown in brackets with the slot's answer.
extern "C" int readline() {
  char buf[256];
  const int rc = ops->pg_read_line(buf, 200);
  char line[300];
  snprintf(line, sizeof line, "[%s] %d\n", buf, rc);
  ops->pg_print_text(line);
  return 0;
}
