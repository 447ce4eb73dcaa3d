// Plug-in loading and calling: the search for the file, dlopen, the
// interface-version check, the kind-31 record, the entries run through
// dlsym, and the plugin command.  The callbacks live in plugincb.cpp.
#include "engine/interp/plugins.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/interp/autoload.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/programs.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"

// ---- Loading ------------------------------------------------------------------------

// The two lines of a refused interface version; 9997.
static int version_refused(int major, int minor) {
  char line[96];
  snprintf(line, sizeof line, "plugin interface version is %d.%d.", major, minor);
  out_line_in(OUT_ERROR, {line});
  snprintf(line, sizeof line, "This Nuvra only understands plugin interfaces up to %d.%d.",
           NUVRA_PLUGIN_MAJOR, NUVRA_PLUGIN_MINOR);
  out_line_in(OUT_ERROR, {line});
  return 9997;
}

static int load_refused(const char *path) {
  out_line_in(OUT_ERROR, {"Could not load plugin: ", path});
  return 9999;
}

// The export name of the library module, or null.  dlsym also searches the
// libraries the plug-in depends on; only a symbol defined by the plug-in
// itself is taken.
static void *plugin_symbol(void *module, const char *name) {
  void *sym = dlsym(module, name);
  if (!sym) return nullptr;
  struct link_map *own = nullptr, *found = nullptr;
  Dl_info info;
  if (dlinfo(module, RTLD_DI_LINKMAP, &own) != 0 ||
      dladdr1(sym, &info, reinterpret_cast<void **>(&found), RTLD_DL_LINKMAP) == 0 || found != own)
    return nullptr;
  return sym;
}

// Finds the file: an absolute name must exist; any other is looked for
// along the ado path.  A URL is never fetched: code from the network is not
// run.  0 with the full path in path, else the reported code.
static int plugin_locate(const char *file, char *path, size_t size) {
  if (path_isurl(file)) return load_refused(file);
  if (path_isabs(file)) {
    if (!file_exists(file)) return file_error(601, file);
    snprintf(path, size, "%s", file);
    return 0;
  }
  if (!adopath_find(file, nullptr, 1, path, size)) return file_error(601, file);
  // dlopen searches the library path for a name without a "/": it gets the
  // full path.
  if (path_absolute(path, size)) return file_error(601, file);
  return 0;
}

static const char *plugin_owner_of(void *obj) { return static_cast<plugin_record *>(obj)->owner; }

int plugin_load(const char *name, int results_class, const char *file) {
  char fname[PLUGIN_FILE_SIZE + 8];
  if (file && file[0]) snprintf(fname, sizeof fname, "%s", file);
  else snprintf(fname, sizeof fname, "%s.plugin", name);
  if (strlen(fname) >= PLUGIN_FILE_SIZE) return file_error(601, fname);

  if (void *old = prog_find(name, prog_owner, 3)) {
    const bool plugin = obj_head(old)->type == PLUGIN_TYPE;
    const char *own = plugin ? plugin_owner_of(old) : reinterpret_cast<prog_record *>(old)->owner;
    if (strcmp(own, prog_owner) == 0) return err_name(3, name);
  }

  char path[TOK_FILENAME_MAX + 3];
  if (int rc = plugin_locate(fname, path, sizeof path)) return rc;
  void *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!module) return load_refused(path);
  auto init = reinterpret_cast<nuvra_pginit_fn>(plugin_symbol(module, "pginit"));
  if (!init) {
    dlclose(module);
    return 9998;
  }
  // The table holds live entries even here, so that a pginit that calls
  // through it does no harm.
  plugin_ops_fill(&plugin_ops);
  const int version = init(&plugin_ops);
  const auto major = (int16_t)(version & 0xFFFF);
  const auto minor = (int16_t)(((uint32_t)version >> 16) & 0xFFFF);
  if (major > NUVRA_PLUGIN_MAJOR) {
    dlclose(module);
    return version_refused(major, minor);
  }
  void *obj = obj_create(name, PLUGIN_TYPE, 0, sizeof(plugin_record));
  if (!obj) {
    dlclose(module);
    return 950;
  }
  auto *rec = static_cast<plugin_record *>(obj);
  memset(rec, 0, sizeof *rec);
  rec->load_stamp = autoload_stamp;
  rec->run_stamp = cmd_counter;
  rec->module = module;
  rec->major = major;
  rec->minor = minor;
  rec->results_class = (uint8_t)results_class;
  txt_lcopy(rec->file, fname, (int)sizeof rec->file);
  if (strcmp(prog_owner, name) != 0) snprintf(rec->owner, sizeof rec->owner, "%s", prog_owner);
  return 0;
}

