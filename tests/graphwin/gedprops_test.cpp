// The Object properties toolbar's logic: every kind's control set, lists
// filled from fixture style lists with the object's current style (joint
// members, element styles, qualified axis lists, key variants, positions
// out of range), fields and widths, and the exact line every control of
// every set queues.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "dialog/runtime/dlgjoin.h"
#include "dialog/runtime/dlgsvc.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedprops.h"
#include "graphwin/gedprops_fixture.h"
#include "graphwin/graphwin_tools.h"
#include "w/keyqueue.h"
#include "w/toolbars.h"
#include "w/uifake.h"

namespace {

// Charges 7 units for each byte of the caption, so the tests can work out a width by hand: "
// Color:" has 8 characters and comes to 56.
int32_t caption_extent(const char *text, void *) { return (int32_t)std::strlen(text) * 7; }

// The fixture: a graph g1 with an object obj, the style lists the
// controls read, and an empty key queue.
struct Props : ::testing::Test {
  GedSelection sel;
  // Holds the last recorded list position under each control id. A build writes it and a list
  // choice compares with it, so tests that choose an entry share this map with the build before
  // them.
  GedShownIndex shown;
  // The extent function, the pointer handed to it and the screen scale. Tests that check scaled
  // widths change the last one in place.
  GedMeasure measure{caption_extent, nullptr, 1.0};

  // The fixture has to begin before object_at can create anything. An ASSERT that fails here also
  // keeps the test body from running on half-built objects.
  void SetUp() override {
    ASSERT_TRUE(gedprops_fixture_begin());
    object_at("g1.obj");
    sel.graph = "g1";
    sel.object = "g1.obj";
  }
  // The error count is read before the fixture ends, and with EXPECT rather than ASSERT, so a
  // failed step is reported and the cleanup still runs.
  void TearDown() override {
    EXPECT_EQ(fixture_errors, 0) << "fixture steps failed";
    gedprops_fixture_end();
  }

  // Builds into a fresh control each time, so a value seen by a test can't be left over from an
  // earlier build. The result is 1 when the control was filled and 0 when the build declined; in
  // the second case the returned control keeps its defaults, such as a width of 0.
  GedControl build(int id, int expect = 1) {
    GedControl c;
    EXPECT_EQ(gedprops_build(id, &sel, &shown, measure, &c), expect) << "id " << id;
    return c;
  }
};

// ---- sets ----------------------------------------------------------------------------------

TEST_F(Props, EveryKindWordGivesItsSet) {
  // One row ties a kind word to its code, its toolbar resource and the control ids in display
  // order. Several words may share a code: "spike", "rcap" and "rline" are all kind 4.
  struct Case {
    const char *word;
    int kind, resource;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"line", 1, 208, {32956, 32921, 32961, 32962, 32976}},
      {"scatter", 2, 216, {32956, 32940, 32938, 32939, 32941}},
      {"sunflower", 2, 216, {32956, 32940, 32938, 32939, 32941}},
      {"area", 3, 209, {32956, 32968, 32969, 32970, 32971}},
      {"spike", 4, 223, {32956, 32965, 32966, 32967, 33026}},
      {"rcap", 4, 223, {32956, 32965, 32966, 32967, 33026}},
      {"rline", 4, 223, {32956, 32965, 32966, 32967, 33026}},
      {"bar", 5, 222, {32956, 32972, 32974, 32973, 32975}},
      {"barm", 6, 232, {32956, 32972, 32974, 32989, 32975}},
      {"markerlabel", 7, 210, {32931, 32922, 32930, 32932}},
      {"textbox", 8, 204, {32926, 32925, 32927, 32915, 32929}},
      {"axis", 9, 211, {32920, 32991, 32992, 32993, 33000}},
      {"arrow", 10, 217, {32950, 32951, 32952, 32953, 32954}},
      {"pieslice", 11, 246, {33053, 33054, 33055, 33056}},
      {"graph", 12, 228, {33008, 33009, 33010, 33007, 33011}},
      {"bygraph", 13, 233, {33008, 33009, 33027, 33025, 33007, 33011}},
      {"legend", 14, 227, {33001, 33002, 33004, 33005, 33006}},
      {"plotregion", 15, 229, {33013, 33014, 33012}},
      {"grid", 15, 229, {33013, 33014, 33012}},
      {"pcarrow", 16, 224, {32956, 32977, 32980, 32978, 32981, 32979}},
      {"refline", 17, 226, {32994, 32995, 32996, 32999, 32998}},
      {"dropline", 18, 231, {32956, 33020, 33021, 33022, 33023, 33019}},
      {"connected", 19, 230, {32956, 33015, 33016, 33017, 33018, 33019}},
      {"rconnected", 19, 230, {32956, 33015, 33016, 33017, 33018, 33019}},
      {"rectangle", 20, 240, {33029, 33030, 33031}},
      {"marker", 21, 241, {33034, 33032, 33033, 33035}},
      {"dotplotline", 22, 242, {33038, 33037, 33036}},
      {"boxplot", 23, 243, {33039, 33040, 33041, 33042}},
      {"barregion", 24, 244, {33043, 33044, 33046, 33047, 33122, 33045}},
      {"boxregion", 25, 248, {33043, 33044, 33046, 33047, 33045}},
      {"dotregion", 26, 245, {33049, 33050, 33051, 33048, 33052}},
      {"grideditor", 27, 247, {33060, 33070}},
      {"dot", 28, 225, {32956, 32983, 32984, 32985, 32986}},
      {"none", 0, 212, {32918}},
      {"", 0, 212, {32918}},
  };
  // The resources are registered before the loop, which asks toolbar_resource for the ids of each
  // one.
  gedprops_register_resources();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(ged_object_kind_b(c.word), c.kind);
    const GedPropSet &s = gedprops_set_of_kind(c.kind);
    EXPECT_EQ(s.resource, c.resource);
    // The set exposes a pointer and a count. Copying that range into a vector compares length,
    // order and values at once and prints both lists on a mismatch.
    EXPECT_EQ(std::vector<int>(s.ids, s.ids + s.count), c.ids);
    // The main frame's table of object toolbars picks the same resource,
    // and the resource holds the set's ids.
    EXPECT_EQ(toolbar_object_resource(c.kind), c.resource);
    std::vector<int> ids;
    // ASSERT leaves the test when a resource is unknown, since an id list that was not filled
    // would only add a second, misleading failure.
    ASSERT_TRUE(toolbar_resource(c.resource, &ids));
    EXPECT_EQ(ids, c.ids);
  }
  // Words compare exactly; codes outside the table show "Nothing selected".
  for (const char *w : {"Line", "lines", "key_line", "nothing"}) EXPECT_EQ(ged_object_kind_b(w), -1) << w;
  // 29 lies just past the last code in the table above, and -1 is what ged_object_kind_b gives for
  // an unknown word. A failed lookup can therefore be passed straight on and still yields the set
  // of resource 212.
  EXPECT_EQ(gedprops_set_of_kind(29).resource, 212);
  EXPECT_EQ(gedprops_set_of_kind(-1).resource, 212);
}

TEST_F(Props, SetsEndWithMoreAndTheirControlsHaveRows) {
  // The bound is inclusive because code 0 is a set of its own, the one shown when nothing is
  // selected.
  for (int kind = 0; kind <= GEDPROPS_KINDS; ++kind) {
    const GedPropSet &s = gedprops_set_of_kind(kind);
    SCOPED_TRACE(s.resource);
    const GedControl last = build(s.ids[s.count - 1], s.resource == 212 || s.resource == 247 ? 1 : 1);
    if (s.resource == 212) {
      EXPECT_EQ(last.shape, GED_LABEL);
      EXPECT_EQ(last.caption, " Nothing selected ");
    } else if (s.resource == 247) {
      // The grid editor has no properties button; its set ends with the second menu, 33070.
      EXPECT_EQ(last.shape, GED_MENU);
    } else {
      EXPECT_EQ(last.shape, GED_BUTTON);
      EXPECT_EQ(last.caption, " More... ");
      EXPECT_EQ(last.tooltip, "Extended Properties");
    }
  }
}

