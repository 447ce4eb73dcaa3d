// The variable drop-down's rules over the fake back end: refusals, size and
// place, the marker never a row, the key table, scrolling and the name a
// chosen row sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "w/keyqueue.h"
#include "w/pump.h"
#include "w/uifake.h"
#include "w/vardrop.h"
#include "w/varwin.h"

namespace {

// Runs the variable drop-down against a small variable source and a fake back end that records
// beeps, boxes and calls. These two globals are what the source answers from: the count, and the
// position holding the marker, where 0 means none because positions start at 1. Tests set them,
// call the vardrop functions, then read the VarDrop's fields or the fake's records.
int32_t nvars = 0, marker_at = 0;

// A name carries its source position, not its row number, so a test can see which position a row
// was mapped to.
void row(int32_t v, VarRow *out) {
  out->name = v == marker_at ? "(e)" : "v" + std::to_string(v);
}
const VarSource SOURCE = {[] { return nvars; }, [] { return marker_at; }, row};

class VarDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_fake_install(true);
    varwin_set_source(&SOURCE);
    nvars = 3;
    marker_at = 0;
    // A waiting key queue and modal level 0 are what vardrop_may_open needs besides a variable;
    // the refusal test breaks these one at a time.
    keyq.waiting = true;
    modal_loop_level = 0;
  }
  void TearDown() override {
    keyq.waiting = false;
    modal_loop_level = 0;
    varwin_set_source(nullptr);
    ui_fake_remove();
  }
};

TEST_F(VarDropTest, RefusalsBeforeOpening) {
  nvars = 0;
  EXPECT_FALSE(vardrop_may_open());
  // With no variables the refusal is a beep alone; the two boxes counted below come from the later
  // refusals, in order.
  EXPECT_EQ(ui_fake().count("beep"), 1);
  EXPECT_TRUE(ui_fake().boxes.empty());
  nvars = 3;
  modal_loop_level = 1;
  EXPECT_FALSE(vardrop_may_open());
  modal_loop_level = 0;
  keyq.waiting = false;
  EXPECT_FALSE(vardrop_may_open());
  ASSERT_EQ(ui_fake().boxes.size(), 2u);
  EXPECT_EQ(ui_fake().boxes[0].text,
            "Nuvra cannot display the Variables list while the Data Editor is in use.\n\r\n"
            "Please exit the Data Editor and try again.");
  EXPECT_EQ(ui_fake().boxes[1].text,
            "Nuvra is busy and unable to display the Variables list.\n\r\n"
            "Please wait until the command or do-file has completed and try again.");
  keyq.waiting = true;
  EXPECT_TRUE(vardrop_may_open());
}

TEST_F(VarDropTest, SizePlaceAndScrollRange) {
  // Three rows of 15 plus 2 make 47. Forty rows stop at ten, 10 * 15 + 2 = 152, and an allowance
  // of 0 sets no limit.
  EXPECT_EQ(vardrop_height(3, 15, 0), 47);
  EXPECT_EQ(vardrop_height(40, 15, 0), 152);
  EXPECT_EQ(vardrop_height(3, 15, 50), 47);  // whole rows of the allowance
  const UiRect host{100, 200, 150, 20};
  // Below the host means 200 + 20 = 220. In the second placement 740 + 20 + 47 = 807 passes the
  // screen's 768, so the list goes above, at 740 - 47 = 693.
  const UiRect below = vardrop_place(host, 47, 768);
  EXPECT_EQ(below.y, 220);
  EXPECT_EQ(below.cx, 150);
  const UiRect above = vardrop_place({100, 740, 150, 20}, 47, 768);
  EXPECT_EQ(above.y, 693);
  VarDrop d;
  vardrop_show(&d, 3);
  int64_t max = 0, pos = 0;
  int32_t page = 0;
  EXPECT_FALSE(vardrop_scroll_info(d, &max, &page, &pos));
  nvars = 40;
  vardrop_show(&d, 10);
  ASSERT_TRUE(vardrop_scroll_info(d, &max, &page, &pos));
  // The range is zero-based, so 40 rows end at 39.
  EXPECT_EQ(max, 39);
  EXPECT_EQ(page, 10);
  EXPECT_EQ(pos, 0);
}

TEST_F(VarDropTest, TheMarkerIsNeverARow) {
  nvars = 4;
  marker_at = 2;
  EXPECT_EQ(vardrop_row_count(), 3);
  std::vector<std::string> names;
  // Rows past the marker shift by one: row 2 is position 3. Row 4 lies beyond the three rows and
  // gives an empty name.
  for (int64_t r = 1; r <= 4; ++r) names.push_back(vardrop_row_name(r));
  EXPECT_EQ(names, (std::vector<std::string>{"v1", "v3", "v4", ""}));
}

TEST_F(VarDropTest, KeyTable) {
  nvars = 40;
  VarDrop d;
  vardrop_show(&d, 10);
  struct Step {
    VarDropKey key;
    int64_t first, selected;
  };
  // Each step starts from the state the last one left. first counts the rows scrolled off and
  // selected is one-based, so ten rows show first + 1 to first + 10. A page key goes to the edge
  // of the view, then moves by nine: 10 becomes 19.
  const Step steps[] = {
      {VD_UP, 0, 1},        {VD_DOWN, 0, 2},        {VD_PAGE_DOWN, 0, 10}, {VD_PAGE_DOWN, 9, 19},
      {VD_DOWN, 10, 20},    {VD_PAGE_UP, 10, 11},   {VD_PAGE_UP, 1, 2},    {VD_END, 30, 40},
      {VD_DOWN, 30, 40},    {VD_PAGE_DOWN, 30, 40}, {VD_UP, 30, 39},       {VD_HOME, 0, 1},
      {VD_DOWN, 0, 2},      {VD_UP, 0, 1},
  };
  int64_t chosen = -1;
  for (const Step &s : steps) {
    SCOPED_TRACE((int)s.key);
    EXPECT_TRUE(vardrop_key(&d, s.key, &chosen));
    EXPECT_EQ(d.first, s.first);
    EXPECT_EQ(d.selected, s.selected);
  }
  // A selection scrolled out of view comes back as the first row.
  vardrop_scroll_to(&d, 25);
  EXPECT_TRUE(vardrop_key(&d, VD_ENTER, &chosen));
  EXPECT_EQ(d.first, 0);
  EXPECT_EQ(chosen, 1);
  // 100 lines are cut to the last full view, 40 - 10 = 30, and a page back is nine rows, giving
  // 21.
  vardrop_scroll_lines(&d, 100);
  EXPECT_EQ(d.first, 30);
  vardrop_scroll_pages(&d, -1);
  EXPECT_EQ(d.first, 21);
}

TEST_F(VarDropTest, ChoosingSendsTheNameWithABlank) {
  // The answer does not tell whether a name was sent: row 3 returns false, yet its name is among
  // the calls below. Row 4 and the choice made at modal level 2 send nothing.
  EXPECT_TRUE(vardrop_choose(2, true));
  EXPECT_FALSE(vardrop_choose(3, false));
  EXPECT_FALSE(vardrop_choose(4, true));  // beyond the last row
  modal_loop_level = 2;
  EXPECT_FALSE(vardrop_choose(1, true));
  std::vector<std::string> sent;
  for (const std::string &c : ui_fake().calls)
    if (c.rfind("vars_click_send", 0) == 0) sent.push_back(c);
  EXPECT_EQ(sent, (std::vector<std::string>{"vars_click_send( v2)", "vars_click_send( v3)"}));
}

}  // namespace
