// Message boxes on the terminal and the start-up message slots.
#include "w/msgbox.h"

#include <cstdio>
#include <string>

static msgbox_tap_fn tap_fn = nullptr;
static void *tap_user = nullptr;

void msgbox_set_tap(msgbox_tap_fn fn, void *user) {
  tap_fn = fn;
  tap_user = user;
}

int stopbox_show(int kind, const char *text) {
  if (tap_fn) tap_fn(tap_user, kind, text);
  std::fflush(stdout);
  std::fputs(text, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  return kind == 3 || kind == 5 ? 1 : 0;
}

constexpr int STARTUP_SLOTS = 4;
constexpr size_t STARTUP_LINE_MAX = 79;
static std::string slots[STARTUP_SLOTS];

static void startup_show() {
  std::string text;
  for (auto &s : slots) {
    if (s.empty()) break;
    std::string line = s.substr(0, s.find_first_of("\r\n"));
    s.clear();
    if (line.empty()) continue;
    if (line.size() > STARTUP_LINE_MAX) line.resize(STARTUP_LINE_MAX);
    if (!text.empty()) text += '\n';
    text += line;
  }
  if (!text.empty()) stopbox_show(0, text.c_str());
}

void startup_msg(const char *text) {
  if (!text) {
    startup_show();
    return;
  }
  for (auto &s : slots)
    if (s.empty()) {
      s = text;
      return;
    }
  startup_show();
  slots[0] = text;
}