TEST_F(Props, WithoutASelectionEveryIdGetsTheDefaultControl) {
  // One control serves all the calls, as only the return value and the untouched position map
  // matter here.
  GedControl c;
  for (int kind = 0; kind <= GEDPROPS_KINDS; ++kind) {
    const GedPropSet &s = gedprops_set_of_kind(kind);
    for (int i = 0; i < s.count; ++i)
      EXPECT_EQ(gedprops_build(s.ids[i], nullptr, &shown, measure, &c), 0) << s.ids[i];
  }
  // Declining must leave no trace: not even a -1 is recorded for the ids tried above.
  EXPECT_TRUE(shown.empty());
  // One string carries two texts with a newline between them; for this id both happen to be the
  // same.
  EXPECT_STREQ(gedprops_id_text(GEDPROPS_NOTHING_ID), "Nothing selected\nNothing selected");
  // Ids without a row, inside and outside the toolbar's range.
  for (int id : {32914, 32916, 33057, 33123, 0}) EXPECT_EQ(gedprops_build(id, &sel, &shown, measure, &c), 0) << id;
}

// ---- lists ---------------------------------------------------------------------------------

TEST_F(Props, ListsShowTheObjectsStyle) {
  // Stored style positions count from 1 and list positions from 0, so 3 selects "Blue" at position
  // 2.
  put("g1.obj.style.line.color.styledex", 3);
  GedControl c = build(32921);
  EXPECT_EQ(c.shape, GED_LIST);
  EXPECT_EQ(c.caption, "  Color:");
  EXPECT_EQ(c.entries, (std::vector<std::string>{"Black", "Red", "Blue"}));
  EXPECT_EQ(c.selected, 2);
  // The build also records the position, which gedprops_list_chosen later uses to tell a real
  // change from a repeated choice.
  EXPECT_EQ(shown[32921], 2);
  // Width: the caption's extent and 95.
  EXPECT_EQ(c.width, (int32_t)std::strlen("  Color:") * 7 + 95);
  // Loading the same set again gives the same control and entry.
  const GedControl again = build(32921);
  // A second build must replace the entries, not append to them, and must come to the same
  // selection.
  EXPECT_EQ(again.entries, c.entries);
  EXPECT_EQ(again.selected, c.selected);
  EXPECT_EQ(shown[32921], 2);
}

TEST_F(Props, PositionsOutsideTheListSelectNothing) {
  struct Case {
    double styledex;
    int32_t position;
  };
  // The fraction is dropped before the 1 is subtracted: 3.9 becomes 3 and gives position 2, while
  // 0.5 becomes 0 and selects nothing. With three entries 4 is already too high. The missing
  // value, NaN and magnitudes beyond 32 bits must give -1 as well instead of wrapping into a valid
  // position.
  const Case cases[] = {{1, 0},     {3.9, 2},     {4, -1},      {0, -1},   {-2, -1},
                        {0.5, -1},  {sys_missing, -1}, {1e12, -1}, {-1e12, -1}, {NAN, -1}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.styledex);
    put("g1.obj.style.line.color.styledex", k.styledex);
    const GedControl c = build(32921);
    EXPECT_EQ(c.selected, k.position);
    // The same member and id are used in each pass, so this also shows that a -1 overwrites the
    // position recorded by an earlier pass.
    EXPECT_EQ(shown[32921], k.position);
  }
  // The second argument is the number of entries: 2.5 counts as 2, which is within 3, and becomes
  // position 1.
  EXPECT_EQ(gedprops_position(2.5, 3), 1);
  EXPECT_EQ(gedprops_position(INFINITY, 3), -1);
}

TEST_F(Props, JointMembersShowAnEntryOnlyWhenTheyAgree) {
  struct Case {
    double fill, line;
    int32_t position;
  };
  // Agreement is judged on the positions, not on the stored numbers: 3.2 and 3.7 both mean
  // position 2 and so agree, while 3 and 2 do not.
  for (const Case &k : {Case{3, 3, 2}, Case{3, 2, -1}, Case{3.2, 3.7, 2}}) {
    put("g1.obj.style.marker.fillcolor.styledex", k.fill);
    put("g1.obj.style.marker.linestyle.color.styledex", k.line);
    // The build is expected to return 1 even when the members differ. The list is filled and
    // usable; it merely has no entry selected.
    const GedControl c = build(32940);
    EXPECT_EQ(c.selected, k.position) << k.fill << " " << k.line;
    EXPECT_EQ(shown[32940], k.position);
  }
  // A joint member that is absent shows no entry either.
  object_at("g1.o2");
  // This object gets a fill colour but no outline colour. For a joint list that counts as
  // disagreement, whereas a list that reads a single member declines when the member is absent.
  sel.object = "g1.o2";
  put("g1.o2.style.marker.fillcolor.styledex", 2);
  EXPECT_EQ(build(32940).selected, -1);
}

TEST_F(Props, ElementAxisAndDirectMembers) {
  // An element's own style.
  put("g1.obj.obs_styles[2].marker.fillcolor.styledex", 2);
  // The object's own style says 3 where element 2 has 2, so the two builds below can tell which of
  // them was read.
  put("g1.obj.style.marker.fillcolor.styledex", 3);
  put("g1.obj.style.marker.linestyle.color.styledex", 3);
  // With an index the list follows the element: its 2 becomes position 1 in spite of the object's
  // 3. The test stores only a fill colour for the element and still expects an entry.
  sel.index = 2;
  EXPECT_EQ(build(32940).selected, 1);
  // An index of -1 means no single element, and the same control falls back to the object's style.
  sel.index = -1;
  EXPECT_EQ(build(32940).selected, 2);
  // The axis's tick set qualifies its lists.
  put_text("g1.obj.dlg_major", "major");
  // The text in dlg_major decides which member is read: "major" leads to majorstyle, and the
  // stored 2 shows as position 1.
  put("g1.obj.style.majorstyle.tickstyle.textstyle.size.styledex", 2);
  GedControl c = build(32991);
  EXPECT_EQ(c.selected, 1);
  // The control carries the qualifier along, because the later actions take it as an argument to
  // build the right member name.
  EXPECT_EQ(c.qualifier, "major");
  EXPECT_TRUE(c.group);
  // The Type list of a dot-plot line reads its member directly.
  put("g1.obj.grstyle.dottype.styledex", 3);
  EXPECT_EQ(build(33038).selected, 2);
}

TEST_F(Props, DotPlotLineColorRecordsNoPosition) {
  // The dot type picks the member that holds the colour. Type 2 reads dot_linestyle, type 1 the
  // two colours of dots_ptstyle.
  put("g1.obj.grstyle.dottype.styledex", 2);
  put("g1.obj.grstyle.dot_linestyle.color.styledex", 2);
  GedControl c = build(33037);
  EXPECT_EQ(c.selected, 1);
  // The control selects entry 1, yet the position map gets -1 for this id, unlike the other lists
  // tested here.
  EXPECT_EQ(shown[33037], -1);
  // Points: two members that must agree.
  put("g1.obj.grstyle.dottype.styledex", 1);
  put("g1.obj.grstyle.dots_ptstyle.linestyle.color.styledex", 3);
  put("g1.obj.grstyle.dots_ptstyle.fillcolor.styledex", 1);
  EXPECT_EQ(build(33037).selected, -1);
  // Once the fill colour matches the outline colour at 3, the joint list has an entry again,
  // position 2.
  put("g1.obj.grstyle.dots_ptstyle.fillcolor.styledex", 3);
  EXPECT_EQ(build(33037).selected, 2);
  // Another type has no colour member to read, and no dot type at all:
  // both decline.
  put("g1.obj.grstyle.dottype.styledex", 7);
  build(33037, 0);
  object_at("g1.o2");
  // The new object has no grstyle at all, which must be handled like a type that has no colour.
  sel.object = "g1.o2";
  build(33037, 0);
}

