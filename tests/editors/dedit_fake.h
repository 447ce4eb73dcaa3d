// A Data Editor host for tests: records what the session asks of its
// windows (frames, buttons, the edit box, the label, repaints, pixel
// scrolls, the exit dialog), paints into a recording painter, and runs the
// session's loop from a script of steps; when the script is done the frame
// is asked to close.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/data_fixture.h"
#include "editors/dedit.h"
#include "engine/session/mainloop.h"
#include "support/command.h"
#include "support/recorder.h"
#include "w/keyqueue.h"
#include "w/uifake.h"
#include "w/winprefs.h"

struct PaintedText {
  int x, y;
  std::string text;
  uint32_t fg, bg;
};

struct RecordingPainter : DeditPainter {
  std::vector<UiRect> fills;
  std::vector<uint32_t> fill_colours;
  std::vector<PaintedText> texts;
  int lines = 0;
  void fill(UiRect r, uint32_t rgb) override {
    fills.push_back(r);
    fill_colours.push_back(rgb);
  }
  void line(int, int, int, int, uint32_t) override { ++lines; }
  void text(int x, int y, const char *s, uint32_t fg, uint32_t bg) override {
    texts.push_back({x, y, s, fg, bg});
  }
  void clear() {
    fills.clear();
    fill_colours.clear();
    texts.clear();
    lines = 0;
  }
  // The text drawn at y with its right end before x_right, "" for none.
  const PaintedText *text_at(int y, int x_min, int x_max) const {
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
      if (it->y == y && it->x >= x_min && it->x < x_max) return &*it;
    return nullptr;
  }
};

struct FakeDedit {
  std::vector<std::string> calls;
  std::deque<std::function<void()>> script;
  std::deque<int> exit_answers;  // none left: Accept
  int exit_dialogs = 0;
  UiRect work{0, 0, 1280, 1024};
  UiRect frame_rect{};
  UiRect grid{};
  bool frame_alive = false;
  std::string title, edit_text, label;
  bool edit_selected = false;
  std::vector<std::string> buttons;
  std::vector<bool> enabled;
  std::vector<UiRect> invalidated;  // {0,0,-1,-1} for all
  std::vector<std::pair<std::pair<int, int>, UiRect>> scrolls;
  int hmax = 0, hpos = 0, vmax = 0, vpos = 0;
  int cursor_x = 0, cursor_y = 0;
  int h = 13, w = 7;
  RecordingPainter painter;
  int waits = 0;
  std::function<void()> on_open;  // runs once the frame is sized
  int edit_sel_start = 0, edit_sel_len = 0;  // the box's selection
  std::deque<int> delete_answers;  // none left: cancel
  std::vector<DeditDeleteChoice> delete_choices;
};
inline FakeDedit fake_dedit;

