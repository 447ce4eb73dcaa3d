// preserve and restore.  The snapshot is a dataset file written to the
// temporary file of the preserve number, and a named record that keeps the
// file name, time stamp, change counter and memory size of preserve time,
// which the dataset file does not hold.
#include "engine/core/preserve.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/usesave.h"
#include "engine/datacmd/dataclear.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/output/output.h"
#include "engine/session/exit.h"
#include "engine/session/filelayer.h"
#include "w/console.h"
#include "w/msgbox.h"
#include "w/bridge.h"

int32_t preserve_active = -1;

// Output thresholds while the snapshot is written (errors only) and read
// back (nothing).
constexpr unsigned char PRESERVE_QUIET = 3;
constexpr unsigned char RESTORE_SILENT = 5;

static void record_name(char *buf, int32_t n) { snprintf(buf, 16, "%d", (int)n); }

// The one record preserve and restore fill (one of them runs at a time): a
// restore at the end of a level must not be refused for want of memory,
// which would end the level and so erase the snapshot with the data left
// as the program changed them.
static PreserveRecord scratch_record;

void preserve_tmpname(char *buffer, int32_t n) {
  // The name tmp_newname made right after the counter stood at n.
  (void)tmp_name_at(buffer, n >= TMP_FILE_TOP ? 1 : n + 1);
}

// Stores rec as the record of number n, any older one replaced; 950 when
// the store refuses (it printed its message).
static int preserve_save_record(const PreserveRecord &rec, int32_t n) {
  char name[16];
  record_name(name, n);
  while (void *old = obj_lookup(name, PRESERVE_OBJTYPE)) obj_delete(old);
  const uint32_t size = (uint32_t)(offsetof(PreserveRecord, fn) + strlen(rec.fn) + 1);
  return obj_create_copy1(name, PRESERVE_OBJTYPE, 0, &rec, size) ? 0 : 950;
}

// The record of number n into rec; false when there is none.
static bool preserve_fetch(PreserveRecord *rec, int32_t n) {
  char name[16];
  record_name(name, n);
  memset(rec, 0, sizeof *rec);
  return obj_fetch(name, PRESERVE_OBJTYPE, nullptr, rec, (int32_t)sizeof *rec) != nullptr;
}

static void preserve_forget(int32_t n) {
  char name[16];
  record_name(name, n);
  while (void *old = obj_lookup(name, PRESERVE_OBJTYPE)) obj_delete(old);
}

void preserve_load_record(const PreserveRecord &rec, bool reset) {
  if (reset) {
    macro_drop("S_FN");
    macro_drop("S_FNDATE");
    recent_setpending("");
    if (rec.fn[0]) {
      (void)macro_set("S_FN", rec.fn);
      recent_setpending(rec.fn);
    }
    if (rec.fndate[0]) (void)macro_set("S_FNDATE", rec.fndate);
  }
  data_change_count = rec.change_count;
}

int preserve_do(bool write) {
  if (preserve_active != -1) return err_report(621);
  const int32_t n = tmp_file_counter;
  PreserveRecord *const rec = &scratch_record;
  *rec = PreserveRecord{};
  rec->memory = memory;
  rec->change_count = data_change_count;
  rec->written[0] = rec->written[1] = write ? 1 : 0;
  char text[PRESERVE_FN_MAX + 1];
  snprintf(rec->fndate, sizeof rec->fndate, "%s", macro_get("S_FNDATE", text, sizeof text));
  snprintf(rec->fn, sizeof rec->fn, "%s", macro_get("S_FN", text, sizeof text));
  int rc = preserve_save_record(*rec, n);
  if (rc) return rc;
  char file[TMP_PATH_SIZE];
  tmp_newname(file);
  if (write) {
    const OutQuiet quiet(PRESERVE_QUIET);
    DtaSave req;
    req.replace = true;
    req.label = true;
    req.orphans = true;
    req.all = true;
    req.quiet = true;
    try {
      rc = dta_save(file, req);
    } catch (const std::bad_alloc &) {
      // Before the file was in place: nothing becomes active.
      rc = cmd_memory_refused();
    }
  }
  // From here on nothing asks the heap: the snapshot is taken.
  preserve_active = n;
  preserve_load_record(*rec, true);
  if (rc) {
    preserve_forget(n);
    preserve_active = -1;
  }
  return rc;
}

// Reads the snapshot file back as `use, clear`; once more after putting
// back the memory size of preserve time.  The load's code (909 for a
// refusal of the heap's, which never leaves here: the caller then keeps
// the file whatever ends the level).
static int restore_read(const PreserveRecord &rec, const char *file) {
  try {
    data_clear(true);
    DtaLoad req;
    req.clear = true;
    req.label = true;
    int rc = dta_load(file, req);
    if (rc && mem_set(rec.memory) == 0) rc = dta_load(file, req);
    return rc;
  } catch (const std::bad_alloc &) {
    return 909;
  }
}

void restore_fatal(int code) {
  char file[TMP_PATH_SIZE];
  preserve_tmpname(file, preserve_active);
  char line[TMP_PATH_SIZE + 32];
  snprintf(line, sizeof line, "%d %s", code, file);
  // The name of the file that holds the data shows under capture and
  // quietly too: the program ends here.
  out_threshold = 0;
  out_class = OUT_ERROR;
  out_apply_class();
  out_text(line);
  out_newline();
  out_flush();
  (void)stopbox_show(0, "Error--Nuvra Exiting:\nCheck Results Window for filename");
  eng_exit(code);
  eng_exit_ops.end_process(code);
  std::exit(code);  // end_process does not return; this keeps the promise
}

int restore_do(int flags) {
  if (flags == 0) {
    if (int rc = cmd_parse_options_only(true)) return rc;
    if (opt_switch("not", 3, 0) == 1) flags |= 2;
    else if (opt_switch("preserve", 4, 0) == 1) flags |= 4;
    if (int rc = opt_finish()) return rc;
  }
  const bool discard = flags & 2, keep = flags & 4;
  if (preserve_active == -1) return err_report(622);
  PreserveRecord *const rec = &scratch_record;
  if (!preserve_fetch(rec, preserve_active)) restore_fatal(1);
  // With not the data stay as they are, and so does their change counter:
  // data changed since the snapshot still differ from their file.
  if (!discard) preserve_load_record(*rec, true);
  const bool written = rec->written[0] != 0;
  char file[TMP_PATH_SIZE];
  preserve_tmpname(file, preserve_active);
  if (!discard) {
    if (written) {
      int rc;
      {
        const OutQuiet silent(RESTORE_SILENT, true);
        rc = restore_read(*rec, file);
      }
      cmd_state.nvars_visible = var_table.count;
      if (rc) restore_fatal(2);
    }
    preserve_load_record(*rec, true);
  }
  if (keep) return 0;
  if (written) (void)file_unlink(file);
  preserve_forget(preserve_active);
  preserve_active = -1;
  return 0;
}

int preserve_cmd() {
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool changed = opt_switch("changed", 2, 0) == 1;
  if (int rc = opt_finish()) return rc;
  // A snapshot taken (or the data put back) is the command's whole work.
  return cmd_whole(preserve_do(!changed));
}

int restore_cmd() { return cmd_whole(restore_do(0)); }
