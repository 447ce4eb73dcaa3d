// The built-in dialogs on the fake back end in windows mode: a main window
// of 800 x 600, a Command window that keeps its text, the key queue, boxes
// answered by script, and the user's actions run at the modal loops' waits
// (ui_fake().turns).
#pragma once
#include <functional>
#include <string>

#include "engine/session/mainloop.h"
#include "interp/programs_fixture.h"
#include "support/cmdwin_standin.h"
#include "w/keyqueue.h"
#include "w/uifake.h"

class BuiltinTest : public ProgramsDataTest {
 protected:
  static inline std::string &cmdwin = CmdWinStandIn::text;
  OutputRecorder rec;

  void SetUp() override {
    ProgramsDataTest::SetUp();
    ui_fake_install(true);
    UiFake &f = ui_fake();
    f.windows[f.main].cx = 800;
    f.windows[f.main].cy = 600;
    ASSERT_FALSE(keyq_alloc(nullptr));
    CmdWinStandIn::install();
    eng_batch_mode = 0;
  }
  void TearDown() override {
    CmdWinStandIn::remove();
    keyq_free();
    ui_fake_remove();
    ProgramsDataTest::TearDown();
  }
  // Opens a modal dialog, runs the actions at its wait and closes it.
  static int modal(std::function<void()> actions, void (*close)(), int (*open)()) {
    then(std::move(actions));
    then(close);
    return open();
  }
  // What the user does at the next wait of a modal loop.
  static void then(std::function<void()> action) { ui_fake().turns.push_back(std::move(action)); }
  // Every text the stop boxes showed, in order.
  static std::vector<std::string> box_texts() {
    std::vector<std::string> out;
    for (const FakeBox &b : ui_fake().boxes) out.push_back(b.text);
    return out;
  }
  // What the key queue holds, as text.
  static std::string queued() {
    std::string s;
    while (keyq_not_empty()) {
      const uint16_t k = keyq_get_rawkey();
      s += k == 13 ? std::string("\\r") : k == 255 ? std::string("\\xff") : std::string(1, (char)k);
    }
    return s;
  }
};