void plugin_drop(void *record) {
  auto *rec = static_cast<plugin_record *>(record);
  if (rec->module) dlclose(rec->module);
  rec->module = nullptr;
  obj_delete(record);
}

char *plugin_display_name(const plugin_record *rec, const char *name, char *buf) {
  if (rec->owner[0]) snprintf(buf, 67, "%s.%s", rec->owner, name);
  else snprintf(buf, 67, "%s", name);
  return buf;
}

// ---- Calling ------------------------------------------------------------------------

int plugin_call(const plugin_record *rec, int type, int argc, char **argv) {
  if (rec->major != 1 && rec->major != 2) return version_refused(rec->major, rec->minor);
  plugin_ops_fill(&plugin_ops);
  char export_name[TOK_BUF_SIZE];
  if (type == PLUGIN_ENTRY) snprintf(export_name, sizeof export_name, "nuvra_entry");
  else if (type == PLUGIN_CALL) snprintf(export_name, sizeof export_name, "nuvra_call");
  else snprintf(export_name, sizeof export_name, "%s", tok_next(tok_chars_file));
  if (!rec->module) return 9999;
  out_class = OUT_TEXT;
  out_apply_class();
  void *sym = export_name[0] ? plugin_symbol(rec->module, export_name) : nullptr;
  if (!sym) return 9998;
  if (type == PLUGIN_CALL) return reinterpret_cast<nuvra_call_fn>(sym)(argc, argv);
  return reinterpret_cast<nuvra_entry_fn>(sym)();
}

// ---- The argument vector ---------------------------------------------------------------

// Where the text of the option starting at p ends: a double-quoted or
// compound-quoted string gives its inside; otherwise the first token and a
// parenthesised group after it.
static void plugin_arg_text(const char *p, const char **start, const char **end) {
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
    int open = 0;
    const char *s, *e;
    (void)tok_string_span(p, &s, &e, &open);
    if (!open) {
      *start = s;
      *end = e;
      return;
    }
  }
  // The first token: a word up to the next parse character, or that
  // character alone (a word is not cut at the token buffer's size here).
  const char *q = p + strcspn(p, tok_chars_std);
  if (q == p && *p) ++q;
  const char *r = q;
  while (*r == ' ' || *r == '\t') ++r;
  if (*r == '(') q = tok_group_end(r, nullptr);
  *start = p;
  *end = q;
}

int plugin_build_argv(int *argc, char **argv, char *area) {
  *argc = 0;
  const int n = opt_table.count;
  if (n == 0) return 0;
  if (n > PLUGIN_ARGS_MAX) return err_report(1003);
  size_t used = 0;
  for (int k = 0; k < n; ++k) {
    const char *s, *e;
    plugin_arg_text(opt_table.start[k], &s, &e);
    const auto len = (size_t)(e - s);
    if (used + len + 1 > PLUGIN_ARGTEXT_SIZE - 1) {
      out_line_in(OUT_ERROR, {"options too long"});
      return 1003;
    }
    char *dst = area + used;
    memcpy(dst, s, len);
    dst[len] = 0;
    for (size_t i = len; i > 0 && dst[i - 1] == ' '; --i) dst[i - 1] = 0;
    argv[k] = dst;
    used += len + 1;
  }
  *argc = n;
  return 0;
}

// ---- The plugin command ----------------------------------------------------------------

// The record of the plug-in named by the next word, copied; 199 when none.
static int plugin_find_named(plugin_record *copy) {
  const char *tok = tok_next(tok_chars_std);
  void *found = tok[0] ? prog_find(tok, prog_owner, 2) : nullptr;
  if (!found) return err_report(199);
  memcpy(copy, found, sizeof *copy);
  return 0;
}

int plugin_call_cmd() {
  plugin_record rec;
  if (int rc = plugin_find_named(&rec)) return rc;
  cmd_state.by_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  int argc = 0;
  char *argv[PLUGIN_ARGS_MAX + 1] = {};
  char area[PLUGIN_ARGTEXT_SIZE];
  if (int rc = plugin_build_argv(&argc, argv, area)) return rc;
  return plugin_call(&rec, PLUGIN_CALL, argc, argv);
}

int plugin_xeq_cmd() {
  plugin_record rec;
  if (int rc = plugin_find_named(&rec)) return rc;
  return plugin_call(&rec, PLUGIN_XEQ, 0, nullptr);
}

int plugin_cmd() {
  const char *word = tok_next(tok_chars_std);
  if (match_abbrev(word, "xeq", 3)) return plugin_xeq_cmd();
  if (match_abbrev(word, "call", 4)) return plugin_call_cmd();
  return err_report(198);
}