inline const DeditHost &fake_dedit_host() {
  static const DeditHost host = {
      .frame_create = [](const char *title, UiRect r, bool, bool browser) {
        fake_dedit.calls.push_back(std::string("frame_create(") + title + (browser ? ",browser)" : ")"));
        fake_dedit.title = title;
        fake_dedit.frame_rect = r;
        fake_dedit.frame_alive = true;
        return UiId(900);
      },
      .frame_destroy = [](UiId) {
        fake_dedit.calls.push_back("frame_destroy");
        fake_dedit.frame_alive = false;
      },
      .frame_move = [](UiId, UiRect r) { fake_dedit.frame_rect = r; },
      .frame_activate = [](UiId) { fake_dedit.calls.push_back("frame_activate"); },
      .work_area = [](UiRect, UiRect *out) { *out = fake_dedit.work; },
      .measure = [](const FontDesc *, int *h, int *w, int *bh, int *bw) {
        *h = fake_dedit.h, *w = fake_dedit.w, *bh = 13, *bw = 6;
      },
      .button_create = [](UiId, int id, UiRect, const char *text) {
        fake_dedit.buttons.emplace_back(text);
        fake_dedit.enabled.push_back(true);
        return UiId(901 + id);
      },
      .button_enable = [](UiId b, bool on) {
        if (b >= 901 && b < 901 + fake_dedit.enabled.size()) fake_dedit.enabled[b - 901] = on;
      },
      .place_children = [](UiId, UiRect, UiRect grid) {
        fake_dedit.grid = grid;
        dedit_grid_sized(grid.cx, grid.cy);
      },
      .edit_box_set = [](UiId, const char *text, bool select) {
        fake_dedit.edit_text = text;
        fake_dedit.edit_selected = select;
        fake_dedit.edit_sel_start = 0;
        fake_dedit.edit_sel_len = select ? (int)fake_dedit.edit_text.size() : 0;
      },
      .label_set = [](UiId, int, int, const char *text) { fake_dedit.label = text; },
      .grid_invalidate = [](UiId, const UiRect *r) {
        fake_dedit.invalidated.push_back(r ? *r : UiRect{0, 0, -1, -1});
      },
      .frame_invalidate = [](UiId) {},
      .grid_scroll = [](UiId, int dx, int dy, UiRect r) { fake_dedit.scrolls.push_back({{dx, dy}, r}); },
      .set_scroll = [](UiId, int hmax, int hpos, int vmax, int vpos) {
        fake_dedit.hmax = hmax, fake_dedit.hpos = hpos, fake_dedit.vmax = vmax, fake_dedit.vpos = vpos;
      },
      .grid_painter = [](UiId) -> DeditPainter * { return &fake_dedit.painter; },
      .exit_dialog = [](UiId, const char *caption, const char *) {
        fake_dedit.calls.push_back(std::string("exit_dialog(") + caption + ")");
        ++fake_dedit.exit_dialogs;
        if (fake_dedit.exit_answers.empty()) return (int)DEXIT_ACCEPT;
        const int a = fake_dedit.exit_answers.front();
        fake_dedit.exit_answers.pop_front();
        return a;
      },
      .wait = [] {
        ++fake_dedit.waits;
        if (!fake_dedit.script.empty()) {
          auto step = std::move(fake_dedit.script.front());
          fake_dedit.script.pop_front();
          step();
          return;
        }
        // A close the user keeps refusing would never end: the frame goes.
        if (!dedit_close_request() && fake_dedit.waits > 1000) dedit_frame_destroyed();
      },
      .cursor_pos = [](UiId, int *x, int *y) { *x = fake_dedit.cursor_x, *y = fake_dedit.cursor_y; },
      .colours = [] { return DeditColours{}; },
      .edit_box_get = [](UiId, std::string *text, int *a, int *n) {
        *text = fake_dedit.edit_text;
        *a = fake_dedit.edit_sel_start;
        *n = fake_dedit.edit_sel_len;
      },
      .edit_box_paste = [](UiId, const char *text) {
        std::string &t = fake_dedit.edit_text;
        const size_t a = std::min((size_t)fake_dedit.edit_sel_start, t.size());
        t.replace(a, std::min((size_t)fake_dedit.edit_sel_len, t.size() - a), text);
        fake_dedit.edit_sel_start = (int)(a + strlen(text));
        fake_dedit.edit_sel_len = 0;
      },
      .delete_dialog = [](UiId, const DeditDeleteChoice &c) {
        fake_dedit.delete_choices.push_back(c);
        if (fake_dedit.delete_answers.empty()) return -1;
        const int a = fake_dedit.delete_answers.front();
        fake_dedit.delete_answers.pop_front();
        return a;
      },
  };
  return host;
}

// The engine with a fresh dataset, the fake back end with a main window
// and the recording host.
struct DeditTest : DataArea {
  OutputRecorder rec;
  std::vector<char> line;
  bool saved_preserve = dataedit_preserve;
  void SetUp() override {
    DataArea::SetUp();
    dataedit_preserve = false;  // no Preserve at opening unless a test asks
    ASSERT_FALSE(keyq_alloc(nullptr));
    ui_fake_install(true);
    fake_dedit = FakeDedit{};
    dedit_set_host(&fake_dedit_host());
  }
  void TearDown() override {
    dedit_set_host(nullptr);
    dataedit_preserve = saved_preserve;
    ui_fake_remove();
    keyq_free();
    DataArea::TearDown();
  }
  int run(const std::string &command) { return run_command_line(line, command); }
  // Runs the command with the steps as the session's events.
  int session(const std::string &command, std::vector<std::function<void()>> steps = {}) {
    fake_dedit.script.assign(steps.begin(), steps.end());
    return run(command);
  }
  static EditorState &s() { return *dedit_state(); }
  // x byte 1 to 3 and s str3 "abc" in every observation.
  void data_xs() {
    ASSERT_EQ(run("set obs 3"), 0);
    ASSERT_EQ(run("generate byte x = _n"), 0);
    ASSERT_EQ(run("generate str3 s = \"abc\""), 0);
  }
  // The current cell at column-list position p and view row r.
  static void go(int32_t p, int32_t r) {
    s().left_column = s().prev_left_column = 1;
    s().top_row = s().prev_top_row = 1;
    s().current_column = p;
    s().current_row = r;
    s().prev_row = -1;
    dedit_show_current();
  }
};
