// A Command window that only keeps its text, for the tests of what the
// dialogs put there.
#pragma once
#include <string>

#include "w/cmdwin.h"

struct CmdWinStandIn {
  static inline std::string text;
  static inline CmdWinOps ops{};
  static void install() {
    text.clear();
    ops = {};
    ops.text = [] { return text; };
    ops.replace_all = [](const char *t) { text = t; };
    ops.insert = [](const char *t) { text += t; };
    ops.clear = [] { text.clear(); };
    cmdwin_register(&ops);
  }
  static void remove() { cmdwin_register(nullptr); }
};
