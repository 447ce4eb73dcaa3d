// Start and shutdown of the matrix language, and clearing its dictionary.
#include "tovi/compiler/tovi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/interp/errcmds.h"
#include "tovi/compiler/frontend/runsupport.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/vm/vmregs.h"

char tovi_libs[TOVI_LIBS_MAX + 1] = "base;math;stat;io;eispack";
int tovi_depth = 0;

void tovi_startup() {
  // A list too long for the buffer keeps the default rather than a cut one.
  if (const char *env = std::getenv("TOVILIB"); env && std::strlen(env) <= TOVI_LIBS_MAX)
    std::strcpy(tovi_libs, env);
  tovi_stamp = 2;
  m_albytes = 0;
  (void)tovi_stack_alloc();
  tovi_fh_init();
}

void tovi_shutdown() { tovi_stack_free(); }

bool tovi_running() { return tovi_depth > 0; }

void tovi_istmt_name(char *out, size_t size) { snprintf(out, size, "<istmt%d>", tovi_depth); }

bool tovi_clear_possible() {
  if (tovi_depth > 0 || tovi_next_value(nullptr)) return false;
  prog_discard_ado();
  tovi_unload_autoloaded();
  return tovi_next_function(nullptr) == nullptr;
}

void tovi_clear() {
  for (tovi_value *v = tovi_next_value(nullptr); v;) {
    // A release can free other values through pointers: start again.
    if (tovi_may_change(v) && tovi_drop_name(v)) v = tovi_next_value(nullptr);
    else v = tovi_next_value(v);
  }
  for (tovi_value *f = tovi_next_function(nullptr); f;) {
    tovi_value *next = tovi_next_function(f);
    if (!f->scope && f->refs == 1) tovi_release_target(f);
    f = next;
  }
  if (tovi_depth == 0) {
    for (tovi_value *v = tovi_next_value(nullptr); v;) {
      tovi_value *next = tovi_next_value(v);
      tovi_discard(v);
      v = next;
    }
    for (tovi_value *f = tovi_next_function(nullptr); f;) {
      tovi_value *next = tovi_next_function(f);
      if (!f->scope) tovi_release_target(f);
      f = next;
    }
  }
  tovi_cache_release();
}

void tovi_libs_reset() {}
