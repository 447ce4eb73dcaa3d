// The object browser's tree: appends add only missing items and attach one
// record to the new leaf; empty path parts are dropped; "." attaches
// nothing; without a root nothing happens; delete and modify of an unknown
// object do nothing; lookups by name (exact case) and by path (the first
// part skipped); hidden and locked pass to descendants; a program's select
// is never reported, a refresh after reinit reports the remembered path once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphwin/gedbrowser.h"

namespace {

// The tree as "text[name h l]" lines, indented two blanks per level.
void dump(const GedBrowserItem *it, int depth, std::string *out) {
  *out += std::string(depth * 2, ' ') + it->text;
  if (it->record)
    *out += "[" + it->record->object_name + " " + std::to_string(it->record->hidden) + " " +
            std::to_string(it->record->locked) + "]";
  *out += "\n";
  for (const auto &c : it->children) dump(c.get(), depth + 1, out);
}
std::string dump(const GedBrowser &b) {
  std::string s;
  if (b.root) dump(b.root.get(), 0, &s);
  return s;
}

struct Op {
  enum { APPEND, DEL, MODIFY } kind;
  const char *path_or_name;
  const char *object_or_what;
  int a = 0, b = 0;
};

}  // namespace

TEST(GedBrowserTree, OperationsOnRootG1) {
  const struct {
    const char *what;
    std::vector<Op> ops;
    const char *tree;
  } cases[] = {
      {"a missing level is added with its record",
       {{Op::APPEND, "g1.a", "g1.a", 0, 0}, {Op::APPEND, "g1.a.b", "g1.a.b", 1, 0}},
       "g1[g1 0 0]\n  a[g1.a 0 0]\n    b[g1.a.b 1 0]\n"},
      {"only the missing leaf is made; grouping levels stay without a record",
       {{Op::APPEND, "g1.a.b", "obj_b", 0, 1}},
       "g1[g1 0 0]\n  a\n    b[obj_b 0 1]\n"},
      {"empty parts are dropped",
       {{Op::APPEND, "g1..a", "x", 0, 0}, {Op::APPEND, "g1.a.", "y", 0, 0}},
       "g1[g1 0 0]\n  a[x 0 0]\n"},
      {"a second append of the same path keeps the first record",
       {{Op::APPEND, "g1.a", "first", 0, 0}, {Op::APPEND, "g1.a", "second", 1, 1}},
       "g1[g1 0 0]\n  a[first 0 0]\n"},
      {"the object . attaches no record",
       {{Op::APPEND, "g1.a", ".", 1, 1}},
       "g1[g1 0 0]\n  a\n"},
      {"delete and modify of an object the tree lacks change nothing",
       {{Op::APPEND, "g1.a", "g1.a", 0, 0},
        {Op::DEL, "g1.zz", nullptr},
        {Op::MODIFY, "G1.A", "hide", 1},
        {Op::MODIFY, "g1.a", "color", 1}},
       "g1[g1 0 0]\n  a[g1.a 0 0]\n"},
      {"modify sets hidden and locked",
       {{Op::APPEND, "g1.a", "g1.a", 0, 0},
        {Op::MODIFY, "g1.a", "hide", 1},
        {Op::MODIFY, "g1.a", "lock", 1}},
       "g1[g1 0 0]\n  a[g1.a 1 1]\n"},
      {"delete takes the subtree",
       {{Op::APPEND, "g1.a.b", "b", 0, 0}, {Op::APPEND, "g1.c", "c", 0, 0},
        {Op::APPEND, "g1.a", "a", 0, 0}, {Op::DEL, "b", nullptr}},
       "g1[g1 0 0]\n  a\n  c[c 0 0]\n"},
      {"new items go after the last child",
       {{Op::APPEND, "g1.b", "b", 0, 0}, {Op::APPEND, "g1.a", "a", 0, 0},
        {Op::APPEND, "g1.b.z", "z", 0, 0}},
       "g1[g1 0 0]\n  b[b 0 0]\n    z[z 0 0]\n  a[a 0 0]\n"},
  };
  for (const auto &c : cases) {
    GedBrowser b;
    gedb_set_root(&b, "g1");
    for (const Op &op : c.ops) {
      switch (op.kind) {
        case Op::APPEND: gedb_append(&b, op.path_or_name, op.object_or_what, op.a, op.b); break;
        case Op::DEL: gedb_delete(&b, op.path_or_name); break;
        case Op::MODIFY: gedb_modify(&b, op.path_or_name, op.object_or_what, op.a); break;
      }
    }
    EXPECT_EQ(dump(b), c.tree) << c.what;
  }
}

TEST(GedBrowserTree, WithoutRootNothingHappens) {
  GedBrowser b;
  gedb_append(&b, "g1.a", "g1.a", 0, 0);
  gedb_delete(&b, "g1.a");
  gedb_modify(&b, "g1.a", "hide", 1);
  gedb_refresh(&b);
  EXPECT_FALSE(b.root);
  EXPECT_EQ(gedb_find_by_name(&b, "g1"), nullptr);
  EXPECT_EQ(gedb_path_of_object(&b, "g1"), "");
}