TEST_F(Props, PlottypeListIsNamedAfterTheTypesClass) {
  // The type object has to exist and be attached as g1.obj.type before put can store a styledex
  // beneath it. Its class, lineplottype, selects the list that supplies the entries.
  cls_key type;
  ASSERT_EQ(cls_new_object("lineplottype", &type), 0);
  ASSERT_EQ(cls_add_dynamic(object_at("g1.obj"), type, "type", false), 0);
  put("g1.obj.type.styledex", 2);
  const GedControl c = build(32956);
  EXPECT_EQ(c.caption, "  Plottype:");
  EXPECT_EQ(c.entries, (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(c.selected, 1);
  EXPECT_EQ(shown[32956], 1);
}

TEST_F(Props, AbsentObjectsLeaveTheDefaultControl) {
  // Two seeded positions: one for an id whose build is about to decline, and one for an id no
  // toolbar uses. Both must survive the whole test, so a declined build may not reset even its own
  // entry.
  shown[32921] = 5;
  shown[40000] = 7;
  // No styledex.
  build(32921, 0);
  // No style list, nor a style file to load it from; an empty list still
  // fills.
  put("g1.obj.style.marker.size.styledex", 1);
  // While the list is still there, position 1 in the style shows as entry 0. This is the baseline
  // for the two steps that follow.
  EXPECT_EQ(build(32938).selected, 0);
  // Clearing keeps the array but removes its elements. The control is then still built, with no
  // entries to offer.
  ASSERT_EQ(cls_array_clear(cls_find_key("__STYLES_LABEL.symbolsize")), 0);
  EXPECT_EQ(build(32938).entries.size(), 0u);
  // Freeing removes the array itself, and now the build declines. It comes after the clearing
  // because an array that is gone can't be cleared.
  ASSERT_EQ(cls_array_free(cls_find_key("__STYLES_LABEL.symbolsize")), 0);
  build(32938, 0);
  // No qualifier member.
  build(32991, 0);
  // Show grid needs dlg_major as much as the axis lists do, since the name of its member is formed
  // from that text.
  build(32993, 0);
  // No plot type.
  build(32956, 0);
  // No bar graph.
  build(33046, 0);
  // The entries of other ids keep their values.
  EXPECT_EQ(shown[32921], 5);
  EXPECT_EQ(shown[40000], 7);
}

// ---- key and variant members ---------------------------------------------------------------

TEST_F(Props, KeyAndVariantMembers) {
  // A row gives the selection's key flag and type word and the members that should then be read.
  // Two members make a joint list.
  struct Case {
    int id;
    bool key2;
    const char *type;
    std::vector<const char *> members;  // set to 2; the first is the one read
  };
  // The same id reads different members depending on the flag or the type. A rectangle reads
  // style.area only as a key; for a box plot the key drops pstyle instead; and 33018 goes by the
  // type word, with "rconnected" reading the area's outline and "connected" the line.
  const Case cases[] = {
      {33029, true, "rectangle", {"style.area.shadestyle.color", "style.area.linestyle.color"}},
      {33029, false, "rectangle", {"style.shadestyle.color", "style.linestyle.color"}},
      {33030, true, "rectangle", {"style.area.shadestyle.intensity"}},
      {33030, false, "rectangle", {"style.shadestyle.intensity"}},
      {33039, false, "boxplot", {"style.pstyle.area.shadestyle.color", "style.pstyle.area.linestyle.color"}},
      {33039, true, "boxplot", {"style.area.shadestyle.color", "style.area.linestyle.color"}},
      {33040, false, "boxplot", {"style.pstyle.area.shadestyle.intensity"}},
      {33041, false, "boxplot", {"style.pstyle.area.linestyle.width"}},
      {33041, true, "boxplot", {"style.area.linestyle.width"}},
      {33018, false, "rconnected", {"style.area.linestyle.width"}},
      {33018, false, "connected", {"style.line.width"}},
  };
  // Numbers the objects so that each case works on one of its own. Otherwise members stored by an
  // earlier case could satisfy a later one that reads the wrong path.
  int n = 0;
  for (const Case &k : cases) {
    SCOPED_TRACE(k.id);
    const std::string obj = "g1.k" + std::to_string(n++);
    object_at(obj);
    sel.object = obj;
    sel.is_key2 = k.key2;
    sel.type = k.type;
    // Nothing set yet: a single member declines, joint ones show no entry.
    EXPECT_EQ(build(k.id, k.members.size() > 1 ? 1 : 0).selected, -1);
    // Giving the members the same value makes a joint list agree, so position 1 is expected for
    // joint and single lists alike.
    for (const char *m : k.members) put(obj + "." + m + ".styledex", 2);
    EXPECT_EQ(build(k.id).selected, 1);
    if (k.members.size() > 1) {
      // Changing just the second member must clear the selection, which proves that it is read and
      // not only the first.
      put(obj + "." + k.members[1] + ".styledex", 3);
      EXPECT_EQ(build(k.id).selected, -1);
    }
  }
  // A pie slice's key: a hidden, disabled button without caption.
  sel.is_key2 = true;
  // The id that is a list for a slice itself turns into a button when the selection is the slice's
  // key, so its toolbar slot stays filled but can't be used.
  const GedControl c = build(33055);
  EXPECT_EQ(c.shape, GED_BUTTON);
  EXPECT_TRUE(c.hidden && c.disabled);
  EXPECT_EQ(c.caption, "");
  sel.is_key2 = false;
  // Explode is a direct member, not part of the style. The object is the one created by the first
  // case above.
  put("g1.k0.explode.styledex", 2);
  sel.object = "g1.k0";
  EXPECT_EQ(build(33055).selected, 1);
}

// ---- fields and widths ---------------------------------------------------------------------

TEST_F(Props, FieldsShowTheirMembers) {
  put("g1.gmetric_mult", 1.5);
  sel.object = "g1";
  GedControl c = build(33009);
  EXPECT_EQ(c.shape, GED_FIELD);
  EXPECT_EQ(c.text, "1.5");
  // The caption's 8 characters give 56, and the field adds 60 less 20, for 96 in all.
  EXPECT_EQ(c.width, (int32_t)std::strlen("  Scale:") * 7 + 60 - 20);
  // A single graph's missing aspect ratio shows the missing value; a
  // by-graph's stays empty.
  char missing[64];
  // The expected text is produced by the same %g conversion, so the test does not depend on which
  // number stands for missing.
  std::snprintf(missing, sizeof missing, "%g", sys_missing);
  EXPECT_EQ(build(33010).text, missing);
  // For a by-graph the ratio is read from graphs[1] and not from the selected object. At first
  // that graph exists without a ratio, which gives an empty field and no missing value.
  object_at("g1.graphs[1]");
  EXPECT_EQ(build(33027).text, "");
  put("g1.graphs[1].style.aspect_ratio.val", 0.75);
  EXPECT_EQ(build(33027).text, "0.75");
  EXPECT_FALSE(build(33027).hidden);
  // Columns of a by-graph: 20 less.
  put("g1.cols", 3);
  c = build(33025);
  EXPECT_EQ(c.text, "3");
  // Ten caption characters give 70, and 40 less 20 adds 20, so the control is 90 wide.
  EXPECT_EQ(c.width, (int32_t)std::strlen("  Columns:") * 7 + 40 - 20);
  // Widths are scaled and truncated; a scale below 1 counts as 1.
  measure.scale = 1.25;
  // Only the field is scaled, from 80 to 100; the caption's extent goes in as measured.
  EXPECT_EQ(build(32999).width, (int32_t)std::strlen("  Value:") * 7 + 100);
  // No colour position is stored in this test, so the build declines and leaves the width at its
  // default.
  EXPECT_EQ(build(32921, 0).width, 0);
  measure.scale = 1.3;
  // 40 times 1.3 is 52. Again the caption's 70 is added without scaling.
  EXPECT_EQ(build(33001).width, (int32_t)std::strlen("  Columns:") * 7 + 52);
  // Taken literally, this scale would halve the field to 20; the expected 40 shows that it was
  // raised to 1.
  measure.scale = 0.5;
  EXPECT_EQ(build(33001).width, (int32_t)std::strlen("  Columns:") * 7 + 40);
  // The screen's scale is never below 1.
  ui_fake().dpi_x = 72;
  EXPECT_EQ(dlg_dpi_scale_x(), 1.0);
  ui_fake().dpi_x = 120;
  EXPECT_EQ(dlg_dpi_scale_x(), 1.25);
}

TEST_F(Props, PieGraphsHideTheirAspectRatio) {
  // The class of the object, piegraph_g, makes the difference here; no member is set on it.
  ASSERT_EQ(cls_new_named(nullptr, "pie", "piegraph_g", false), 0);
  sel.graph = "pie";
  sel.object = "pie";
  GedControl c = build(33010);
  EXPECT_TRUE(c.hidden && c.disabled);
  // A by-graph whose first graph is a pie.
  cls_key first;
  ASSERT_EQ(cls_new_object("piegraph_g", &first), 0);
  // The graphs member must be made an array before an element can be stored in it.
  ASSERT_EQ(cls_setmember_array(object_at("g1"), "graphs"), 0);
  ASSERT_EQ(cls_array_set(cls_find_key("g1.graphs"), 0, first), 0);
  sel.graph = "g1";
  sel.object = "g1";
  c = build(33027);
  EXPECT_TRUE(c.hidden && c.disabled);
  // The two ratio fields look at different objects. g1 itself is no pie, so the single-graph field
  // stays visible although the by-graph field is hidden.
  EXPECT_FALSE(build(33010).hidden);
}

TEST_F(Props, TextFieldsJoinTheirArrays) {
  struct Case {
    std::vector<const char *> texts;
    const char *shown;
  };
  // With several elements each one is quoted and they are separated by spaces. An element that
  // contains quotes gets compound quotes, so say "hi" stays one piece. A lone element is shown
  // bare, except that parentheses put it in compound quotes as well.
  const Case cases[] = {
      {{"a", "say \"hi\""}, "\"a\" `\"say \"hi\"\"'"},
      {{"My title"}, "My title"},
      {{"f(x)"}, "`\"f(x)\"'"},
      {{"a", "b", "c"}, "\"a\" \"b\" \"c\""},
      {{}, ""},
  };
  // A new object for each case keeps the pushed strings of one case out of the next.
  int n = 0;
  for (const Case &k : cases) {
    const std::string obj = "g1.t" + std::to_string(n++);
    object_at(obj);
    // Splits the path into the owning object and the member's name, which cls_setmember_array
    // takes separately. The array is created even for the case without texts, so that case tests
    // an empty array and not an absent member.
    auto [owner, name] = owner_and_name(obj + ".text");
    ASSERT_EQ(cls_setmember_array(owner, name.c_str()), 0);
    for (const char *t : k.texts) ASSERT_EQ(cls_array_push_string(cls_find_key((obj + ".text").c_str()), t), 0);
    sel.object = obj;
    const GedControl c = build(32915);
    EXPECT_EQ(c.text, k.shown);
    EXPECT_TRUE(c.stretched);
    EXPECT_FALSE(c.hidden);
  }
  // An absent text shows an empty field; the global text objects hide it.
  object_at("_Gr_Global_x");
  // The object is otherwise ordinary; in this test its name alone sets it apart.
  sel.object = "_Gr_Global_x";
  const GedControl c = build(32915);
  EXPECT_EQ(c.text, "");
  EXPECT_TRUE(c.hidden && c.disabled);
  // Title of a graph.
  put_texts("g1.obj.title.text", {"Sales"});
  sel.object = "g1.obj";
  // The title field looks in the title object below the selection, while the text field reads the
  // selection's own text array.
  EXPECT_EQ(build(33007).text, "Sales");
}

TEST_F(Props, JoiningStopsAtTheBuffer) {
  // Quoted and joined, the two strings take 5 + 1 + 6 = 12 characters, so 13 bytes are needed with
  // the terminating zero.
  put_texts("g1.obj.text", {"abc", "defg"});
  const cls_key arr = cls_find_key("g1.obj.text");
  char buf[32];
  EXPECT_EQ(dlg_join_string_array(arr, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "\"abc\" \"defg\"");
  // One byte short. The result is 912, and the buffer keeps the elements that fit whole, with
  // neither a cut-off string nor a trailing space.
  EXPECT_EQ(dlg_join_string_array(arr, buf, 12), 912);
  EXPECT_STREQ(buf, "\"abc\"");
  EXPECT_EQ(dlg_join_string_array(arr, buf, 13), 0);
  // Not even the first element fits in 3 bytes, and the buffer must still end up as a valid empty
  // string.
  EXPECT_EQ(dlg_join_string_array(arr, buf, 3), 912);
  EXPECT_STREQ(buf, "");
}

TEST_F(Props, ShowGridOrientationButtonsMenus) {
  put_text("g1.obj.dlg_major", "major");
  put("g1.obj.style.draw_major_grid.istrue", 1);
  // The qualifier is placed inside the member name, so "major" reads draw_major_grid.
  GedControl c = build(32993);
  EXPECT_EQ(c.shape, GED_CHECK);
  EXPECT_TRUE(c.checked);
  EXPECT_EQ(c.qualifier, "major");
  EXPECT_EQ(c.caption, " Show grid ");
  // 256 is 0x100 and its low byte is 0, so a number that is not zero still counts as unchecked.
  put("g1.obj.style.draw_major_grid.istrue", 256);  // the low byte only
  EXPECT_FALSE(build(32993).checked);
  put("g1.obj.style.draw_major_grid.istrue", sys_missing);
  EXPECT_FALSE(build(32993).checked);
  // Orientation of a bar region.
  put_text("g1.obj.bargraph.bargraph", "g1.bar");
  // Here the stored value is the list position itself, with no 1 subtracted: 0 is Vertical and 1
  // is Horizontal. Other values select nothing, but the list keeps its two entries.
  for (auto [v, p] : {std::pair{1.0, 1}, {0.0, 0}, {2.0, -1}, {-1.0, -1}, {sys_missing, -1}}) {
    put("g1.bar.horizontal.istrue", v);
    c = build(33046);
    EXPECT_EQ(c.entries, (std::vector<std::string>{"Vertical", "Horizontal"}));
    EXPECT_EQ(c.selected, p) << v;
    EXPECT_EQ(shown[33046], p);
  }
  // Buttons and their tooltips.
  EXPECT_EQ(build(33122).tooltip, "Sort descending ");
  // The texts are compared exactly; this one has no trailing space, unlike the tooltip of 33122.
  EXPECT_EQ(build(33048).tooltip, "Sort descending");
  EXPECT_EQ(build(32920).caption, "  Axis rule... ");
  EXPECT_EQ(build(33013).tooltip, "Sets fill and outline colors");
  // The grid editor's menus.
  c = build(33060);
  // The size is asserted first because the next line indexes the sixth item. Each item pairs a
  // command id with its text.
  ASSERT_EQ(c.items.size(), 6u);
  EXPECT_EQ(c.items[5], (std::pair<int, std::string>{33066, "Span full vertical"}));
  c = build(33070);
  ASSERT_EQ(c.items.size(), 4u);
  EXPECT_EQ(c.items[3], (std::pair<int, std::string>{33074, "Below 1 cell"}));
}

// ---- list actions --------------------------------------------------------------------------

TEST_F(Props, ListChoicesQueueOnlyChanges) {
  put("g1.obj.style.line.color.styledex", 1);
  // Building first records position 0, the state against which the choices below are judged.
  const GedControl c = build(32921);
  ASSERT_EQ(c.selected, 0);
  // The entry shown: nothing.
  EXPECT_EQ(gedprops_list_chosen(32921, 0, "", &sel, &shown), 0);
  EXPECT_EQ(keyq_take_all(), "");
  // Returns the number of lines queued. A choice that goes through also becomes the recorded
  // position, so repeating it queues nothing and going back to entry 0 counts as a change again.
  EXPECT_EQ(gedprops_list_chosen(32921, 1, "", &sel, &shown), 1);
  EXPECT_EQ(gedprops_list_chosen(32921, 1, "", &sel, &shown), 0);
  EXPECT_EQ(gedprops_list_chosen(32921, 0, "", &sel, &shown), 1);
  // Each command ends in a carriage return and starts with the byte 0xff when it is not to be
  // echoed. In these literals the hex escape stops at the underscore; a command starting with a
  // digit or a letter from a to f would be swallowed by it.
  EXPECT_EQ(keyq_take_all(),
            "\xff_gm_dlg_edits, object(g1.obj) style(line(color(red)))\r"
            "\xff_gm_dlg_edits, object(g1.obj) style(line(color(black)))\r");
  // Echoed above debug level 2; an element's index ends the line.
  sel.debug_level = 3;
  sel.index = 2;
  EXPECT_EQ(gedprops_list_chosen(32921, 2, "", &sel, &shown), 1);
  EXPECT_EQ(keyq_take_all(), "_gm_dlg_edits, object(g1.obj) style(line(color(blue))) jindex(2)\r");
  // No selection at all.
  EXPECT_EQ(gedprops_list_chosen(32921, 1, "", nullptr, &shown), 0);
  // A position of -1 means no entry was chosen, so there is no style name to put into a command.
  EXPECT_EQ(gedprops_list_chosen(32921, -1, "", &sel, &shown), 0);
  EXPECT_EQ(keyq_take_all(), "");
}

TEST_F(Props, AChoiceWithoutItsStyleListIsRecordedOnly) {
  // Without the list the position can't be turned into a style name, so no command can be formed.
  ASSERT_EQ(cls_array_free(cls_find_key("__STYLES.linepattern")), 0);
  EXPECT_EQ(gedprops_list_chosen(32962, 1, "", &sel, &shown), 0);
  // The position is recorded although nothing was queued. The same choice made again therefore
  // counts as unchanged.
  EXPECT_EQ(shown[32962], 1);
  EXPECT_EQ(gedprops_list_chosen(32962, 1, "", &sel, &shown), 0);
  EXPECT_EQ(keyq_take_all(), "");
}

TEST_F(Props, PlottypeQueuesTheTypeAndReselects) {
  cls_key type;
  ASSERT_EQ(cls_new_object("lineplottype", &type), 0);
  ASSERT_EQ(cls_add_dynamic(object_at("g1.obj"), type, "type", false), 0);
  // Two lines are queued, hence 2. The third name of the class's list goes into the first line,
  // and the second line selects the object again in the browser.
  EXPECT_EQ(gedprops_list_chosen(32956, 2, "", &sel, &shown), 2);
  EXPECT_EQ(keyq_take_all(),
            "\xff_gm_dlg_edits, object(g1.obj) set(type lineplottype3)\r"
            "\xff.g1.BrowserSelect g1.obj\r");
}

TEST_F(Props, ALineThatDoesNotFitIsRefusedWhole) {
  // Leaves room for 40 bytes. The command takes 53 characters plus the leading 0xff and the
  // carriage return, 55 in all. The queue must come back with the filler alone, as part of a
  // command would be typed as a broken line.
  const std::string filler(keyq_room() - 40, 'x');
  keyq_push_string(filler.c_str());
  EXPECT_EQ(gedprops_list_chosen(32921, 1, "", &sel, &shown), 0);
  EXPECT_EQ(keyq_take_all(), filler);
}

// ---- the command of every control ------------------------------------------------------------

// What a control's use is: a list's position 1, a field's text "7", a
// button's press (Show grid from unchecked to checked).
enum Use { LIST, FIELD, PRESS };
// The members with defaults stand last, so a row names them only when it needs something other
// than a plain selection.
struct Expect {
  const char *kind;  // the set's kind word (also toolbar_type)
  int id;
  Use use;
  const char *line;  // "" for nothing queued
  bool key2 = false;
  int32_t index = -1;
  // Zero stores nothing. Any other value is put into g1.obj and stays there for the rows after it,
  // which is why the row that expects no dot type comes before those that set one.
  double dottype = 0;
};

// Typed from the command table by hand: object "g1.obj" of graph "g1",
// the bar graph "g1.bar", the axis tick set "major", and the second name
// of each style list.
const Expect TABLE[] = {
    {"textbox", 32926, LIST, "_gm_dlg_edits, object(g1.obj) style(color(red))"},
    {"textbox", 32925, LIST, "_gm_dlg_edits, object(g1.obj) style(size(gsize2))"},
    {"textbox", 32927, LIST, "_gm_dlg_edits, object(g1.obj) style(margin(margin2))"},
    {"textbox", 32915, FIELD, "_gm_dlg_edits, object(g1.obj) setstrarray(text 7)"},
    {"textbox", 32929, PRESS, "gr_ed_db g1.obj"},
    {"line", 32956, LIST, "_gm_dlg_edits, object(g1.obj) set(type lineplottype2)"},
    {"line", 32921, LIST, "_gm_dlg_edits, object(g1.obj) style(line(color(red)))"},
    {"line", 32961, LIST, "_gm_dlg_edits, object(g1.obj) style(line(width(linewidth2)))"},
    {"line", 32962, LIST, "_gm_dlg_edits, object(g1.obj) style(line(pattern(linepattern2)))"},
    {"line", 32976, PRESS, "gr_ed_db g1.obj"},
    {"area", 32968, LIST, "_gm_dlg_edits, object(g1.obj) style(area(shadestyle(color(red)))) style(area(linestyle(color(red))))"},
    {"area", 32969, LIST, "_gm_dlg_edits, object(g1.obj) style(area(shadestyle(intensity(intensity2))))"},
    {"area", 32970, LIST, "_gm_dlg_edits, object(g1.obj) style(area(linestyle(width(linewidth2))))"},
    {"area", 32971, PRESS, "gr_ed_db g1.obj"},
    {"markerlabel", 32931, LIST, "_gm_dlg_edits, object(g1.obj) style(label(textstyle(color(red))))"},
    {"markerlabel", 32922, LIST, "_gm_dlg_edits, object(g1.obj) style(label(textstyle(size(gsize2))))"},
    {"markerlabel", 32930, LIST, "_gm_dlg_edits, object(g1.obj) style(label(position(clockdir2)))"},
    {"markerlabel", 32932, PRESS, "gr_ed_db g1.obj"},
    {"axis", 32920, PRESS, ""},
    {"axis", 32991, LIST, "_gm_dlg_edits, object(g1.obj) style(majorstyle(tickstyle(textstyle(size(gsize2)))))"},
    {"axis", 32992, LIST, "_gm_dlg_edits, object(g1.obj) style(majorstyle(tickangle(anglestyle2)))"},
    {"axis", 32993, PRESS, "_gm_dlg_edits, object(g1.obj) style(draw_major_grid(yes))"},
    {"axis", 33000, PRESS, "gr_ed_db g1.obj"},
    {"scatter", 32940, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(fillcolor(red))) style(marker(linestyle(color(red))))"},
    {"sunflower", 32938, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(size(symbolsize2)))"},
    {"scatter", 32939, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(symbol(symbol2)))"},
    {"scatter", 32941, PRESS, "gr_ed_db g1.obj"},
    {"arrow", 32950, LIST, "_gm_dlg_edits, object(g1.obj) style(linestyle(color(red))) style(headstyle(fillcolor(red))) style(headstyle(linestyle(color(red))))"},
    {"arrow", 32951, LIST, "_gm_dlg_edits, object(g1.obj) style(linestyle(width(linewidth2)))"},
    {"arrow", 32952, LIST, "_gm_dlg_edits, object(g1.obj) style(headpos(arrowdir2))"},
    {"arrow", 32953, LIST, "_gm_dlg_edits, object(g1.obj) style(headstyle(size(symbolsize2)))"},
    {"arrow", 32954, PRESS, "gr_ed_db g1.obj"},
    {"bar", 32972, LIST, "_gm_dlg_edits, object(g1.obj) style(area(shadestyle(color(red)))) style(area(linestyle(color(red))))"},
    {"bar", 32974, LIST, "_gm_dlg_edits, object(g1.obj) style(area(linestyle(width(linewidth2))))"},
    {"bar", 32973, FIELD, "_gm_dlg_edits, object(g1.obj) set(bar_size 7)"},
    {"bar", 32973, FIELD, "_gm_dlg_edits, object(g1.obj) set(bar_size 7) jindex(4)", false, 4},
    {"barm", 32989, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(size(symbolsize2)))"},
    {"barm", 32975, PRESS, "gr_ed_db g1.obj"},
    {"spike", 32965, LIST, "_gm_dlg_edits, object(g1.obj) style(area(linestyle(color(red))))"},
    {"rcap", 32966, LIST, "_gm_dlg_edits, object(g1.obj) style(area(linestyle(width(linewidth2))))"},
    {"rline", 32967, LIST, "_gm_dlg_edits, object(g1.obj) style(area(linestyle(pattern(linepattern2))))"},
    {"spike", 33026, PRESS, "gr_ed_db g1.obj"},
    {"pcarrow", 32977, LIST, "_gm_dlg_edits, object(g1.obj) style(area(linestyle(color(red)))) style(marker(fillcolor(red))) style(marker(linestyle(color(red))))"},
    {"pcarrow", 32980, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(size(symbolsize2)))"},
    {"pcarrow", 32978, LIST, "_gm_dlg_edits, object(g1.obj) style(area(linestyle(width(linewidth2))))"},
    {"pcarrow", 32981, LIST, "_gm_dlg_edits, object(g1.obj) style(area(linestyle(pattern(linepattern2))))"},
    {"pcarrow", 32979, PRESS, "gr_ed_db g1.obj"},
    {"dot", 32983, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(fillcolor(red))) style(marker(linestyle(color(red))))"},
    {"dot", 32984, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(size(symbolsize2)))"},
    {"dot", 32985, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(symbol(symbol2)))"},
    {"dot", 32986, PRESS, "gr_ed_db g1.obj"},
    {"refline", 32994, LIST, "_gm_dlg_edits, object(g1.obj) style(linestyle(color(red)))"},
    {"refline", 32995, LIST, "_gm_dlg_edits, object(g1.obj) style(linestyle(width(linewidth2)))"},
    {"refline", 32996, LIST, "_gm_dlg_edits, object(g1.obj) style(linestyle(pattern(linepattern2)))"},
    {"refline", 32999, FIELD, "_gm_dlg_edits, object(g1.obj) set(z 7)"},
    {"refline", 32998, PRESS, "gr_ed_db g1.obj"},
    {"legend", 33001, FIELD, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.Edit, style(cols(7)) style(rows(0)) keepstyles)"},
    {"legend", 33002, LIST, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.Edit, style(labelstyle(size(gsize2))))"},
    {"legend", 33002, LIST, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.Edit, style(labelstyle(size(gsize2)))) jindex(3)", false, 3},
    {"legend", 33004, LIST, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.Edit, keepstyles) style(boxstyle(shadestyle(color(red))))"},
    {"legend", 33004, LIST, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.Edit, keepstyles) style(boxstyle(shadestyle(color(red))))", false, 3},
    {"legend", 33005, LIST, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.Edit, keepstyles) style(boxstyle(linestyle(color(red))))"},
    {"legend", 33006, PRESS, "gr_ed_db g1.obj"},
    {"graph", 33008, LIST, "_gm_dlg_edits, object(g1.obj) style(boxstyle(shadestyle(color(red))))"},
    {"graph", 33009, FIELD, "_gm_dlg_edits, object(g1.obj) set(gmetric_mult 7)"},
    {"graph", 33010, FIELD, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.SetAspectRatio 7)"},
    {"graph", 33007, FIELD, "_gm_dlg_edits, object(g1.obj.title) setstrarray(text 7)"},
    {"graph", 33011, PRESS, "gr_ed_db g1.obj"},
    {"bygraph", 33027, FIELD, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.SetAspectRatio 7)"},
    {"bygraph", 33025, FIELD, "_gm_dlg_edits, object(g1.obj) style(aspect_pos(north)) cmd(_gm_edit .g1.obj.Edit , cmd(.set_cols = 7) cmd(.set_rows = 0))"},
    {"plotregion", 33013, LIST, "_gm_dlg_edits, object(g1.obj) style(boxstyle(shadestyle(color(red)))) style(boxstyle(linestyle(color(red))))"},
    {"grid", 33014, LIST, "_gm_dlg_edits, object(g1.obj) style(margin(margin2))"},
    {"plotregion", 33012, PRESS, "gr_ed_db g1.obj"},
    {"connected", 33015, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(fillcolor(red))) style(marker(linestyle(color(red)))) style(line(color(red)))"},
    {"connected", 33016, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(size(symbolsize2)))"},
    {"connected", 33017, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(symbol(symbol2)))"},
    {"connected", 33018, LIST, "_gm_dlg_edits, object(g1.obj) style(line(width(linewidth2)))"},
    {"rconnected", 33018, LIST, "_gm_dlg_edits, object(g1.obj) style(area(linestyle(width(linewidth2))))"},
    {"rconnected", 33019, PRESS, "gr_ed_db g1.obj"},
    {"dropline", 33020, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(fillcolor(red))) style(marker(linestyle(color(red)))) style(area(linestyle(color(red))))"},
    {"dropline", 33021, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(size(symbolsize2)))"},
    {"dropline", 33022, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(symbol(symbol2)))"},
    {"dropline", 33023, LIST, "_gm_dlg_edits, object(g1.obj) style(area(linestyle(width(linewidth2))))"},
    {"rectangle", 33029, LIST, "_gm_dlg_edits, object(g1.obj) style(shadestyle(color(red))) style(linestyle(color(red)))"},
    {"rectangle", 33029, LIST, "_gm_dlg_edits, object(g1.obj) style(area(shadestyle(color(red)))) style(area(linestyle(color(red))))", true},
    {"rectangle", 33030, LIST, "_gm_dlg_edits, object(g1.obj) style(shadestyle(intensity(intensity2)))"},
    {"rectangle", 33030, LIST, "_gm_dlg_edits, object(g1.obj) style(area(shadestyle(intensity(intensity2))))", true},
    {"rectangle", 33031, PRESS, "gr_ed_db g1.obj"},
    {"marker", 33034, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(fillcolor(red))) style(marker(linestyle(color(red))))"},
    {"marker", 33032, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(size(symbolsize2)))"},
    {"marker", 33033, LIST, "_gm_dlg_edits, object(g1.obj) style(marker(symbol(symbol2)))"},
    {"marker", 33035, PRESS, "gr_ed_db g1.obj"},
    {"dotplotline", 33038, LIST, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.grstyle.editstyle dottype(dottypestyle2) editcopy) epilog(_gedi toolbar dotplotline g1.obj 2) jindex(2)", false, 2},
    {"dotplotline", 33038, LIST, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.grstyle.editstyle dottype(dottypestyle2) editcopy) epilog(_gedi toolbar dotplotline g1.obj -1)"},
    {"dotplotline", 33037, LIST, ""},  // no dot type yet
    {"dotplotline", 33037, LIST, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.grstyle.editstyle dots_ptstyle(linestyle(color(red))) editcopy) cmd(_gm_edit .g1.obj.grstyle.editstyle dots_ptstyle(fillcolor(red)) editcopy)", false, -1, 1},
    {"dotplotline", 33037, LIST, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.grstyle.editstyle dot_linestyle(color(red)) editcopy)", false, -1, 2},
    {"dotplotline", 33037, LIST, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.grstyle.editstyle dot_areastyle(shadestyle(color(red))) editcopy) cmd(_gm_edit .g1.obj.grstyle.editstyle dot_areastyle(linestyle(color(red))) editcopy)", false, -1, 3},
    {"dotplotline", 33037, LIST, "_gm_dlg_edits, object(g1.obj) cmd(_gm_edit .g1.obj.grstyle.editstyle  editcopy)", false, -1, 5},
    {"dotplotline", 33036, PRESS, "gr_ed_db g1.obj"},
    {"boxplot", 33039, LIST, "_gm_dlg_edits, object(g1.obj) style(pstyle(area(shadestyle(color(red))))) style(pstyle(area(linestyle(color(red)))))"},
    {"boxplot", 33039, LIST, "_gm_dlg_edits, object(g1.obj) style(area(shadestyle(color(red)))) style(area(linestyle(color(red))))", true},
    {"boxplot", 33040, LIST, "_gm_dlg_edits, object(g1.obj) style(pstyle(area(shadestyle(intensity(intensity2)))))"},
    {"boxplot", 33040, LIST, "_gm_dlg_edits, object(g1.obj) style(area(shadestyle(intensity(intensity2))))", true},
    {"boxplot", 33041, LIST, "_gm_dlg_edits, object(g1.obj) style(pstyle(area(linestyle(width(linewidth2)))))"},
    {"boxplot", 33041, LIST, "_gm_dlg_edits, object(g1.obj) style(area(linestyle(width(linewidth2))))", true},
    {"boxplot", 33042, PRESS, "gr_ed_db g1.obj"},
    {"barregion", 33043, LIST, "_gm_dlg_edits, object(g1.obj) style(boxstyle(shadestyle(color(red)))) style(boxstyle(linestyle(color(red))))"},
    {"barregion", 33044, LIST, "_gm_dlg_edits, object(g1.obj) style(margin(margin2))"},
    {"barregion", 33046, LIST, "_gm_dlg_edits, object(g1.bar) cmd(_gm_edit .g1.obj.GraphEdit, cmd(_set_horizontal yes))"},
    {"barregion", 33047, PRESS, "_gm_dlg_edits, object(g1.bar) cmd(_gm_edit .g1.obj.GraphEdit, cmd(_set_rotate))"},
    {"barregion", 33122, PRESS, "_gm_dlg_edits, object(g1.bar) cmd(_gm_edit .g1.obj.GraphEdit, cmd(_set_sort_height 0))"},
    {"barregion", 33045, PRESS, "gr_ed_db g1.obj"},
    {"boxregion", 33046, LIST, "_gm_dlg_edits, object(g1.bar) cmd(_gm_edit .g1.obj.GraphEdit, cmd(_set_horizontal yes))"},
    {"dotregion", 33049, LIST, "_gm_dlg_edits, object(g1.obj) style(boxstyle(shadestyle(color(red)))) style(boxstyle(linestyle(color(red))))"},
    {"dotregion", 33050, LIST, "_gm_dlg_edits, object(g1.obj) style(margin(margin2))"},
    {"dotregion", 33051, PRESS, "_gm_dlg_edits, object(g1.bar) cmd(_gm_edit .g1.obj.GraphEdit, cmd(_set_rotate))"},
    {"dotregion", 33048, PRESS, "_gm_dlg_edits, object(g1.bar) cmd(_gm_edit .g1.obj.GraphEdit, cmd(_set_sort_height 0))"},
    {"dotregion", 33052, PRESS, "gr_ed_db g1.obj"},
    {"pieslice", 33053, LIST, "_gm_dlg_edits, object(g1.obj) style(shadestyle(color(red))) style(linestyle(color(red)))"},
    {"pieslice", 33054, LIST, "_gm_dlg_edits, object(g1.obj) style(shadestyle(intensity(intensity2)))"},
    {"pieslice", 33055, LIST, "_gm_dlg_edits, object(g1.obj) set(explode gsize2)"},
    {"pieslice", 33055, LIST, "_gm_dlg_edits, object(g1.obj) set(explode gsize2) jindex(1)", false, 1},
    {"pieslice", 33056, PRESS, "gr_ed_db g1.obj"},
    {"pieslice", 33056, PRESS, "gr_ed_db g1.obj 3", false, 3},
    {"grideditor", 33061, PRESS, "_gm_dlg_edits , gridedit(Expand left 1)"},
    {"grideditor", 33062, PRESS, "_gm_dlg_edits , gridedit(Expand right 1)"},
    {"grideditor", 33063, PRESS, "_gm_dlg_edits , gridedit(Expand above 1)"},
    {"grideditor", 33064, PRESS, "_gm_dlg_edits , gridedit(Expand below 1)"},
    {"grideditor", 33065, PRESS, "_gm_dlg_edits , gridedit(Expand horizontal)"},
    {"grideditor", 33066, PRESS, "_gm_dlg_edits , gridedit(Expand vertical)"},
    {"grideditor", 33071, PRESS, "_gm_dlg_edits , gridedit(Contract left 1)"},
    {"grideditor", 33072, PRESS, "_gm_dlg_edits , gridedit(Contract right 1)"},
    {"grideditor", 33073, PRESS, "_gm_dlg_edits , gridedit(Contract above 1)"},
    {"grideditor", 33074, PRESS, "_gm_dlg_edits , gridedit(Contract below 1)"},
    {"grideditor", 33060, PRESS, ""},
    {"grideditor", 33067, PRESS, ""},
    {"grideditor", 33070, PRESS, ""},
    {"grideditor", 33075, PRESS, ""},
    {"grideditor", 33079, PRESS, ""},
    // Ids of no set.
    {"legend", 33003, LIST, "_gm_dlg_edits, object(g1.obj) style(key_xsize(gsize2))"},
    {"none", 33024, PRESS, "gr_ed_db g1.obj"},
};

int use(const Expect &e, const GedSelection &sel, GedShownIndex *shown) {
  // The grid editor's ids have a handler of their own and go there whatever use the row states.
  if (e.id >= 33060 && e.id <= 33079) return gedprops_grid_item(e.id, 0);
  switch (e.use) {
    case LIST:
      // The qualifier is passed in by hand because no control is built here. It matters for the
      // axis rows, whose commands name majorstyle and draw_major_grid.
      return gedprops_list_chosen(e.id, 1, "major", &sel, shown);
    case FIELD: {
      std::string restore;
      return gedprops_field_confirmed(e.id, "7", &sel, 0, &restore);
    }
    case PRESS:
      // Passing true stands for the new state of a check box, which gives "yes" for Show grid.
      return gedprops_button(e.id, true, "major", &sel);
  }
  // The switch returns for each named use; this is reached only by a value outside the enum.
  return 0;
}

TEST_F(Props, EveryControlQueuesItsCommand) {
  cls_key type;
  ASSERT_EQ(cls_new_object("lineplottype", &type), 0);
  // The plottype row takes its names from the class of this member and needs it in place before
  // the loop.
  ASSERT_EQ(cls_add_dynamic(object_at("g1.obj"), type, "type", false), 0);
  put_text("g1.obj.bargraph.bargraph", "g1.bar");
  // The lambda below captures nothing, so it can be handed over as a plain function, and it can
  // reach this vector only because it is static. The vector outlives a run of the test and is
  // cleared for repeated runs.
  static std::vector<std::string> dialogs;
  dialogs.clear();
  ged_set_dialog_opener([](const char *name, const char *args, uint32_t) {
    dialogs.push_back(std::string(name) + " " + args);
    return 0;
  });
  static GraphContext graph{};
  sel.ctx = &graph;
  for (const Expect &e : TABLE) {
    SCOPED_TRACE(std::to_string(e.id) + " " + e.kind);
    sel.type = e.kind;
    sel.kind = ged_object_kind_b(e.kind);
    sel.is_key2 = e.key2;
    sel.index = e.index;
    // Stored before the command is formed, since the dot type decides which colour members the
    // command names.
    if (e.dottype) put("g1.obj.grstyle.dottype.styledex", e.dottype);
    // An empty map for each row, so position 1 always counts as a change and no row depends on the
    // one before it.
    GedShownIndex fresh;
    const int n = use(e, sel, &fresh);
    // The prefix is a literal of its own, which keeps the first letter of the line out of the hex
    // escape.
    const std::string expected = e.line[0] ? std::string("\xff") + e.line + "\r" : "";
    const std::string got = keyq_take_all();
    // Plottype adds a line that reselects the object, so its count isn't 1 and is left out here.
    // Its return value of 2 is checked in PlottypeQueuesTheTypeAndReselects.
    if (e.id == 32956) {
      EXPECT_EQ(got, expected + "\xff.g1.BrowserSelect g1.obj\r");
    } else {
      EXPECT_EQ(got, expected);
      EXPECT_EQ(n, e.line[0] ? 1 : 0);
    }
  }
  // Takes the recording opener out again so that later tests do not write into this vector.
  ged_set_dialog_opener(nullptr);
  // Of all the rows only 32920 opens a dialog, and exactly once. That is why its row expects
  // nothing in the queue.
  EXPECT_EQ(dialogs, std::vector<std::string>{"gr_ed_axis_rule g1.obj"});
  // The table covers every id of every set.
  for (int kind = 0; kind <= GEDPROPS_KINDS; ++kind) {
    const GedPropSet &s = gedprops_set_of_kind(kind);
    for (int i = 0; i < s.count; ++i) {
      // The label shown without a selection has no action and is the one id excused from having a
      // row.
      bool found = s.ids[i] == GEDPROPS_NOTHING_ID;
      for (const Expect &e : TABLE) found = found || e.id == s.ids[i];
      EXPECT_TRUE(found) << s.ids[i];
    }
  }
  // The two ids that belong to no set.
  for (int kind = 0; kind <= GEDPROPS_KINDS; ++kind) {
    const GedPropSet &s = gedprops_set_of_kind(kind);
    for (int i = 0; i < s.count; ++i) EXPECT_TRUE(s.ids[i] != 33003 && s.ids[i] != 33024);
  }
}

TEST_F(Props, MoreOpensTheKeysOwnObjectSilently) {
  sel.is_key = true;
  sel.object = "g1.legend.key_1.view";
  // For a key the dialog opens on key_view and not on the selected object.
  sel.key_view = "g1.legend.key_1";
  sel.index = 3;
  // Above level 2 the edit commands lose their 0xff prefix, but this one must keep it. The index
  // is left out too, whereas a pie slice with an index has it appended.
  sel.debug_level = 4;
  EXPECT_EQ(gedprops_button(33006, false, "", &sel), 1);
  EXPECT_EQ(keyq_take_all(), "\xffgr_ed_db g1.legend.key_1\r");
  // Show grid from checked to unchecked, echoed at level 4.
  sel.is_key = false;
  sel.index = -1;
  // False is the state after the click, so the command says "no". The qualifier "minor" leads to
  // draw_minor_grid.
  EXPECT_EQ(gedprops_button(32993, false, "minor", &sel), 1);
  EXPECT_EQ(keyq_take_all(), "_gm_dlg_edits, object(g1.legend.key_1.view) style(draw_minor_grid(no))\r");
}

TEST_F(Props, OrientationComparesWithTheShownPosition) {
  put_text("g1.obj.bargraph.bargraph", "g1.bar");
  put("g1.bar.horizontal.istrue", 1);
  // The build reads 1 from the bar graph and records it, so choosing position 1 next is no change.
  ASSERT_EQ(build(33046).selected, 1);
  EXPECT_EQ(gedprops_list_chosen(33046, 1, "", &sel, &shown), 0);
  EXPECT_EQ(gedprops_list_chosen(33046, 0, "", &sel, &shown), 1);
  // The line names two objects: g1.bar is the one edited, while the command itself is sent to the
  // selected region g1.obj.
  EXPECT_EQ(keyq_take_all(),
            "\xff_gm_dlg_edits, object(g1.bar) cmd(_gm_edit .g1.obj.GraphEdit, cmd(_set_horizontal no))\r");
}

// ---- fields --------------------------------------------------------------------------------

TEST_F(Props, ScaleOutOfRangeIsRefused) {
  put("g1.gmetric_mult", 2.5);
  sel.object = "g1";
  // Both limits are excluded, so 0 and 100 fail like the texts that are no number. The value 1e3
  // is refused too.
  for (const char *bad : {"0", "100", "abc", ".", "-1", "", "1e3"}) {
    SCOPED_TRACE(bad);
    std::string restore;
    EXPECT_EQ(gedprops_field_confirmed(33009, bad, &sel, 0, &restore), 0);
    // A refusal hands back the member's current value as text, so the caller can put it in place
    // of the bad input.
    EXPECT_EQ(restore, "2.5");
    // The list of boxes must not be empty before its last element is read.
    ASSERT_FALSE(ui_fake().boxes.empty());
    EXPECT_EQ(ui_fake().boxes.back().text,
              "\"Scale:\" out of range.\r\nValue must be greater than 0 and less than 100.");
  }
  EXPECT_EQ(keyq_take_all(), "");
  // Starts out filled, so the check below proves that an accepted value clears the string and does
  // not merely leave it alone.
  std::string restore = "x";
  EXPECT_EQ(gedprops_field_confirmed(33009, "99.5", &sel, 0, &restore), 1);
  EXPECT_EQ(restore, "");
  EXPECT_EQ(keyq_take_all(), "\xff_gm_dlg_edits, object(g1) set(gmetric_mult 99.5)\r");
  // Aspect ratio: a by-graph's empty field queues nothing, a single
  // graph's queues the command with nothing after the name.
  EXPECT_EQ(gedprops_field_confirmed(33027, "", &sel, 0, &restore), 0);
  EXPECT_EQ(gedprops_field_confirmed(33010, "", &sel, 0, &restore), 1);
  EXPECT_EQ(keyq_take_all(), "\xff_gm_dlg_edits, object(g1) cmd(_gm_edit .g1.SetAspectRatio )\r");
  // Text goes in as typed.
  sel.object = "g1.title";
  // The control adds .title to the selected object, which is why the queued name ends in
  // title.title here.
  EXPECT_EQ(gedprops_field_confirmed(33007, "My title", &sel, 0, &restore), 1);
  EXPECT_EQ(keyq_take_all(), "\xff_gm_dlg_edits, object(g1.title.title) setstrarray(text My title)\r");
  sel.object = "g1";
  // A percent sign and quote characters must pass through unchanged, so the text can't be used as
  // a format or be quoted again.
  EXPECT_EQ(gedprops_field_confirmed(32999, "50% of `x'", &sel, 0, &restore), 1);
  EXPECT_EQ(keyq_take_all(), "\xff_gm_dlg_edits, object(g1) set(z 50% of `x')\r");
}

// ---- tools -----------------------------------------------------------------------------------

TEST_F(Props, ToolButtonsSwitchAndSwitchBack) {
  struct Case {
    int id;
    int32_t current, tool;
    GedCursor cursor;
    bool repaint, invalidate;
  };
  // Pressing the button of the active tool returns to the pointer; pressing another tool's button
  // switches straight over, as from marker to text. Entering the text or marker tool asks for a
  // repaint but leaving it does not, while the grid tool asks for an invalidation both ways.
  const Case cases[] = {
      {32910, GED_TOOL_POINTER, GED_TOOL_TEXT, GED_CURSOR_IBEAM, true, false},
      {32910, GED_TOOL_TEXT, GED_TOOL_POINTER, GED_CURSOR_ARROW, false, false},
      {32910, GED_TOOL_MARKER, GED_TOOL_TEXT, GED_CURSOR_IBEAM, true, false},
      {33028, GED_TOOL_POINTER, GED_TOOL_MARKER, GED_CURSOR_CROSS, true, false},
      {33028, GED_TOOL_MARKER, GED_TOOL_POINTER, GED_CURSOR_ARROW, false, false},
      {32913, GED_TOOL_POINTER, GED_TOOL_GRID, GED_CURSOR_ARROW, false, true},
      {32913, GED_TOOL_GRID, GED_TOOL_POINTER, GED_CURSOR_ARROW, false, true},
  };
  static GraphContext graph{};
  // The name is used to address the graph in the queued line, .g1.ModeChange, and has to survive
  // the reset that follows.
  std::snprintf(graph.name, sizeof graph.name, "%s", "g1");
  ged_reset_state(&graph);
  for (const Case &k : cases) {
    SCOPED_TRACE(std::to_string(k.id) + " from " + std::to_string(k.current));
    GedToolPress p;
    // The starting tool is forced for each case, so the rows do not depend on their order.
    graph.ged.tool_mode = k.current;
    ASSERT_TRUE(gedprops_tool_press(&graph, k.id, &p));
    EXPECT_EQ(graph.ged.tool_mode, k.tool);
    EXPECT_EQ(p.tool, k.tool);
    EXPECT_EQ(p.cursor, k.cursor);
    EXPECT_EQ(p.repaint, k.repaint);
    EXPECT_EQ(p.invalidate, k.invalidate);
    EXPECT_EQ(keyq_take_all(), "\xff.g1.ModeChange\r");
  }
  GedToolPress p;
  // 32911 belongs to no tool, and without a graph there is no state to switch. Both are refused,
  // and the check after them shows that nothing was queued.
  EXPECT_FALSE(gedprops_tool_press(&graph, 32911, &p));
  EXPECT_FALSE(gedprops_tool_press(nullptr, 32910, &p));
  EXPECT_EQ(keyq_take_all(), "");
}

TEST_F(Props, TheSelectionIsTheEditorStatesToolbar) {
  static GraphContext graph{};
  std::snprintf(graph.name, sizeof graph.name, "%s", "g1");
  ged_reset_state(&graph);
  // Set after the reset and before ged_set_toolbar, which must leave the key flag and the key's
  // view as they are.
  graph.ged.toolbar_is_key2 = 1;
  std::snprintf(graph.ged.toolbar_key_view, sizeof graph.ged.toolbar_key_view, "%s", "g1.key");
  ged_set_toolbar(&graph, "rectangle", "g1.key.view", 2);
  ged_set_debug(3);
  GedSelection s;
  ASSERT_TRUE(gedprops_selection(&graph, &s));
  // The level is kept outside the graph and would carry over into later tests. The selection holds
  // its own copy by now, so the check for 3 further down still holds.
  ged_set_debug(0);
  EXPECT_EQ(s.ctx, &graph);
  EXPECT_EQ(s.graph, "g1");
  EXPECT_EQ(s.object, "g1.key.view");
  EXPECT_EQ(s.type, "rectangle");
  // The kind is worked out from the word "rectangle", the same pairing as in the table of sets.
  EXPECT_EQ(s.kind, 20);
  EXPECT_EQ(s.index, 2);
  EXPECT_TRUE(s.is_key2);
  EXPECT_FALSE(s.is_key);
  EXPECT_EQ(s.key_view, "g1.key");
  EXPECT_EQ(s.debug_level, 3);
  // Without a graph there is no toolbar state to read, so the call reports failure.
  EXPECT_FALSE(gedprops_selection(nullptr, &s));
}

}  // namespace
