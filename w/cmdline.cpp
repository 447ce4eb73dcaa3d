// Splitting the windowed program's command line into the application's
// switches and the engine's arguments.
#include "w/cmdline.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/memory.h"

// Overwrites the struct without freeing, so one that already owns words must go through
// cmdline_free. argc starts at 1 while argv is still null, since slot 0 is reserved for the
// placeholder.
void cmdline_init(CmdLineInfo *info) {
  *info = CmdLineInfo{false, false, CMDLINE_FILE_NEW, false, 1, 0, nullptr};
}

void cmdline_free(CmdLineInfo *info) {
  // Starts at 1 because argv[0] is the null placeholder and owns no text.
  if (info->argv)
    for (int i = 1; i < info->argc; ++i) mem_free(info->argv[i]);
  if (info->argv) mem_free(info->argv);
  cmdline_init(info);
}

// Room for one more argument and the closing null.
static bool grow(CmdLineInfo *info) {
  // Keeps room for both the word and the closing null: with capacity 24, argc 22 still fits (slots
  // 22 and 23), while argc 23 doubles the array to 48.
  if (info->argc + 1 < info->capacity) return false;
  const int cap = info->capacity ? info->capacity * 2 : 24;
  char **a = static_cast<char **>(mem_alloc((uint32_t)(cap * sizeof(char *))));
  if (!a) return true;
  for (int i = 0; i < cap; ++i) a[i] = i < info->argc && info->argv ? info->argv[i] : nullptr;
  if (info->argv) mem_free(info->argv);
  info->argv = a;
  info->capacity = cap;
  return false;
}

bool cmdline_parse_param(CmdLineInfo *info, const char *word, bool is_flag) {
  std::string text;
  if (is_flag) text = std::string("/") + word;
  else if (std::strchr(word, ' ')) text = std::string("\"") + word + "\"";
  else text = word;

  if (text == "/Embedding") {
    info->embedded = true;
  } else if (text == "/Automation") {
    info->automation = true;
  } else if (text == "/Unregserver" || text == "/Unregister") {
    info->shell_command = CMDLINE_UNREGISTER;
  } else if (text == "/Regserver" || text == "/Register") {
    info->shell_command = CMDLINE_REGISTER;
  } else {
    if (grow(info)) return true;
    char *copy = static_cast<char *>(mem_alloc((uint32_t)text.size() + 1));
    if (!copy) return true;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    info->argv[info->argc++] = copy;
    info->argv[info->argc] = nullptr;
  }
  return false;
}

bool cmdline_parse(CmdLineInfo *info, int argc, char **argv) {
  // Run before any word, so that even an empty command line leaves argv allocated, with its
  // placeholder and closing null.
  if (grow(info)) return true;
  for (int i = 1; i < argc; ++i) {
    const char *w = argv[i];
    if (!info->switches_done && std::strcmp(w, "--") == 0) {
      info->switches_done = true;
      // Passed as no flag, so it stays "--" instead of becoming "/-".
      if (cmdline_parse_param(info, w, false)) return true;
      continue;
    }
    // A lone "/" or "-" has nothing after it, so it counts as an ordinary word and ends the
    // switches.
    const bool flag = !info->switches_done && (w[0] == '/' || w[0] == '-') && w[1];
    if (!flag) info->switches_done = true;
    if (cmdline_parse_param(info, flag ? w + 1 : w, flag)) return true;
  }
  return false;
}