TEST(GedBrowserTree, LookupsAndPaths) {
  GedBrowser b;
  gedb_set_root(&b, "g1");
  gedb_append(&b, "g1.plotregion1", ".g1.plotregion1", 0, 0);
  gedb_append(&b, "g1.plotregion1.plot1", ".g1.plotregion1.plot1", 0, 0);
  gedb_append(&b, "g1.legend", "Plot1", 0, 0);
  gedb_append(&b, "g1.xaxis1", "plot1", 0, 0);
  EXPECT_EQ(gedb_path_of_object(&b, ".g1.plotregion1.plot1"), "g1.plotregion1.plot1");
  EXPECT_EQ(gedb_path_of_object(&b, "g1"), "g1");
  EXPECT_EQ(gedb_path_of_object(&b, ".G1.plotregion1"), "");
  // Case decides: the later item matches its own spelling only.
  EXPECT_EQ(gedb_find_by_name(&b, "plot1")->text, "xaxis1");
  EXPECT_EQ(gedb_find_by_name(&b, "Plot1")->text, "legend");
  // The first part of a path stands for the root, whatever it says.
  EXPECT_EQ(gedb_find_by_path(&b, "other.plotregion1.plot1")->text, "plot1");
  EXPECT_EQ(gedb_find_by_path(&b, "g1"), b.root.get());
  EXPECT_EQ(gedb_find_by_path(&b, "g1.plot1"), nullptr);
  EXPECT_EQ(gedb_find_by_path(&b, "g1..plotregion1."), gedb_find_by_name(&b, ".g1.plotregion1"));
}

TEST(GedBrowserTree, HiddenAndLockedPassDown) {
  GedBrowser b;
  gedb_set_root(&b, "g1");
  gedb_append(&b, "g1.p", "p", 0, 0);
  gedb_append(&b, "g1.p.q", "q", 0, 0);
  gedb_append(&b, "g1.p.q.r", "r", 0, 0);
  gedb_append(&b, "g1.s", "s", 0, 0);
  gedb_modify(&b, "p", "hide", 1);
  gedb_modify(&b, "q", "lock", 1);
  const struct {
    const char *name;
    bool hidden, locked;
  } rows[] = {{"g1", false, false}, {"p", true, false}, {"q", true, true},
              {"r", true, true},    {"s", false, false}};
  for (const auto &r : rows) {
    const GedBrowserItem *it = gedb_find_by_name(&b, r.name);
    ASSERT_NE(it, nullptr) << r.name;
    EXPECT_EQ(gedb_item_hidden(it), r.hidden) << r.name;
    EXPECT_EQ(gedb_item_locked(it), r.locked) << r.name;
  }
  // A value other than 1 marks nothing.
  gedb_modify(&b, "p", "hide", 2);
  EXPECT_FALSE(gedb_item_hidden(gedb_find_by_name(&b, "r")));
}

namespace {

std::vector<std::string> reports;
int shown = 0;
const GedBrowserView RECORDING{
    .changed = nullptr,
    .repaint = nullptr,
    .show_selection = [](void *, GedBrowserItem *) { ++shown; },
    .report = [](void *, const char *name) { reports.push_back(name); },
};

void fill(GedBrowser *b) {
  gedb_set_root(b, "g1");
  gedb_append(b, "g1.plotregion1", ".g1.plotregion1", 0, 0);
  gedb_append(b, "g1.plotregion1.plot1", ".g1.plotregion1.plot1", 0, 0);
  gedb_append(b, "g1.grouping.leaf", "leaf", 0, 0);
}

}  // namespace

TEST(GedBrowserTree, SelectionsAndReports) {
  reports.clear();
  shown = 0;
  GedBrowser b;
  b.view = &RECORDING;
  fill(&b);
  // The program's select shows the item and sends nothing; the same again
  // changes nothing and leaves no suppression behind.
  EXPECT_TRUE(gedb_select(&b, ".g1.plotregion1"));
  EXPECT_TRUE(gedb_select(&b, ".g1.plotregion1"));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(b.suppress_selchange, 0);
  EXPECT_FALSE(gedb_select(&b, "nothing"));
  EXPECT_TRUE(reports.empty());
  // A user's selection of an item with a record is reported; of a grouping
  // level not.
  EXPECT_EQ(gedb_selection_changed(&b, gedb_find_by_name(&b, "leaf")), "leaf");
  EXPECT_EQ(gedb_selection_changed(&b, gedb_find_by_name(&b, "leaf")->parent), "");
  // Reinit remembers the path; the rebuild and refresh select it again and
  // report it once.
  ASSERT_TRUE(gedb_select(&b, ".g1.plotregion1.plot1"));
  gedb_reinit(&b);
  EXPECT_EQ(b.remembered_path, "g1.plotregion1.plot1");
  fill(&b);
  gedb_refresh(&b);
  EXPECT_TRUE(b.root_expanded);
  EXPECT_EQ(reports, std::vector<std::string>{".g1.plotregion1.plot1"});
  EXPECT_TRUE(b.remembered_path.empty());
  // A remembered path the new tree lacks selects nothing.
  gedb_reinit(&b);
  gedb_set_root(&b, "g1");
  gedb_refresh(&b);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(b.selected, nullptr);
}

TEST(GedBrowserTree, DeletingTheSelectionForgetsIt) {
  GedBrowser b;
  fill(&b);
  ASSERT_TRUE(gedb_select(&b, ".g1.plotregion1.plot1"));
  gedb_delete(&b, ".g1.plotregion1");
  EXPECT_EQ(b.selected, nullptr);
  gedb_reinit(&b);
  EXPECT_TRUE(b.remembered_path.empty());
  EXPECT_FALSE(gedb_has_pending_popup(&b));
  b.popup_x = 0;
  EXPECT_TRUE(gedb_has_pending_popup(&b));
}
