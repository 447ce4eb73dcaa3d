// Plug-ins: shared objects declared like programs (`program NAME, plugin`),
// loaded with dlopen, handed the callback table through `pginit` and kept
// as named objects of kind 31; the entries that run them, and the plugin
// command with its subcommands call and xeq.
#pragma once
#include <cstdint>

#include "engine/interp/pluginabi.h"

constexpr int PLUGIN_FILE_SIZE = 499;
constexpr int PLUGIN_OWNER_SIZE = 36;
constexpr int PLUGIN_ARGS_MAX = 49;      // options passed to nuvra_call
constexpr int PLUGIN_ARGTEXT_SIZE = 5000;  // their texts and terminators

// The payload of a plug-in object (kind 31, named after the plug-in).
struct plugin_record {
  int32_t load_stamp;   // loading stamp of the ado-file load; 0 otherwise
  int32_t run_stamp;    // command counter at definition
  void *module;         // dlopen handle; null when not loaded
  int16_t major, minor; // interface version pginit returned
  uint8_t results_class;
  char file[PLUGIN_FILE_SIZE];    // the file as the user gave it
  char owner[PLUGIN_OWNER_SIZE];  // owner context, "" when it equals the name
};

// Kinds of plugin_call.
enum : int { PLUGIN_XEQ = 0, PLUGIN_ENTRY = 1, PLUGIN_CALL = 2 };

// The table handed to every plug-in; filled again before each entry call.
extern nuvra_plugin_ops plugin_ops;
void plugin_ops_fill(nuvra_plugin_ops *table);

// Loads NAME's plug-in (file: using() or null for NAME.plugin) and stores
// its record.  110 already defined, 601 not found, 9999 not loadable (with
// "Could not load plugin: " and the path), 9998 no pginit, 9997 interface
// version too new (two lines), 950 no room.  Nothing stays loaded on failure.
[[nodiscard]] int plugin_load(const char *name, int results_class, const char *file);
// Runs an entry of a loaded plug-in (a copy of its record): PLUGIN_ENTRY
// nuvra_entry, PLUGIN_CALL nuvra_call(argc, argv), PLUGIN_XEQ the export
// named by the next word of the line.  The entry's result, or 9997
// (interface version), 9999 (no module), 9998 (no such export).
[[nodiscard]] int plugin_call(const plugin_record *rec, int type, int argc, char **argv);
// Unloads the library and deletes the record.
void plugin_drop(void *record);
// "OWNER.NAME" or NAME into buf (67 bytes).
char *plugin_display_name(const plugin_record *rec, const char *name, char *buf);

// The argument vector from the options the parse collected: 0, or 1003
// ("too many options", "options too long").
[[nodiscard]] int plugin_build_argv(int *argc, char **argv, char *area);

// plugin call NAME [varlist] [if] [in] [, arguments]; plugin xeq NAME EXPORT.
[[nodiscard]] int plugin_cmd();
[[nodiscard]] int plugin_call_cmd();
[[nodiscard]] int plugin_xeq_cmd();
