// Autoloading: the search along the ado path, the loading context kept in
// the object store while the file runs, the check that the file defined its
// program, and the eviction of autoloaded programs beyond `adosize`.
#include "engine/interp/autoload.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/frontend.h"
#include "engine/interp/programs.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"

int32_t autoload_depth = 0;
int32_t autoload_stamp = 0;
unsigned char autoload_is_class = 0;

// Object kind of the saved loading contexts ("command buffer").
constexpr int AUTOLOAD_CONTEXT_TYPE = 12;

// The loading context in front of the saved command line.
struct LoadContext {
  int32_t stamp;
  unsigned char is_class;
  tok_state tok;
  char owner[33];
  char word[33];
};

static void context_name(int32_t depth, char *buf) { snprintf(buf, 16, "%d", depth); }

bool autoload_push(int32_t depth, bool is_class, const char *path) {
  char name[16];
  context_name(depth, name);
  const size_t len = strlen(cmd_line);
  void *obj = obj_create(name, AUTOLOAD_CONTEXT_TYPE, 0, (uint32_t)(sizeof(LoadContext) + len + 1));
  if (!obj) {
    out_class = OUT_ERROR;
    out_text("...meaning insufficient memory to load ado-file");
    out_newline();
    return false;
  }
  auto *ctx = static_cast<LoadContext *>(obj);
  ctx->stamp = autoload_stamp;
  ctx->is_class = autoload_is_class;
  tok_save(&ctx->tok);
  memcpy(ctx->owner, prog_owner, sizeof ctx->owner);
  memcpy(ctx->word, cmd_word, sizeof ctx->word);
  memcpy(reinterpret_cast<char *>(ctx + 1), cmd_line, len + 1);
  snprintf(prog_owner, sizeof prog_owner, "%s", cmd_word);
  // The path in compound quotes, so that no character of it ends the name.
  snprintf(cmd_line, (size_t)line_bufsize, "`\"%s\"'", path);
  tok_set(cmd_line);
  autoload_is_class = is_class ? 1 : 0;
  autoload_stamp = cmd_counter;
  return true;
}

bool autoload_pop(int32_t depth) {
  char name[16];
  context_name(depth, name);
  void *obj = obj_lookup(name, AUTOLOAD_CONTEXT_TYPE);
  if (!obj) {
    autoload_stamp = 0;
    return false;
  }
  auto *ctx = static_cast<LoadContext *>(obj);
  const LoadContext saved = *ctx;
  snprintf(cmd_line, (size_t)line_bufsize, "%s", reinterpret_cast<const char *>(ctx + 1));
  obj_delete(obj);
  tok_restore(&saved.tok);
  memcpy(prog_owner, saved.owner, sizeof prog_owner);
  memcpy(cmd_word, saved.word, sizeof cmd_word);
  prog_evict(autoload_stamp);
  autoload_is_class = saved.is_class;
  autoload_stamp = saved.stamp;
  return true;
}

void prog_evict(int32_t keep_stamp) {
  for (;;) {
    uint64_t total = 0;
    prog_record *best = nullptr;
    int32_t best_age = 0;
    // A run of class members stands for its class, whose top-level
    // program ends the run.
    bool group_busy = false;
    int32_t group_age = 0;
    char name[OBJ_NAME_MAX + 1];
    int32_t attr;
    for (void *o = obj_iterate(nullptr, name, PROG_TYPE, &attr); o;
         o = obj_iterate(o, name, PROG_TYPE, &attr)) {
      auto *p = static_cast<prog_record *>(o);
      if (p->load_stamp == 0) continue;
      total += prog_size(p);
      int32_t age;
      if (p->class_member) {
        group_busy = group_busy || p->in_use;
        if (p->run_stamp > group_age) group_age = p->run_stamp;
        if (p->owner[0]) continue;
        const bool busy = group_busy;
        age = group_age;
        group_busy = false;
        group_age = 0;
        if (busy) continue;
      } else {
        if (p->owner[0] || p->in_use) continue;
        age = p->run_stamp;
      }
      if (age >= cmd_counter) continue;
      if (!best || age < best_age) {
        best = p;
        best_age = age;
      }
    }
    if (total < (uint64_t)adosize * 1000 || !best || best->load_stamp == keep_stamp) return;
    char victim[OBJ_NAME_MAX + 1];
    snprintf(victim, sizeof victim, "%s", prog_name_of(best));
    if (!prog_drop(victim)) return;
  }
}

static void unrecognized(const char *word, const char *tail) {
  out_class = OUT_ERROR;
  out_text("unrecognized command:  ");
  out_text(word);
  if (tail) out_text(tail);
}

// The command word as typed: the word and whatever follows it up to a
// blank or a comma ("a-b" is one word here, though "-" ends a token).
static std::string typed_word(const char *word) {
  std::string typed = word;
  for (const char *p = tok_rest(); *p && *p != ' ' && *p != ','; ++p) typed += *p;
  return typed;
}

int cmd_autoload(const char *ext, bool must_define) {
  const bool is_class = strcmp(ext, "class") == 0;
  char word[33];
  memcpy(word, cmd_word, sizeof word);
  const std::string typed = typed_word(word);
  if (name_check(typed.c_str(), false) != 0) {
    if (!is_class) {
      unrecognized(typed.c_str(), " invalid command name");
      out_newline();
    }
    return 199;
  }
  char path[TOK_FILENAME_MAX + 1];
  if (!adopath_find(word, ext, 1, path, sizeof path)) {
    unrecognized(word, nullptr);
    out_newline();
    return 199;
  }
  // A name holding the closing pair of a compound quote cannot be passed on.
  if (strstr(path, "\"'")) return file_error(603, path);

  const int32_t depth = autoload_depth;
  if (!autoload_push(depth, is_class, path)) return 199;
  ++autoload_depth;
  const unsigned char keep = src_loading_ado;
  src_loading_ado = 1;
  const int rc = run_source(SRC_RUN, false);
  src_loading_ado = keep;
  --autoload_depth;
  if (!autoload_pop(depth)) return 9403;

  if (rc) {
    const unsigned char saved = out_class;
    out_class = OUT_INPUT;
    out_text("(error occurred while loading ");
    out_text(word);
    out_text(".");
    out_text(ext);
    out_text(")");
    out_newline();
    out_class = saved;
    prog_discard_ado();
    return rc;
  }
  if (!must_define) return 0;
  bool exists = false;
  const bool found = is_class ? prog_find_visible(word, prog_owner, &exists) != nullptr
                              : prog_find(word, prog_owner, 3) != nullptr;
  if (found) return 0;
  unrecognized(word, " not defined by ");
  out_text(word);
  out_text(".");
  out_text(ext);
  out_newline();
  return 199;
}
