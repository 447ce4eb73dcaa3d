// The engine as the dialog windows' tests start it on the Qt back end: a
// fresh class store with d_resource, the ado path at a fixture folder of
// tests/dialog, the key queue, a Command window that keeps its text, and
// what the key queue holds.
#pragma once
#include <QtTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialog/dlgclass.h"
#include "dialog/dlgtable.h"
#include "engine/class/clsobject.h"
#include "engine/class/clsstore.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/session/settings.h"
#include "frontend/shell/qtbackend.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"

struct DialogSession {
  std::string cmdwin;
  CmdWinOps ops{};
  std::vector<char> line = std::vector<char>(4096, '\0');

  // folder: below tests/dialog.  Fails the test (QVERIFY) when a step fails.
  void begin(const char *folder) {
    qt_backend_install();
    obj_delete_all();
    obj_reset();
    QCOMPARE(cls_reset(), 0);
    QVERIFY(!achar_init(nullptr));
    QCOMPARE(dlg_builtin_class("d_resource"), -1);
    const char *src = std::getenv("NUVRA_TEST_SRC");
    const std::string ado = std::string(src ? src : ".") + "/tests/dialog/" + folder;
    QCOMPARE(macro_set("S_ADO", ado.c_str()), 0);
    QVERIFY(!keyq_alloc(nullptr));
    cmd_line = line.data();
    static DialogSession *self;
    self = this;
    ops.text = [] { return self->cmdwin; };
    ops.replace_all = [](const char *t) { self->cmdwin = t; };
    ops.insert = [](const char *t) { self->cmdwin += t; };
    ops.clear = [] { self->cmdwin.clear(); };
    cmdwin_register(&ops);
    maxdb = 50;
    guixeqcmd = 1;
  }
  void end() {
    dlgtab_clear();
    cmdwin_register(nullptr);
    cmd_line = nullptr;
    keyq_free();
    cls_free_all();
    obj_delete_all();
    achar_free();
    qt_backend_remove();
  }
  static std::string queued() {
    std::string s;
    for (uint32_t i = keyq.read_index; i != keyq.write_index; i = (i + 1) % keyq.capacity)
      s += (char)keyq.buffer[i];
    return s;
  }
};
