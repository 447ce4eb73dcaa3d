// Dialogs opened on the fake back end: a main window of 800 x 600 at the
// origin in a work area of the same size, a Command window that keeps its
// text, the key queue, and the lines of a dialog's PROGRAMs set by tests.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "dialog/dlgtable.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/program/dlgprog.h"
#include "dialog/runtime/dlgbutton.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgopen.h"
#include "dialog/runtime/dlgwindow.h"
#include "dialog_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/interp/frontend.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "support/cmdwin_standin.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"
#include "w/uifake.h"

struct WindowTest : DialogTest {
  static inline std::string &cmdwin = CmdWinStandIn::text;
  std::vector<char> line = std::vector<char>(4096, '\0');

  void SetUp() override {
    DialogTest::SetUp();
    ui_fake_install(true);
    UiFake &f = ui_fake();
    f.windows[f.main].cx = 800;
    f.windows[f.main].cy = 600;
    ASSERT_FALSE(keyq_alloc(nullptr));
    cmd_line = line.data();
    CmdWinStandIn::install();
    dlg_placement = dlg_placement_state{};
    dlgtab_clear();
    maxdb = 50;
    guixeqcmd = 1;
    cmd_busy = 0;
  }
  void TearDown() override {
    dlgtab_clear();
    CmdWinStandIn::remove();
    keyq_free();
    cmd_line = nullptr;
    ui_fake_remove();
    DialogTest::TearDown();
  }

  // Opens rsrc from the windows under base (empty: its own name).
  static cls_key open(const char *rsrc, const char *base = "") {
    EXPECT_EQ(dlg_open(rsrc, base, false, nullptr, 0, false), 0);
    return object(std::string(base[0] ? base : rsrc) + "_dlg");
  }
  // Loads rsrc as the object instance without a window.
  static int load(const char *rsrc, const char *instance, bool from_gui = false) {
    auto res = std::make_unique<dlg_resource>();
    std::snprintf(res->name, sizeof res->name, "%s", rsrc);
    std::snprintf(res->instance, sizeof res->instance, "%s", instance);
    return dlg_load(res.get(), false, from_gui, false, nullptr);
  }
  static cls_key object(const std::string &name) {
    cls_key k = cls_find_key(name.c_str());
    if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
    return k;
  }
  static cls_key member(cls_key obj, const char *name) {
    cls_key k = cls_member_key(obj, name);
    if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
    return k;
  }
  static UiId window(cls_key dk) { return dk ? dlg_get_id(dk, "_dlg_hwnd") : 0; }
  static const FakeWindow &win(UiId id) { return ui_fake().windows[id]; }
  static bool alive(UiId id) {
    auto it = ui_fake().windows.find(id);
    return it != ui_fake().windows.end() && !it->second.destroyed;
  }
  // The windows of a kind inside parent, in the order made.
  static std::vector<UiId> children(UiId parent, const char *kind) {
    std::vector<UiId> out;
    for (auto &[id, w] : ui_fake().windows)
      if (w.parent == parent && w.kind == kind && !w.destroyed) out.push_back(id);
    return out;
  }
  // What the key queue holds.
  static std::string queued() {
    std::string s;
    for (uint32_t i = keyq.read_index; i != keyq.write_index; i = (i + 1) % keyq.capacity)
      s += (char)keyq.buffer[i];
    return s;
  }
  static int run(cls_key obj, const char *line) { return dlg_run_method(line, obj); }
  // Makes the lines the PROGRAM name of the dialog object.
  static void set_program(cls_key dk, const char *name, const std::vector<std::string> &lines) {
    ASSERT_EQ(cls_setmember_array(dk, name), 0);
    const cls_key a = member(dk, name);
    while (cls_array_lastindex(a) >= 0) ASSERT_EQ(cls_array_pop(a), 0);
    for (const std::string &l : lines) ASSERT_EQ(cls_array_push_string(a, l.c_str()), 0);
  }
  // The names of the members the dialog's actions made, in order.
  static std::vector<std::string> made(cls_key dk) {
    std::vector<std::string> out;
    for (const auto &[name, k] : dlg_instance_members(dk))
      if (name.rfind("ran_", 0) == 0) out.push_back(name.substr(4));
    return out;
  }
  static void press(cls_key dk, int id) { dlg_window_command(window(dk), id, 0); }
  std::string box_text(size_t i) const { return i < boxes.size() ? boxes[i].second : ""; }
};
