// Saved preferences of the text panes: custom schemes, the scheme number,
// the linegap, the stored font and the scroll-back size.
#include <gtest/gtest.h>

#include "engine/output/pane.h"
#include "engine/output/ringbuf.h"
#include "engine/session/settings.h"
#include "platform/settings_store.h"
#include "session/session_dir.h"

// Each test stores settings as text, loads them into an OutputPane and compares the fields. The
// pane's group names the settings section, so it is filled in after pane_init and before a read or
// write. Custom schemes have sections of their own: for "Results", the suffix _1 holds schemes[3]
// and _2 holds schemes[4]. The scroll-back test works on the global scrollbufsize instead.
class PaneStore : public SessionDir {};

TEST_F(PaneStore, AShortPenListChangesOnlyItsClassesOfThatScheme) {
  ASSERT_FALSE(reg_write_setting("Results_1", "pen_red", "9,8,7"));
  ASSERT_FALSE(reg_write_setting("Results_1", "pen_bold", "0,2"));
  OutputPane p;
  pane_init(&p);
  p.kind = 0;
  snprintf(p.group, sizeof p.group, "Results");
  pane_scheme_reset(&p);
  // This copy is taken after the reset and before the read, so the comparisons below show exactly
  // what the stored lists changed.
  OutputPane before = p;
  pane_read_prefs(&p);
  EXPECT_EQ(p.schemes[3][0].red, 9);
  EXPECT_EQ(p.schemes[3][1].red, 8);
  EXPECT_EQ(p.schemes[3][2].red, 7);
  EXPECT_EQ(p.schemes[3][1].bold, 1);
  // The list had three entries, so classes 3 and up must keep the values of the reset.
  for (int c = 3; c < PANE_CLASSES; ++c) EXPECT_EQ(p.schemes[3][c].red, before.schemes[3][c].red);
  for (int c = 0; c < PANE_CLASSES; ++c) {
    EXPECT_EQ(p.schemes[3][c].green, before.schemes[3][c].green);
    EXPECT_EQ(p.schemes[0][c].red, before.schemes[0][c].red);
    EXPECT_EQ(p.schemes[4][c].red, before.schemes[4][c].red);
  }
}

TEST_F(PaneStore, SchemeNumbersOutOfRangeGiveThePanesDefault) {
  for (const char *group : {"Results", "Viewer"}) {
    ASSERT_FALSE(reg_write_setting(group, "schemetype", "9"));
    ASSERT_FALSE(reg_write_setting(group, "linegap", "4"));
    OutputPane p;
    pane_init(&p);
    snprintf(p.group, sizeof p.group, "%s", group);
    pane_read_prefs(&p);
    const bool viewer = group[0] == 'V';
    // Both panes refuse 9 and 4, but fall back differently: Viewer to scheme 1 and gap 0, Results
    // to scheme 0 and gap 1.
    EXPECT_EQ(p.scheme, viewer ? 1 : 0) << group;
    EXPECT_EQ(p.linegap, viewer ? 0 : 1) << group;
  }
  ASSERT_FALSE(reg_write_setting("Results", "schemetype", "3"));
  ASSERT_FALSE(reg_write_setting("Results", "linegap", "2"));
  OutputPane p;
  pane_init(&p);
  snprintf(p.group, sizeof p.group, "Results");
  pane_read_prefs(&p);
  EXPECT_EQ(p.scheme, 3);
  EXPECT_EQ(p.linegap, 2);
}

TEST_F(PaneStore, PreferencesWrittenAreReadBack) {
  OutputPane p;
  pane_init(&p);
  snprintf(p.group, sizeof p.group, "Results");
  p.scheme = 4;
  p.linegap = 3;
  p.schemes[4][6] = {1, 2, 3, 1, 1};
  pane_write_prefs(&p);
  // A list holds one entry per class in class order, so the underline of class 6 is the seventh of
  // eight values.
  EXPECT_EQ(stored("Results_2", "pen_ul"), "0,0,0,0,0,0,1,0");
  // A fresh pane is used, so its values can only come from the store.
  OutputPane q;
  pane_init(&q);
  snprintf(q.group, sizeof q.group, "Results");
  pane_read_prefs(&q);
  EXPECT_EQ(q.scheme, 4);
  EXPECT_EQ(q.linegap, 3);
  // Reading also brings the chosen scheme, here 4, into the active styles.
  EXPECT_EQ(q.styles[6].red, 1);
  EXPECT_EQ(q.styles[6].packed, 1u + 3u * 256u + 2u * 65536u);
  EXPECT_EQ(q.styles[6].underline, 1);
  // Fonts are stored and read back; without one the default is set.
  pane_default_font(&q);
  EXPECT_STREQ(q.font.face, "Lucida Console");
  EXPECT_EQ(q.font.pitch_family, 49);
  q.font.height = -17;
  snprintf(q.font.face, sizeof q.font.face, "Nuvra 8x12");
  pane_write_font(&q);
  OutputPane r;
  pane_init(&r);
  snprintf(r.group, sizeof r.group, "Results");
  pane_read_font(&r);
  EXPECT_STREQ(r.font.face, "Nuvra 8x12");
  EXPECT_EQ(r.font.height, -17);
  PrintColours pc;
  print_scheme_defaults(&pc);
  ASSERT_FALSE(reg_write_setting("qtagprn", "schemetype", "7"));
  print_read_prefs(&pc);
  EXPECT_EQ(pc.scheme, 0);
}

TEST_F(PaneStore, ScrollBackSizeAndTheRingItMakes) {
  const int32_t saved = scrollbufsize;
  // Sizes that are too small and too large both give 32000; 600000 is not cut to an upper limit.
  for (auto [text, want] : {std::pair{"5000", 32000}, {"200000", 200000}, {"600000", 32000}}) {
    ASSERT_FALSE(reg_write_setting("global", "scrollbufsize", text));
    scrollbuf_read("global");
    EXPECT_EQ(scrollbufsize, want) << text;
  }
  ASSERT_FALSE(reg_write_setting("global", "scrollbufsize", "5000"));
  scrollbuf_read("global");
  OutputPane p;
  pane_init(&p);
  ASSERT_TRUE(pane_ring_make(&p, scrollbufsize));
  EXPECT_EQ(ringbuf_capacity(p.ring), 32000);
  pane_release(&p);
  scrollbufsize = 12345;
  scrollbuf_write("global");
  EXPECT_EQ(stored("global", "scrollbufsize"), "12345");
  // The variable is global, so the value found at the start is put back for later tests.
  scrollbufsize = saved;
}
