// Message boxes on the terminal: the answer of each kind with nobody to
// press a key and with a key, and the text a box is given from its lines.
#include "w/msgbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ShownBoxes {
  std::vector<std::pair<int, std::string>> shown;
  std::vector<uint32_t> owners;  // the window each box was shown over
  ShownBoxes() {
    msgbox_set_tap([](void *u, int kind, const char *text) {
      static_cast<ShownBoxes *>(u)->shown.emplace_back(kind, text);
      static_cast<ShownBoxes *>(u)->owners.push_back(msgbox_owner());
    }, this);
  }
  ~ShownBoxes() {
    msgbox_set_tap(nullptr, nullptr);
    msgbox_set_key_source(nullptr);
  }
};

int key_y() { return 'y'; }
int key_upper_y() { return 'Y'; }
int key_n() { return 'n'; }

TEST(MessageBoxes, AnswersOfEachKind) {
  ShownBoxes boxes;
  // Off a terminal (the tests' standard input) nobody answers: No.
  const int off_terminal[] = {1, 0, 0, 1, 1, 1, 2};
  for (int kind = 0; kind <= 6; ++kind) EXPECT_EQ(stopbox(kind, "t"), off_terminal[kind]) << kind;
  EXPECT_EQ(boxes.shown.size(), 6u);  // kind 6 shows no box
  struct KeyCase {
    int (*key)();
    int question;  // what kinds 3 and 5 answer
  } keys[] = {{key_y, 0}, {key_upper_y, 0}, {key_n, 1}};
  for (const KeyCase &k : keys) {
    msgbox_set_key_source(k.key);
    const int expect[] = {1, 0, 0, k.question, 1, k.question, 2};
    for (int kind = 0; kind <= 6; ++kind) EXPECT_EQ(stopbox(kind, "t"), expect[kind]) << kind;
  }
}

TEST(MessageBoxes, LinesJoinedUpToTheFirstEmptyOne) {
  ShownBoxes boxes;
  (void)stopbox(1, "a", "b", "", "d");
  (void)stopbox_owned(1, 7, "a", nullptr, "c");
  (void)stopbox(1, "");
  (void)stopbox(1, "a", "b", "c", "d");
  ASSERT_EQ(boxes.shown.size(), 4u);
  EXPECT_EQ(boxes.shown[0].second, "a\r\nb");
  EXPECT_EQ(boxes.shown[1].second, "a");
  EXPECT_EQ(boxes.shown[2].second, "");
  EXPECT_EQ(boxes.shown[3].second, "a\r\nb\r\nc\r\nd");
}

// The back end puts each box over the window that asked for it, and a box
// asked for without one over the main window, also after an owned one.
TEST(MessageBoxes, EachBoxIsShownOverItsOwner) {
  ShownBoxes boxes;
  (void)stopbox_owned(1, 7, "a");
  (void)stopbox(1, "b");
  (void)stopbox_caption(1, 9, "Search?", "c");
  (void)stopbox_show(1, "d");
  EXPECT_EQ(boxes.owners, (std::vector<uint32_t>{7, 0, 9, 0}));
  EXPECT_EQ(msgbox_owner(), 0u);
}

}  // namespace
